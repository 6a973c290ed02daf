#pragma once

#include <QJsonObject>
#include <QString>

class QWidget;

// What screens and sheets ask of the shell, found by its name "Main" at the root of the tree.
class ShellAccess {
public:
    virtual ~ShellAccess() = default;

    virtual void toast(const QString& text) = 0;
    // The profile set-up as the current screen (editing when the profile is done).
    virtual void show_profile() = 0;
    virtual void show_home() = 0;
    // The chat with a friend entry: inside the home screen's friends tab, or over the screen.
    virtual void open_chat(const QJsonObject& friend_entry) = 0;
    // A layer that stays above whatever screen comes until it closes itself (the end of a game,
    // left with Continue): over the screen and its sheets, under the notices, cards and the reward
    // reveal, which waits for it. Without a shell of its own ordering it is simply added on top.
    virtual void show_lasting(QWidget* layer);

    // The shell above `from` (or the application's shell when from is null); null when there is none.
    static ShellAccess* find(const QWidget* from = nullptr);
    // Toasts through the shell when there is one; logs otherwise.
    static void toast_from(const QWidget* from, const QString& text);
};
