/*
 * Drives the real client services and shell by hand, one sixtieth of a second at a time, with a
 * fake clock and fake sockets in place of time and network. The constructor resets view choices
 * kept in statics, builds the services, then starts a shell that is not shown on screen. After
 * that, server messages and connection changes are written to the newest wire, and the frame run
 * right after lets the client react.
 */
#include "screen_rig.h"

#include "app/client_services.h"
#include "app/screen.h"
#include "app/settings_panel.h"
#include "app/shell.h"
#include "main/app_screens.h"
#include "net/message.h"
#include "progression/player_file.h"
#include "support/fake_socket.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

using gt::app_screens;

namespace {
constexpr double FRAME = 1.0 / 60.0;
} // namespace

// The member order matters: destruction runs backwards, so the shell goes before the services it
// uses, and the temporary folder goes last.
struct ScreenRig::Parts {
    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::vector<std::shared_ptr<FakeWire>> wires;
    std::unique_ptr<ClientServices> services;
    std::unique_ptr<Shell> shell;
    double started = 0;

    // The newest wire is the live one, since each connection attempt adds another. At least one
    // socket must have been made, or back() has nothing to return.
    FakeWire& wire() { return *wires.back(); }
    // Time moves first, so services and shell see the same new moment. Deferred deletes get a call
    // of their own, because the plain event calls can leave them pending.
    void frame() {
        clock->t += FRAME;
        services->frames().step();
        shell->on_frame(FRAME);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

ScreenRig::ScreenRig(const QString& lang, const Size& size)
    : parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    // What screens keep for the whole run (the last tab and section chosen) starts afresh, so each
    // state looks as it does in a fresh run whatever states came before it.
    SettingsPanel::last_section = QStringLiteral("general");
    gt::PlayerFile::start_tab = QStringLiteral("rank");
    Screen::keep_tab.clear();
    p.clock->t = 1.0;
    ClientServices::Options options;
    options.log_dir = p.dir.path() + QStringLiteral("/logs");
    // Holds a reference to the Parts object, which stays valid because it lives on the heap for as
    // long as the services do.
    options.net.make_socket = [&p] {
        p.wires.push_back(std::make_shared<FakeWire>());
        return std::make_unique<FakeSocket>(p.wires.back(), true);
    };
    options.net.clock = p.clock;
    options.net.key_store = std::make_shared<MemoryKeyStore>();
    options.net.data_dir = p.dir.path();
    options.net.open_browser = [](const QUrl&) {};
    options.audio_out = false;
    options.voice = [](Mixer&, int, std::shared_ptr<MonoClock> clock) {
        VoiceEnvironment env;
        env.clock = std::move(clock);
        return env;
    };
    p.services = std::make_unique<ClientServices>(std::move(options));
    // The shell reads the language from the settings at its start.
    p.services->loc().set_lang_silently(lang);
    p.services->net().save_settings();
    p.shell = std::make_unique<Shell>(app_screens());
    p.shell->setAttribute(Qt::WA_DontShowOnScreen);
    // Turns device pixels into interface units, rounded to the nearest: 1080 px at a scale of 2.75
    // is 392.7, so 393.
    p.shell->resize(int(size.width_px / size.scale + 0.5), int(size.height_px / size.scale + 0.5));
    p.shell->show();
    p.shell->start();
    p.started = p.clock->t;
    p.frame();
}

ScreenRig::~ScreenRig() {
    parts_->shell.reset();
    // Flushes what the shell's end left for later while the services still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Net& ScreenRig::net() {
    return parts_->services->net();
}

Loc& ScreenRig::loc() {
    return parts_->services->loc();
}

Shell& ScreenRig::shell() {
    return *parts_->shell;
}

QWidget& ScreenRig::window() {
    return *parts_->shell;
}

void ScreenRig::say(const QJsonObject& m) {
    parts_->wire().incoming.push_back({false, Msg::encode(m)});
    parts_->frame();
}

void ScreenRig::make_profile() {
    Net& n = net();
    n.set_player_name(QStringLiteral("Layla"));
    n.set_gender(QStringLiteral("f"));
    n.set_country(QStringLiteral("jo"));
    n.set_avatar(4);
    n.set_profile_done(true);
    n.save_settings();
}

void ScreenRig::sign_in(bool profile_done) {
    if (profile_done) make_profile();
    parts_->wire().state = Socket::State::Open;
    parts_->frame();
    // The id is the one the lobby states give to seat 0.
    say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-1"}});
    if (profile_done)
        say({{"t", "me"},
             {"tag", 4821},
             {"progress", QJsonObject{{"level", 7}, {"xp", 140}, {"rp", 1085}, {"rank", 2}, {"frame", ""}, {"title", ""}}}});
}

void ScreenRig::drop() {
    parts_->wire().state = Socket::State::Closed;
    parts_->wire().code = Socket::CODE_NEVER_OPENED;
    parts_->frame();
}

void ScreenRig::advance(double seconds) {
    const double until = parts_->clock->t + seconds;
    // The half-frame margin absorbs rounding in the summed clock, so 0.1 s is six frames and not
    // sometimes seven.
    while (parts_->clock->t + FRAME / 2 < until)
        parts_->frame();
}

double ScreenRig::elapsed() const {
    return parts_->clock->t - parts_->started;
}

QImage ScreenRig::grab() {
    QCoreApplication::sendPostedEvents();
    return parts_->shell->grab().toImage();
}
