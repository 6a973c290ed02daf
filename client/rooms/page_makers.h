#pragma once

#include <QWidget>

#include <functional>

// The pages that other folders build and the rooms screens show: the friends sheet (the home
// screen's friends tab, and over the lobby from its invite buttons), the player file and the
// settings panel (home tabs) and the how-to-play screen (over the home screen). A maker left
// empty means this build has no such page: its tab and buttons are hidden. A page that is a
// Sheet is embedded in the home screen's folder; any other widget is placed as it is.
struct PageMakers {
    std::function<QWidget*()> friends;
    std::function<QWidget*()> file;
    std::function<QWidget*()> settings;
    std::function<QWidget*()> how_to_play;
};
