#pragma once

#include <QJsonObject>
#include <QString>
#include <QWidget>

// One full-window screen of the shell: intro, loading, welcome, profile set-up, home, lobby or
// game. The shell owns exactly one at a time and replaces it with a cross-fade; a screen builds its
// whole control tree in code and draws from the services' state.
class Screen : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Intro, Loading, Welcome, Profile, Home, Lobby, Game };

    explicit Screen(QWidget* parent = nullptr);

    virtual Kind kind() const = 0;

    // Room screens (lobby, game) take every new room record here and redraw from it; a new room
    // screen gets the current record this way right after it is made.
    virtual void update_room(const QJsonObject& room) { Q_UNUSED(room); }
    // The welcome screen: a Google link failed, with the text to show.
    virtual void failed(const QString& text) { Q_UNUSED(text); }
    // The home screen: back to its home tab; true when it moved.
    virtual bool go_back() { return false; }
    // The home screen's current tab ("" elsewhere), and a tab to select with a sheet shown inside
    // it that returns to the tab when closed; false when the screen has no such tab.
    virtual QString tab() const { return {}; }
    virtual bool open_sub(const QString& tab, QWidget* sheet) {
        Q_UNUSED(tab);
        Q_UNUSED(sheet);
        return false;
    }

    // The home screen's tab to open when a new home screen is made (kept across a language change).
    inline static QString keep_tab;

    bool in_room() const { return kind() == Kind::Lobby || kind() == Kind::Game; }

signals:
    // Intro and loading: the screen has run its course.
    void finished();
    // Welcome: the player goes on as a guest.
    void guest();
    // Profile set-up: the profile is saved.
    void done();
};
