#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <functional>

class QWidget;
class Screen;

// How the shell makes the screens and layers that other folders build. The program fills it
// with every screen it has (main/app_screens.h); tests and the screen harness may fill it with their own.
// A maker left empty means that screen does not exist in this build: the shell logs it and stays.
struct ScreenSet {
    std::function<Screen*()> welcome;
    // editing: the profile is already done and is being changed.
    std::function<Screen*(bool editing)> profile;
    std::function<Screen*()> home;
    std::function<Screen*()> lobby;
    std::function<Screen*()> game;
    // The chat with a friend entry, as a sheet (shown over a screen or inside the home screen).
    std::function<QWidget*(const QJsonObject& friend_entry)> chat;
    // The reward reveal for a list of items ({"kind": "rank", "rank": n} or {"kind": "ach"|"frame"|"title",
    // "id": ...}). When one is already shown, `add` hands it further items to queue.
    std::function<QWidget*(const QJsonArray& items)> reveal;
    std::function<void(QWidget* reveal, const QJsonArray& items)> reveal_add;
};
