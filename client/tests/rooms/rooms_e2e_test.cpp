// Quick play end to end: the real client (its services, shell and screens, in this process)
// against the real server program on loopback, with practice players and a short timescale.
#include "app/client_services.h"
#include "app/screen_set.h"
#include "app/shell.h"
#include "net/key_store.h"
#include "rooms/lobby_parts.h"
#include "rooms/lobby_screen.h"
#include "rooms/room_state.h"

#include <QAbstractButton>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int TIMEOUT_MS = 30000;

// The server program on a free loopback port, stopped with the test.
class Server {
public:
    Server() {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral(GLOAMTIDE_SERVER_BIN),
                       {"--listen", "127.0.0.1:0", "--data", dir_.path(), "--bots", "--timescale", "0.05",
                        "--threads", "2"});
        process_.waitForStarted();
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        // The port is read by the test, which fails when it stays 0.
        (void)QTest::qWaitFor(
            [&] {
                output_ += QString::fromUtf8(process_.readAll());
                const auto m = listening.match(output_);
                if (m.hasMatch()) port_ = m.captured(1).toInt();
                return port_ > 0 || process_.state() == QProcess::NotRunning;
            },
            TIMEOUT_MS);
    }
    ~Server() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }
    int port() const { return port_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString output_;
    int port_ = 0;
};

// One client: its services (fresh data directory, keys in memory, no sound card, no microphone)
// and its shell in an offscreen window.
struct Client {
    QTemporaryDir dir;
    std::unique_ptr<ClientServices> services;
    std::unique_ptr<Shell> shell;

    Client(int port, const QString& name) {
        ClientServices::Options o;
        o.log_dir = dir.path() + "/logs";
        o.net = NetEnvironment::system({QStringLiteral("--server=ws://127.0.0.1:%1/ws").arg(port)});
        o.net.data_dir = dir.path();
        o.net.key_store = std::make_shared<MemoryKeyStore>();
        o.net.current_lang = [] { return QStringLiteral("en"); };
        o.voice = [](Mixer&, int, std::shared_ptr<MonoClock> clock) {
            return VoiceEnvironment{std::move(clock), nullptr, nullptr, nullptr};
        };
        o.audio_out = false;
        services = std::make_unique<ClientServices>(std::move(o));
        Net& net = services->net();
        net.set_player_name(name);
        net.set_avatar(3);
        net.set_profile_done(true);
        net.save_settings();
        shell = std::make_unique<Shell>(app_screens());
        shell->resize(960, 540);
        shell->show();
        shell->start();
        QObject::connect(&services->frames(), &FrameClock::tick, shell.get(),
                         [this](double, double dt) { shell->on_frame(dt); });
        services->frames().start();
    }

    Screen* screen() const { return shell->current_screen(); }
    bool on(Screen::Kind kind) const { return screen() && screen()->kind() == kind; }
    // The visible, enabled button of that name on the current screen.
    QAbstractButton* button(const QString& name) const {
        if (!screen()) return nullptr;
        for (auto* b : screen()->findChildren<QAbstractButton*>(name))
            if (b->isVisible() && b->isEnabled()) return b;
        return nullptr;
    }
    bool click(const QString& name) {
        QAbstractButton* b = nullptr;
        if (!QTest::qWaitFor([&] { return (b = button(name)) != nullptr; }, TIMEOUT_MS)) return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }
    QString phase() const { return RoomState::phase(services->net().room()); }
};

} // namespace

class RoomsEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void quick_play_lobby_fills_with_bots_and_the_game_starts() {
        Server server;
        QVERIFY(server.port() > 0);
        Client client(server.port(), "Layla");
        QVERIFY(QTest::qWaitFor([&] { return client.on(Screen::Kind::Home); }, TIMEOUT_MS));
        QVERIFY(client.click("play"));
        QVERIFY(QTest::qWaitFor([&] { return client.on(Screen::Kind::Lobby); }, TIMEOUT_MS));
        auto* lobby = qobject_cast<LobbyScreen*>(client.screen());
        QVERIFY(lobby);
        QVERIFY(QTest::qWaitFor([&] { return lobby->seats().size() >= 5; }, TIMEOUT_MS));
        const QString me = client.services->net().my_id();
        QVERIFY(lobby->seats().contains(me));
        if (client.button("ready")) {
            QVERIFY(client.click("ready"));
            QVERIFY(QTest::qWaitFor([&] { return lobby->is_ready() || client.phase() != "lobby"; }, TIMEOUT_MS));
        } else {
            QVERIFY(client.click("start"));
        }
        QVERIFY(QTest::qWaitFor([&] { return client.phase() != QLatin1String("lobby"); }, TIMEOUT_MS));
    }
};

QTEST_MAIN(RoomsEndToEnd)
#include "rooms_e2e_test.moc"
