// The real Net against the real game server program on 127.0.0.1, started and stopped here.
#include "fake_issuer.h"
#include "net/frame_clock.h"
#include "net/message.h"
#include "net/net.h"
#include "real_environment.h"
#include "real_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <fstream>

// Runs two whole walks against a server program: one player entering and leaving a room, and two
// devices sharing one Google account. Net moves on frame ticks, so the QTRY waits, which run the
// event loop, are what lets anything happen between checks.
class NetServerTest : public QObject {
    Q_OBJECT

private slots:
    void walks_from_welcome_to_left_on_the_real_server() {
        RealServer server;
        QVERIFY2(server.start(),
                 qPrintable("the server program (GLOAMTIDE_SERVER) starts: " + server.output));
        const int port = server.port;
        const QString& output = server.output;

        QTemporaryDir client_data;
        // The same clock serves Net and the frame ticks that poll it, so both see one time.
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
            // Keep-alive messages may come at any point and would upset the check that welcome and
            // me are the first two.
            if (type == "ping" || type == "pong") return;
            seen << type;
            if (type == "error") errors += Msg::str(m, u"code") + ' ';
            // The handler drives the walk: me leads to the quick request, and the first room to
            // leaving it.
            if (type == "me") net.send({{"t", "quick"}});
            // A room can be announced more than once. The stored code marks the first time, so the
            // names are read and the leave is sent just once.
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

        // left is the last step, so waiting for it covers the walk; on failure the message shows
        // the types seen, the error codes and the server's output.
        QTRY_VERIFY2_WITH_TIMEOUT(seen.contains("left"), qPrintable(seen.join(' ') + " / " + errors + output),
                                  15000);
        QCOMPARE(seen.mid(0, 2), (QStringList{"welcome", "me"}));
        // indexOf gives -1 for a type that never came, so a missing room fails this check too.
        QVERIFY2(seen.indexOf("room") > seen.indexOf("me"), qPrintable(seen.join(' ')));
        QVERIFY(errors.isEmpty());
        QCOMPARE(room_code.size(), 4);
        QCOMPARE(room_names, QStringList{"Layla"});
        QVERIFY(!net.my_id().isEmpty());
        QVERIFY(net.my_tag() > 0);
        // Leaving clears the room but keeps the connection.
        QVERIFY(net.room().isEmpty());
        QVERIFY(net.connected());
        frames.stop();
    }

    void links_to_google_and_restores_on_another_device() {
        gt::testing::FakeIssuer issuer;
        QTemporaryDir config_dir;
        const QString config = config_dir.filePath("server.conf");
        // The Google settings name the local issuer and its keys, so the server can accept the
        // tokens this test makes. The stream closes at the end of the statement, before the server
        // starts.
        std::ofstream(config.toStdString()) << "google_client_id = " << gt::testing::FAKE_CLIENT_ID
                                            << "\ngoogle_keys_url = " << issuer.keys_url()
                                            << "\ngoogle_issuers = " << gt::testing::FAKE_ISSUER << "\n";
        RealServer server;
        QVERIFY2(server.start({"--config", config}), qPrintable(server.output));

        auto clock = std::make_shared<SteadyClock>();
        FrameClock frames(*clock);
        frames.start();
        QNetworkAccessManager web;
        // What the sign-in page does once Google has answered: post a token with the page's nonce and the
        // key from its address fragment. The link_start that Net sent may still be on its way to the
        // server, whose page then says the link is unknown; the player signs in again (a fresh token: a
        // token is taken once). Returns the page that answered.
        auto post_form = [&](const QByteArray& body, int& status) {
            QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/signin").arg(server.port)));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            QNetworkReply* reply = web.post(request, body);
            // On a timeout status keeps its old value and the answer is empty, which both callers
            // treat as no success.
            if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 15000)) return QByteArray();
            status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray page = reply->readAll();
            reply->deleteLater();
            return page;
        };
        // The nonce sits in the query and the key in the fragment, so each is parsed apart; the
        // fragment itself has the form of a query. A page ending in ?n=ab&lang=en#k=cd gives
        // n=ab&k=cd.
        auto link_fields = [](const QUrl& page) {
            return "n=" + QUrlQuery(page).queryItemValue("n").toUtf8() + "&k=" +
                   QUrlQuery(page.fragment()).queryItemValue("k").toUtf8();
        };
        auto post_token = [&](const QUrl& page, const std::string& subject) {
            const QString nonce = QUrlQuery(page).queryItemValue("n");
            QElapsedTimer trying;
            trying.start();
            int status = 0;
            QByteArray answer;
            // The time is checked between tries, so a post begun just before 15 s may still run
            // its own 15 s wait.
            while (status != 200 && trying.elapsed() < 15000) {
                const std::string token = issuer.token(issuer.claims(nonce.toStdString(), subject));
                answer = post_form(link_fields(page) + "&credential=" + QByteArray::fromStdString(token), status);
                if (status != 200) QTest::qWait(100);
            }
            // Empty stands for failure, so callers can test the page alone.
            return status == 200 ? answer : QByteArray();
        };
        // The holder of the Google account agrees on the page to move their account to this device.
        auto move_account = [&](const QUrl& page, const QByteArray& question) {
            // The re delimiter is needed because the pattern contains a closing bracket followed
            // by a quote, which would end a plain raw string. The captured value is posted back
            // with the answer.
            const auto field = QRegularExpression(R"re(name="c" value="([0-9a-f]{64})")re").match(question);
            // 0 is no HTTP status, so the caller's check for 200 also catches a page without the
            // field.
            if (!field.hasMatch()) return 0;
            int status = 0;
            post_form(link_fields(page) + "&c=" + field.captured(1).toLatin1() + "&answer=move", status);
            return status;
        };
        struct Device {
            QTemporaryDir data;
            std::unique_ptr<Net> net;
            QList<QUrl> pages;
            QStringList seen;
        };
        auto start_device = [&](Device& device, const QString& name) {
            NetEnvironment env = real_environment(device.data, clock, server.port);
            env.current_lang = [] { return QStringLiteral("en"); };
            // Takes the page addresses instead of opening a browser; the test then plays the page
            // itself.
            env.open_browser = [&device](const QUrl& url) { device.pages << url; };
            device.net = std::make_unique<Net>(std::move(env));
            device.net->set_player_name(name);
            device.net->set_gender(QStringLiteral("f"));
            device.net->set_country(QStringLiteral("JO"));
            device.net->set_profile_done(true);
            connect(device.net.get(), &Net::message, this,
                    [&device](const QJsonObject& m) { device.seen << Msg::type(m); });
            connect(&frames, &FrameClock::tick, device.net.get(), &Net::poll);
            device.net->connect_to_server();
        };

        Device first;
        start_device(first, QStringLiteral("Layla"));
        QTRY_VERIFY_WITH_TIMEOUT(first.seen.contains("me"), 15000);
        first.net->start_google_link();
        QTRY_COMPARE_WITH_TIMEOUT(first.pages.size(), 1, 15000);
        QVERIFY(first.pages.front().toString().startsWith(Net::SIGN_IN_PAGE + "?n="));
        QVERIFY(first.pages.front().fragment().startsWith("k="));
        QVERIFY(!post_token(first.pages.front(), "google-layla").isEmpty());
        QTRY_VERIFY2_WITH_TIMEOUT(first.seen.contains("linked"),
                                  qPrintable(first.seen.join(' ') + server.output), 15000);
        QVERIFY(first.net->google_linked());

        // Its own data folder makes this a new player with another account, until the Google
        // sign-in below.
        Device second;
        start_device(second, QStringLiteral("Newcomer"));
        QTRY_VERIFY_WITH_TIMEOUT(second.seen.contains("me"), 15000);
        QVERIFY(second.net->account() != first.net->account());
        second.net->start_google_link();
        QTRY_COMPARE_WITH_TIMEOUT(second.pages.size(), 1, 15000);
        // The same Google subject is already linked to the first account, so the server answers
        // with a question page and changes nothing on the second device yet.
        const QByteArray question = post_token(second.pages.front(), "google-layla");
        QVERIFY2(question.contains("Move my account"), question.constData());
        QVERIFY(!second.seen.contains("account_restore")); // not before the holder's yes
        QCOMPARE(move_account(second.pages.front(), question), 200);
        QTRY_VERIFY2_WITH_TIMEOUT(second.seen.contains("account_restore"), qPrintable(second.seen.join(' ')),
                                  15000);
        // Signed in again as the restored account, whose profile comes with the next me.
        QTRY_COMPARE_WITH_TIMEOUT(second.seen.count("me"), 2, 15000);
        QCOMPARE(second.net->account(), first.net->account());
        // Both devices now name one account, yet each holds a secret of its own.
        QVERIFY(second.net->account_secret() != first.net->account_secret());
        QVERIFY(second.net->google_linked());
        // This device started as Newcomer, so the name must have come from the server with the
        // restored profile.
        QCOMPARE(second.net->player_name(), QStringLiteral("Layla"));
        QVERIFY(!second.seen.contains("error"));
        // The first device was told that the account is signed in elsewhere.
        QTRY_VERIFY_WITH_TIMEOUT(first.seen.contains("error"), 15000);
        frames.stop();
    }
};

QTEST_GUILESS_MAIN(NetServerTest)
#include "net_server_test.moc"
