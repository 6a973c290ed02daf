#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Net;
class Shell;
class QWidget;
class QImage;
class Loc;

// The real services and shell of the client around a scripted server, for one picture: messages
// go in through Net's fake socket (so Net's bookkeeping is real), the clock is fixed and moves only
// when asked, particles are seeded and fonts pinned.
class ScreenRig {
public:
    struct Size {
        QString name;   // "desktop" or "phone"
        int width_px;   // the picture's size in device pixels
        int height_px;
        double scale;   // device pixels per interface unit
    };

    ScreenRig(const QString& lang, const Size& size);
    ~ScreenRig();

    Net& net();
    Loc& loc();
    Shell& shell();
    QWidget& window();

    // A server message through the fake socket, then one frame.
    void say(const QJsonObject& m);
    // Opens the connection and signs in: welcome, then me (with a progress record) when the profile is done.
    void sign_in(bool profile_done = true);
    // The connection drops (an abnormal close).
    void drop();
    // The profile fields a signed-in player has (name "Layla", a portrait, a country).
    void make_profile();
    // Runs frames on the fixed clock for that long (animations move with it).
    void advance(double seconds);
    // The time since the state began, in seconds.
    double elapsed() const;
    // Renders the window as it is now.
    QImage grab();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// One state of one screen or overlay to be pictured: `setup` brings the rig there; a picture is
// taken at each of `moments` (seconds after setup, in rising order).
struct ScreenState {
    ScreenState(QString group_name, QString state_name, std::function<void(ScreenRig&)> set_up,
                QList<double> at = {1.0}, QStringList other_langs = {})
        : group(std::move(group_name))
        , name(std::move(state_name))
        , setup(std::move(set_up))
        , moments(std::move(at))
        , extra_langs(std::move(other_langs)) {}

    QString group;
    QString name;
    std::function<void(ScreenRig&)> setup;
    QList<double> moments{1.0};
    // Languages this state is pictured in besides the run's own (long texts: "ru", "de").
    QStringList extra_langs;
};
using StateList = QList<ScreenState>;

// Each area adds its states in its own file (shell_states.cpp, ...).
void shell_states(StateList& out);
void rooms_states(StateList& out);
void app_states(StateList& out);
void social_states(StateList& out);
void progression_states(StateList& out);
void game_states(StateList& out);
