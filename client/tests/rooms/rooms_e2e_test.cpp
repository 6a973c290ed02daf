// Quick play end to end: the real client (its services, shell and screens, in this process)
// against the real server program on loopback, with practice players and a short timescale.
#include "app/client_services.h"
#include "app/screen_set.h"
#include "app/shell.h"
#include "net/key_store.h"
#include "rooms/lobby_parts.h"
#include "rooms/lobby_screen.h"
#include "rooms/players_sheet.h"
#include "rooms/private_rooms.h"
#include "app/toast.h"
#include "rooms/room_state.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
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

// Another player, as bare Net on its own connection: it is made before the client so that the
// client's screens find the client's Net, and it is polled by a timer of its own.
struct Peer {
    QTemporaryDir dir;
    std::unique_ptr<Net> net;
    QTimer poll;
    std::vector<QJsonObject> heard;

    Peer(int port, const QString& name) {
        NetEnvironment env = NetEnvironment::system({QStringLiteral("--server=ws://127.0.0.1:%1/ws").arg(port)});
        env.data_dir = dir.path();
        env.key_store = std::make_shared<MemoryKeyStore>();
        env.current_lang = [] { return QStringLiteral("en"); };
        net = std::make_unique<Net>(std::move(env));
        net->set_player_name(name);
        net->set_profile_done(true);
        QObject::connect(net.get(), &Net::message, [this](const QJsonObject& m) { heard.push_back(m); });
        QObject::connect(&poll, &QTimer::timeout, [this] { net->poll(); });
        poll.start(16);
        net->connect_to_server();
    }
    bool wait_connected() {
        return QTest::qWaitFor([&] { return net->connected() && !net->my_id().isEmpty(); }, TIMEOUT_MS);
    }
    bool heard_error(const QString& code) const {
        for (const QJsonObject& m : heard)
            if (m.value("t").toString() == "error" && m.value("code").toString() == code) return true;
        return false;
    }
    int seated() const { return int(RoomState::players(net->room()).size()); }
    QString code() const { return RoomState::code(net->room()); }
};

// One client: its services (fresh data directory, keys in memory, no sound card, no microphone)
// and its shell in an offscreen window.
struct Client {
    QTemporaryDir dir;
    std::unique_ptr<ClientServices> services;
    std::unique_ptr<Shell> shell;

    Client(int port, const QString& name) {
        // A finished profile, as the settings file of an earlier run would hold it.
        QFile settings(dir.path() + "/settings.cfg");
        if (settings.open(QIODevice::WriteOnly))
            settings.write(QStringLiteral("[player]\nname=\"%1\"\navatar=3\nprofile_done=true\n")
                               .arg(name)
                               .toUtf8());
        settings.close();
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
        shell = std::make_unique<Shell>(app_screens());
        shell->resize(960, 540);
        shell->show();
        shell->start();
        services->loc().set_lang(QStringLiteral("en"));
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
    bool type(const QString& field_name, const QString& text) {
        QLineEdit* field = nullptr;
        if (!QTest::qWaitFor([&] { return screen() && (field = screen()->findChild<QLineEdit*>(field_name)); },
                             TIMEOUT_MS))
            return false;
        field->clear();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        return true;
    }
    bool toasted(const QString& text) {
        (void)QTest::qWaitFor([&] { return shell->toast_layer() && shell->toast_layer()->text() == text; }, 3000);
        return QTest::qWaitFor([&] { return shell->toast_layer() && shell->toast_layer()->text() == text; },
                               TIMEOUT_MS);
    }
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
        // The first in a quick room is its host: her settings come back in the record.
        QVERIFY(RoomState::is_host(lobby->room(), me));
        const qint64 seats = RoomState::max_seats(lobby->room());
        QVERIFY(client.click("pace_long"));
        QVERIFY(client.click("seats_minus"));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return RoomState::pace(lobby->room()) == "long" && RoomState::max_seats(lobby->room()) == seats - 1 &&
                       lobby->findChild<QLabel*>("seats_value")->text() == QString::number(seats - 1);
            },
            TIMEOUT_MS));
        QVERIFY(client.click("start"));
        QVERIFY(QTest::qWaitFor([&] { return client.phase() != QLatin1String("lobby"); }, TIMEOUT_MS));
    }

    void private_room_by_code_ready_and_a_friend_request() {
        Server server;
        QVERIFY(server.port() > 0);
        std::vector<std::unique_ptr<Peer>> peers;
        for (const char* name : {"Basil", "Cora", "Dina", "Emre"})
            peers.push_back(std::make_unique<Peer>(server.port(), name));
        Client client(server.port(), "Layla");
        for (auto& p : peers)
            QVERIFY(p->wait_connected());
        Peer& basil = *peers[0];
        Peer& emre = *peers[3];

        // A full room of four, made by the others.
        basil.net->send({{"t", "create"}, {"isPublic", false}});
        QVERIFY(QTest::qWaitFor([&] { return !basil.code().isEmpty(); }, TIMEOUT_MS));
        basil.net->send({{"t", "settings"}, {"maxPlayers", 4}});
        QVERIFY(QTest::qWaitFor([&] { return RoomState::max_seats(basil.net->room()) == 4; }, TIMEOUT_MS));
        const QString code = basil.code();
        for (size_t i = 1; i < peers.size(); ++i)
            peers[i]->net->send({{"t", "join"}, {"code", code}});
        QVERIFY(QTest::qWaitFor([&] { return basil.seated() == 4; }, TIMEOUT_MS));

        QVERIFY(QTest::qWaitFor([&] { return client.on(Screen::Kind::Home); }, TIMEOUT_MS));
        QVERIFY(client.click("tile_private"));
        QVERIFY(client.type("code_field", code.toLower()));
        QVERIFY(client.toasted("Room is full"));
        QVERIFY(client.type("code_field", "zzzz"));
        QVERIFY(client.toasted("Room not found"));

        // A seat frees up; she joins by the code as a guest.
        emre.net->leave_room();
        QVERIFY(QTest::qWaitFor([&] { return basil.seated() == 3; }, TIMEOUT_MS));
        QVERIFY(client.type("code_field", code.toLower()));
        QVERIFY(QTest::qWaitFor([&] { return client.on(Screen::Kind::Lobby); }, TIMEOUT_MS));
        auto* lobby = qobject_cast<LobbyScreen*>(client.screen());
        QVERIFY(QTest::qWaitFor([&] { return lobby->seats().size() == 4 && basil.seated() == 4; }, TIMEOUT_MS));
        const QString me = client.services->net().my_id();

        // The host's setting reaches her seat: only the new choice stays offered to a guest.
        basil.net->send({{"t", "settings"}, {"pace", "short"}});
        QVERIFY(QTest::qWaitFor([&] { return client.button("pace_short") && !client.button("pace_medium"); },
                                TIMEOUT_MS));

        // Ready, as the host sees it.
        QVERIFY(client.click("ready"));
        QVERIFY(QTest::qWaitFor([&] { return RoomState::is_ready(basil.net->room(), me); }, TIMEOUT_MS));
        QVERIFY(QTest::qWaitFor([&] { return lobby->seats().value(me)->tag_text() == "Ready"; }, TIMEOUT_MS));

        // A friend request from the players sheet reaches the other player.
        auto* sheet = new PlayersSheet;
        Sheet::show_over(sheet, client.screen());
        const QString to = basil.net->account();
        QAbstractButton* add = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (add = sheet->findChild<QAbstractButton*>("friend_" + to)) != nullptr; },
                                TIMEOUT_MS));
        QTest::mouseClick(add, Qt::LeftButton);
        const QString from = client.services->net().account();
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const auto& v : basil.net->friends())
                    if (v.toObject().value("id").toString() == from &&
                        v.toObject().value("status").toString() == "incoming")
                        return true;
                return false;
            },
            TIMEOUT_MS));
        sheet->close_overlay();

        // Everyone ready; the host starts; every client leaves the lobby phase.
        for (size_t i = 1; i < 3; ++i)
            peers[i]->net->send({{"t", "ready"}, {"value", true}});
        QVERIFY(QTest::qWaitFor(
            [&] {
                int ready = 0;
                for (const auto& v : RoomState::players(basil.net->room()))
                    ready += RoomState::ready_of(v.toObject());
                return ready == 3;
            },
            TIMEOUT_MS));
        basil.net->send({{"t", "start"}});
        QVERIFY(QTest::qWaitFor([&] { return client.phase() != "lobby"; }, TIMEOUT_MS));
        for (size_t i = 0; i < 3; ++i)
            QVERIFY(QTest::qWaitFor([&] { return RoomState::phase(peers[i]->net->room()) != "lobby"; }, TIMEOUT_MS));
    }
};

QTEST_MAIN(RoomsEndToEnd)
#include "rooms_e2e_test.moc"
