// The real Net against the real game server program on 127.0.0.1, started and stopped here.
#include "net/frame_clock.h"
#include "net/message.h"
#include "net/net.h"
#include "real_environment.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class NetServerTest : public QObject {
    Q_OBJECT

private slots:
    void walks_from_welcome_to_left_on_the_real_server() {
        const QString program = qEnvironmentVariable("GLOAMTIDE_SERVER");
        QVERIFY2(QFileInfo::exists(program), "GLOAMTIDE_SERVER names the server program");
        QTemporaryDir server_data;
        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(program, {"--listen", "127.0.0.1:0", "--data", server_data.path(), "--no-bots",
                               "--threads", "2"});
        QVERIFY(server.waitForStarted(10000));
        // The server prints the port it chose.
        const QRegularExpression listening(R"(listening on 127\.0\.0\.1:(\d+))");
        QString output;
        int port = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                output += QString::fromUtf8(server.readAll());
                const auto match = listening.match(output);
                if (match.hasMatch()) port = match.captured(1).toInt();
                return port > 0;
            }(),
            10000);

        QTemporaryDir client_data;
        auto clock = std::make_shared<SteadyClock>();
        NetEnvironment env = real_environment(client_data, clock, port);
        env.current_lang = [] { return QStringLiteral("en"); };
        Net net(std::move(env));
        net.set_player_name(QStringLiteral("Layla"));
        net.set_gender(QStringLiteral("f"));
        net.set_country(QStringLiteral("JO"));
        net.set_avatar(3);
        net.set_profile_done(true);

        QStringList seen;
        QString room_code;
        QStringList room_names;
        QString errors;
        connect(&net, &Net::message, this, [&](const QJsonObject& m) {
            const QString type = Msg::type(m);
            if (type == "ping" || type == "pong") return;
            seen << type;
            if (type == "error") errors += Msg::str(m, u"code") + ' ';
            if (type == "me") net.send({{"t", "quick"}});
            if (type == "room" && room_code.isEmpty()) {
                room_code = Msg::str(m, u"code");
                for (const QJsonValue& p : Msg::list(m, u"players"))
                    room_names << Msg::str(p.toObject(), u"name");
                net.leave_room();
            }
        });
        FrameClock frames(*clock);
        connect(&frames, &FrameClock::tick, &net, &Net::poll);
        frames.start();
        net.connect_to_server();

        QTRY_VERIFY2_WITH_TIMEOUT(seen.contains("left"), qPrintable(seen.join(' ') + " / " + errors + output),
                                  15000);
        QCOMPARE(seen.mid(0, 2), (QStringList{"welcome", "me"}));
        QVERIFY2(seen.indexOf("room") > seen.indexOf("me"), qPrintable(seen.join(' ')));
        QVERIFY(errors.isEmpty());
        QCOMPARE(room_code.size(), 4);
        QCOMPARE(room_names, QStringList{"Layla"});
        QVERIFY(!net.my_id().isEmpty());
        QVERIFY(net.my_tag() > 0);
        QVERIFY(net.room().isEmpty());
        QVERIFY(net.connected());

        frames.stop();
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(NetServerTest)
#include "net_server_test.moc"
