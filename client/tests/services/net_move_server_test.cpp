// The real Net sent on by one server program to the other that holds the room it asked for: two
// programs on one private PostgreSQL database, each with its own public address.
#include "net/frame_clock.h"
#include "net/message.h"
#include "net/net.h"
#include "postgres_cluster.h"
#include "real_environment.h"
#include "real_server.h"

#include <QTcpServer>
#include <QTest>

#include <fstream>

namespace {

// Two ports nothing listens on, told apart by holding both while the second is chosen: a program's
// public address must be known before it starts.
std::pair<quint16, quint16> two_free_ports() {
    // Port 0 asks the system to pick a free port. Both sockets close when the function returns, so
    // the server programs can then bind the numbers.
    QTcpServer a;
    QTcpServer b;
    a.listen(QHostAddress::LocalHost, 0);
    b.listen(QHostAddress::LocalHost, 0);
    return {a.serverPort(), b.serverPort()};
}

// One place builds the address for both the public_url a program is given and the url the guest's
// Net must end on, so the final comparison can be exact.
QString ws_url(quint16 port) {
    return QStringLiteral("ws://127.0.0.1:%1/ws").arg(port);
}

// data is declared before net, so the folder is still there while the Net that uses it is
// destroyed. room keeps the latest room message whole, so later joins show up in it.
struct Player {
    QTemporaryDir data;
    std::unique_ptr<Net> net;
    QStringList seen;
    QJsonObject room;
};

} // namespace

class NetMoveServerTest : public QObject {
    Q_OBJECT

private slots:
    void a_join_for_a_room_on_the_other_program_moves_the_player_there() {
        auto postgres = gt::testing::PostgresCluster::shared();
        if (!postgres) QSKIP(gt::testing::postgres_skip_message().c_str());
        const std::string database = postgres->create_database();
        const auto [port1, port2] = two_free_ports();

        QTemporaryDir configs;
        // Writes the program's settings, starts it, and is true once its output says that it hears
        // the others. If the start fails, && skips the wait.
        auto start = [&](RealServer& server, quint16 port, const char* name) {
            const QString config = configs.filePath(QString::fromLatin1(name) + ".conf");
            // The stream is a temporary, closed at the end of this statement, so the settings are
            // written before the program reads them.
            std::ofstream(config.toStdString()) << "database = " << database << "\npublic_url = "
                                                << ws_url(port).toStdString()
                                                << "\nheartbeat_ms = 200\ngone_after_ms = 2000\n";
            return server.start({"--config", config}, QStringLiteral("127.0.0.1:%1").arg(port)) &&
                   server.wait_for_output(QRegularExpression("process [0-9a-f]+ hears the others"));
        };
        RealServer first;
        RealServer second;
        QVERIFY2(start(first, port1, "first"), qPrintable(first.output));
        QVERIFY2(start(second, port2, "second"), qPrintable(second.output));

        auto clock = std::make_shared<SteadyClock>();
        FrameClock frames(*clock);
        frames.start();
        // The message handler keeps a reference to player, so a Player must stay where it is while
        // its Net lives. Polling on frame ticks moves the Net along while the QTRY waits run the
        // event loop.
        auto connect_player = [&](Player& player, quint16 port, const QString& name) {
            NetEnvironment env = real_environment(player.data, clock, port);
            env.current_lang = [] { return QStringLiteral("en"); };
            player.net = std::make_unique<Net>(std::move(env));
            player.net->set_player_name(name);
            player.net->set_profile_done(true);
            connect(player.net.get(), &Net::message, this, [&player](const QJsonObject& m) {
                player.seen << Msg::type(m);
                if (Msg::type(m) == QLatin1String("room")) player.room = m;
            });
            connect(&frames, &FrameClock::tick, player.net.get(), &Net::poll);
            player.net->connect_to_server();
        };

        Player host;
        connect_player(host, port1, QStringLiteral("Layla"));
        QTRY_VERIFY_WITH_TIMEOUT(host.seen.contains("me"), 20000);
        host.net->send({{"t", "create"}, {"isPublic", false}});
        QTRY_VERIFY_WITH_TIMEOUT(!host.room.isEmpty(), 20000);
        const QString code = Msg::str(host.room, u"code");

        Player guest;
        connect_player(guest, port2, QStringLiteral("Omar"));
        QTRY_VERIFY_WITH_TIMEOUT(guest.seen.contains("me"), 20000);
        guest.net->send({{"t", "join"}, {"code", code}});
        QTRY_VERIFY2_WITH_TIMEOUT(Msg::str(guest.room, u"code") == code,
                                  qPrintable(guest.seen.join(' ') + "\n" + second.output + "\n" + first.output),
                                  20000);
        QVERIFY(guest.seen.contains("moved"));
        // The url must be the first program's public_url exactly as its settings gave it, and the
        // guest must have got there without an error message.
        QCOMPARE(guest.net->url(), ws_url(port1));
        QVERIFY(guest.net->connected());
        QVERIFY(!guest.seen.contains("error"));
        // host.room is replaced by each room message, so a count of two shows that the first
        // program seated the guest beside the host.
        QTRY_COMPARE_WITH_TIMEOUT(Msg::list(host.room, u"players").size(), 2, 20000);
        frames.stop();
    }
};

QTEST_GUILESS_MAIN(NetMoveServerTest)
#include "net_move_server_test.moc"
