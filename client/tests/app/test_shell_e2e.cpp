// The real client's services and shell against the real server program, driven like a person.
#include "app/invitation_card.h"
#include "app/loading_screen.h"
#include "app/shell.h"
#include "loc/strings.h"
#include "net/message.h"
#include "net/net.h"
#include "support/app_driver.h"
#include "support/scripted_player.h"

#include <QTest>

class ShellEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void skip_loads_signs_in_and_a_friends_invitation_card_joins_their_room() {
        AppDriver::Options options;
        options.profile_done = true;
        AppDriver app(options);
        QVERIFY2(app.server().running(), qPrintable(app.server().output()));
        // The skip button took the player from the intro to the loading screen, which waits for
        // the connection and the sign-in.
        QVERIFY(app.wait_log(QRegularExpression(QStringLiteral("screen: LoadingScreen"))));
        QVERIFY(app.wait([&] { return !app.net().progress().isEmpty(); }));
        // The screen after loading (the log holds every line since the start, the intro's too).
        QVERIFY(app.wait_log(
            QRegularExpression(QStringLiteral("screen: (?!LoadingScreen|IntroScreen)|home is not part"))));

        // A friend asks, the player accepts, the friend invites from a private room.
        ScriptedPlayer samir(app.server().url(), QStringLiteral("Samir"));
        QVERIFY(samir.sign_in(AppDriver::TIMEOUT_MS));
        samir.send({{"t", "friend_request"}, {"to", app.net().account()}});
        QVERIFY(app.wait([&] { return app.net().social_badge() > 0; }));
        app.net().send({{"t", "friend_respond"}, {"from", samir.account()}, {"accept", true}});
        QVERIFY(!samir.wait_for("friends", AppDriver::TIMEOUT_MS, [](const QJsonObject& m) {
                          return !Msg::list(m, u"list").isEmpty() &&
                                 Msg::str(Msg::list(m, u"list").first().toObject(), u"status") == "friend";
                      }).isEmpty());
        samir.send({{"t", "create"}, {"isPublic", false}, {"name", "Samir"}, {"lang", "en"}});
        const QString code = Msg::str(samir.wait_for("room", AppDriver::TIMEOUT_MS), u"code");
        QCOMPARE(code.size(), 4);
        samir.send({{"t", "invite"}, {"to", app.net().account()}});

        QWidget* yes = app.wait_for(QStringLiteral("card_yes"));
        QVERIFY2(yes, qPrintable(app.log_lines().join('\n')));
        QVERIFY(app.click(yes));
        QVERIFY2(app.wait([&] { return Msg::str(app.net().room(), u"code") == code; }), qPrintable(app.log_lines().join(QLatin1Char(10))));
        QVERIFY(app.wait([&] { return InvitationCard::cards_of(&app.shell()).isEmpty(); }));
        // Both now sit in the friend's room.
        QCOMPARE(app.net().room_accounts().size(), 2);
    }
};

QTEST_MAIN(ShellEndToEnd)
#include "test_shell_e2e.moc"
