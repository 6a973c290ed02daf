#pragma once

#include "app/client_services.h"
#include "app/screen_set.h"
#include "app/shell.h"
#include "net/message.h"
#include "support/fake_socket.h"
#include "ui/animation_clock.h"
#include "ui/overlay.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

// A screen of a given kind that other folders would build; records what the shell hands it.
class TestScreen : public Screen {
    Q_OBJECT
public:
    explicit TestScreen(Kind kind)
        : kind_(kind) {}
    Kind kind() const override { return kind_; }
    void update_room(const QJsonObject& room) override { rooms << room; }
    bool go_back() override {
        if (tab_ == QLatin1String("home")) return false;
        tab_ = QStringLiteral("home");
        return true;
    }
    QString tab() const override { return tab_; }
    void failed(const QString& text) override { failures << text; }

    QList<QJsonObject> rooms;
    QStringList failures;
    QString tab_ = QStringLiteral("home");

private:
    Kind kind_;
};

// A reveal that counts what it was given.
class TestReveal : public gt::ui::Overlay {
    Q_OBJECT
public:
    QJsonArray items;
    int closes = 0;
    void close_overlay() override { ++closes; }
};

// The real services and shell around a fake socket and a fake clock; frames run by hand.
struct ShellRig {
    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<MemoryKeyStore> keys = std::make_shared<MemoryKeyStore>();
    std::vector<std::shared_ptr<FakeWire>> wires;
    std::unique_ptr<ClientServices> services;
    std::unique_ptr<Shell> shell;
    QList<QPointer<TestScreen>> made;
    bool exposed = false;

    // `adjust` changes the stand-in screen set before the shell is made (a test of a real screen
    // puts its own maker in).
    // With `system_languages`, the run is a first run on a system that prefers them, and the language
    // is the one the services choose from them instead of `lang`.
    explicit ShellRig(bool profile_done = false, const QString& lang = QStringLiteral("en"),
                      const std::function<void(ScreenSet&)>& adjust = {},
                      const std::optional<QStringList>& system_languages = std::nullopt) {
        clock->t = 1.0;
        ClientServices::Options options = services_options();
        if (system_languages) options.system_languages = *system_languages;
        services = std::make_unique<ClientServices>(std::move(options));
        if (!system_languages) services->loc().set_lang_silently(lang);
        Net& n = services->net();
        if (profile_done) {
            n.set_player_name(QStringLiteral("Layla"));
            n.set_profile_done(true);
        }
        n.save_settings();
        ScreenSet set = screens();
        if (adjust) adjust(set);
        shell = std::make_unique<Shell>(std::move(set));
        shell->resize(960, 540);
        shell->show();
        exposed = QTest::qWaitForWindowExposed(shell.get());
        shell->start();
        frame();
    }

    ~ShellRig() {
        shell.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The services' options: fake sockets, the fake clock, a memory key store and the rig's directory.
    ClientServices::Options services_options() {
        ClientServices::Options options;
        options.log_dir = dir.path() + QStringLiteral("/logs");
        options.net.make_socket = [this] {
            wires.push_back(std::make_shared<FakeWire>());
            return std::make_unique<FakeSocket>(wires.back(), true);
        };
        options.net.clock = clock;
        options.net.key_store = keys;
        options.net.data_dir = dir.path();
        options.net.open_browser = [](const QUrl&) {};
        options.audio_out = false;
        options.voice = [](Mixer&, int, std::shared_ptr<MonoClock> c) {
            VoiceEnvironment env;
            env.clock = std::move(c);
            return env;
        };
        return options;
    }

    ScreenSet screens() {
        ScreenSet set;
        auto maker = [this](Screen::Kind kind) {
            return [this, kind] {
                auto* s = new TestScreen(kind);
                made << s;
                return static_cast<Screen*>(s);
            };
        };
        set.welcome = maker(Screen::Kind::Welcome);
        set.home = maker(Screen::Kind::Home);
        set.lobby = maker(Screen::Kind::Lobby);
        set.game = maker(Screen::Kind::Game);
        set.profile = [maker](bool) { return maker(Screen::Kind::Profile)(); };
        set.reveal = [](const QJsonArray& items) {
            auto* r = new TestReveal;
            r->items = items;
            return static_cast<QWidget*>(r);
        };
        set.reveal_add = [](QWidget* reveal, const QJsonArray& items) {
            for (const QJsonValue& v : items)
                static_cast<TestReveal*>(reveal)->items.append(v);
        };
        return set;
    }

    Net& net() { return services->net(); }
    FakeWire& wire() { return *wires.back(); }
    Screen::Kind kind() const { return shell->current_screen()->kind(); }

    void frame(double dt = 1.0 / 60.0) {
        clock->t += dt;
        services->frames().step();
        shell->on_frame(dt);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void advance(double seconds) {
        const double until = clock->t + seconds;
        while (clock->t + 1.0 / 120.0 < until)
            frame();
    }
    // Brings every entrance and fade to its end (their short delays included).
    void settle() {
        gt::ui::AnimationClock::shared().set_instant(true);
        advance(0.1);
        frame();
        gt::ui::AnimationClock::shared().set_instant(false);
    }
    void open() {
        wire().state = Socket::State::Open;
        frame();
        say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-1"}});
    }
    void say(const QJsonObject& m) {
        wire().incoming.push_back({false, Msg::encode(m)});
        frame();
    }
    void drop(int code = 1006) {
        wire().state = Socket::State::Closed;
        wire().code = code;
        frame();
    }
    QStringList sent_types() const {
        QStringList out;
        for (const auto& w : wires)
            for (const QByteArray& text : w->sent_text)
                out << Msg::type(QJsonDocument::fromJson(text).object());
        return out;
    }
    // Skips the intro and loading: the next screen of the flow comes at once.
    void past_opening() {
        shell->current_screen()->finished();
        settle();
        shell->current_screen()->finished();
        settle();
    }
    QJsonObject last_sent() const { return QJsonDocument::fromJson(wires.back()->sent_text.back()).object(); }
};
