// The real Net and its WebSocket transport against a scripted server on 127.0.0.1.
#include "net/frame_clock.h"
#include "net/message.h"
#include "net/net.h"
#include "net/websocket_transport.h"
#include "real_environment.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

// Answers like the game server would for one short walk through a room.
class ScriptedServer : public QObject {
    Q_OBJECT

public:
    QWebSocketServer server{QStringLiteral("scripted"), QWebSocketServer::NonSecureMode};
    // The latest client connection, null until one arrives; say must not be called before then.
    QWebSocket* peer = nullptr;
    QStringList received;
    // The whole quick request, kept so the test can check the profile fields that Net merged into
    // it.
    QJsonObject quick;
    QByteArray voice_in;

    // The socket is a child of the server object. This body runs before the members are destroyed,
    // so the socket is deleted first and detaches from its parent, and the server does not delete
    // it again.
    ~ScriptedServer() override { delete peer; }

    // Port 0 lets the system pick a free port, which the test then reads from serverPort.
    bool listen() {
        connect(&server, &QWebSocketServer::newConnection, this, [this] {
            peer = server.nextPendingConnection();
            connect(peer, &QWebSocket::textMessageReceived, this, &ScriptedServer::on_text);
            connect(peer, &QWebSocket::binaryMessageReceived, this,
                    [this](const QByteArray& b) { voice_in = b; });
            // The welcome starts the exchange, since the client sends its auth only in reply. The
            // handlers are connected first so that this reply is not missed.
            say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-1"}});
        });
        return server.listen(QHostAddress::LocalHost, 0);
    }

    void say(const QJsonObject& m) { peer->sendTextMessage(QString::fromUtf8(Msg::encode(m))); }

    // Each request leads to the next step: auth brings a photo and "me", quick brings a room and a
    // voice frame, and leave brings "left". The test's message handler supplies the other half,
    // sending quick on "me" and leaving on "room".
    void on_text(const QString& text) {
        const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString type = Msg::type(m);
        received << type;
        if (type == "auth") {
            // Photos travel as base64 inside one text frame; the receive side takes up to 2 MiB.
            say({{"t", "photo"}, {"account", "a"}, {"data", QString(1500000, 'A')}});
            say({{"t", "me"},
                 {"tag", 4217},
                 {"google", false},
                 {"photo", ""},
                 {"progress", QJsonObject{{"level", 2}}}});
        } else if (type == "quick") {
            quick = m;
            say({{"t", "room"},
                 {"code", "QRST"},
                 {"phase", "lobby"},
                 {"players", QJsonArray{QJsonObject{{"id", "p1abcdef"},
                                                    {"name", "Layla"},
                                                    {"host", true},
                                                    {"account", Msg::str(m, u"account")}}}},
                 {"you", QJsonObject{{"role", QJsonValue::Null}}}});
            // Eight bytes of speaker id followed by 720 of audio; the client should hand on only
            // the 720.
            peer->sendBinaryMessage(QByteArray("p2abcdef") + QByteArray(720, '\x7f'));
        } else if (type == "leave") {
            say({{"t", "left"}});
        }
    }
};

} // namespace

// Runs Net over real sockets in real time: a frame clock calls poll on each tick, and the QTRY
// macros keep the event loop turning until a condition holds or its timeout passes.
class NetIntegrationTest : public QObject {
    Q_OBJECT

private slots:
    // Walks one connection through sign-in, a room, leaving it, voice both ways and a close by the
    // server, comparing the message order seen at both ends.
    void walks_from_welcome_to_left() {
        ScriptedServer script;
        QVERIFY(script.listen());
        QTemporaryDir dir;
        auto clock = std::make_shared<SteadyClock>();
        NetEnvironment env = real_environment(dir, clock, script.server.serverPort());
        // Set before the environment is moved into Net; the "tr" is looked for later in the quick
        // request.
        env.current_lang = [] { return QStringLiteral("tr"); };
        Net net(std::move(env));
        net.set_player_name(QStringLiteral("Layla"));
        net.set_avatar(3);
        net.set_profile_done(true);

        QStringList seen;
        qsizetype photo_size = 0;
        QList<bool> changes;
        QByteArray voice;
        connect(&net, &Net::connection_changed, this, [&](bool ok) { changes << ok; });
        connect(&net, &Net::voice, this, [&](const QString& id, const QByteArray& audio) {
            if (id == QLatin1String("p2abcdef")) voice = audio;
        });
        connect(&net, &Net::message, this, [&](const QJsonObject& m) {
            const QString type = Msg::type(m);
            seen << type;
            if (type == "photo") photo_size = Msg::str(m, u"data").size();
            if (type == "me") net.send({{"t", "quick"}});
            if (type == "room") net.leave_room();
        });

        FrameClock frames(*clock);
        // Net makes progress only through poll, so without this link the walk would never get past
        // connecting.
        connect(&frames, &FrameClock::tick, &net, &Net::poll);
        frames.start();
        net.connect_to_server();

        QTRY_VERIFY_WITH_TIMEOUT(seen.contains("left"), 10000);
        QCOMPARE(seen, (QStringList{"welcome", "photo", "me", "room", "left"}));
        QCOMPARE(script.received, (QStringList{"auth", "quick", "leave"}));
        QCOMPARE(photo_size, 1500000);
        // Leaving the room keeps the connection open, so the only change so far is the initial
        // true.
        QCOMPARE(changes, QList<bool>{true});
        QCOMPARE(net.my_id(), QStringLiteral("p1abcdef"));
        QCOMPARE(net.my_tag(), 4217);
        QVERIFY(net.room().isEmpty());
        QCOMPARE(Msg::str(script.quick, u"name"), QStringLiteral("Layla"));
        QCOMPARE(Msg::str(script.quick, u"lang"), QStringLiteral("tr"));
        QCOMPARE(Msg::integer(script.quick, u"avatar"), 3);

        QTRY_COMPARE_WITH_TIMEOUT(voice.size(), 720, 10000);
        // Voice still goes out after leaving the room, as it depends on the open connection. The
        // fill byte differs from the one the server sent, so the two directions cannot be
        // confused.
        net.send_voice(QByteArray(720, '\x55'));
        QTRY_COMPARE_WITH_TIMEOUT(script.voice_in, QByteArray(720, '\x55'), 10000);

        // The server goes away outside a room: the client notices and stays out of any room.
        script.peer->close();
        // The close came outside a room, so no reconnect window starts and only a single false is
        // added.
        QTRY_COMPARE_WITH_TIMEOUT(changes, (QList<bool>{true, false}), 10000);
        QVERIFY(!net.connected());
        QVERIFY(!net.reconnecting());
    }

    // A message beyond 2 MiB is refused by closing the connection, not by taking the memory.
    void an_oversized_message_closes_the_connection() {
        QWebSocketServer server(QStringLiteral("oversized"), QWebSocketServer::NonSecureMode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // Declared after the server, so it is destroyed first; otherwise the server would delete
        // its child socket and this pointer would delete it a second time.
        std::unique_ptr<QWebSocket> peer;
        connect(&server, &QWebSocketServer::newConnection, this, [&] {
            peer.reset(server.nextPendingConnection());
            // 2,097,152 + 16 characters, one byte each in UTF-8, which is 16 bytes over the limit.
            peer->sendTextMessage(QString((1 << 21) + 16, 'A'));
        });
        QTemporaryDir dir;
        auto clock = std::make_shared<SteadyClock>();
        NetEnvironment env = real_environment(dir, clock, server.serverPort());
        Net net(std::move(env));
        QList<bool> changes;
        int messages = 0;
        connect(&net, &Net::connection_changed, this, [&](bool ok) { changes << ok; });
        connect(&net, &Net::message, this, [&](const QJsonObject&) { ++messages; });
        FrameClock frames(*clock);
        connect(&frames, &FrameClock::tick, &net, &Net::poll);
        frames.start();
        net.connect_to_server();
        // Depending on timing the open may or may not be seen before the close.
        QTRY_VERIFY_WITH_TIMEOUT(!changes.isEmpty() && !changes.last(), 10000);
        // The message is refused whole: no part of it reaches the message signal.
        QCOMPARE(messages, 0);
        QVERIFY(!net.connected());
    }

    // A peer that is not a WebSocket server: the attempt ends as a close, never hangs.
    void a_refused_upgrade_counts_as_a_close() {
        // A plain TCP server that accepts the connection but answers the upgrade request with a
        // 404, so the WebSocket handshake cannot complete.
        QTcpServer http;
        QVERIFY(http.listen(QHostAddress::LocalHost, 0));
        connect(&http, &QTcpServer::newConnection, this, [&http] {
            QTcpSocket* peer = http.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, peer, [peer] {
                peer->readAll();
                peer->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                peer->disconnectFromHost();
            });
        });
        QTemporaryDir dir;
        auto clock = std::make_shared<SteadyClock>();
        NetEnvironment env = real_environment(dir, clock, http.serverPort());
        Net net(std::move(env));
        QList<bool> changes;
        connect(&net, &Net::connection_changed, this, [&](bool ok) { changes << ok; });
        FrameClock frames(*clock);
        connect(&frames, &FrameClock::tick, &net, &Net::poll);
        frames.start();
        net.connect_to_server();
        // Exactly one false and no true before it: the attempt ended without ever counting as
        // open.
        QTRY_COMPARE_WITH_TIMEOUT(changes, QList<bool>{false}, 10000);
        QVERIFY(!net.connected());
    }
};

// Supplies a main with an event loop but no GUI, which the sockets and timers need. The moc
// include after it is required because the Q_OBJECT classes are defined in this source file.
QTEST_GUILESS_MAIN(NetIntegrationTest)
#include "net_integration_test.moc"
