// The welcome screen: the Google path through Net's first-time link, the guest path, the failure line.
#include "app_rig.h"

#include "app/welcome_screen.h"

#include <QLabel>
#include <QSignalSpy>
#include <QUrlQuery>

// Each test builds its own AppRig, so no connection, message or widget is shared between them.
class WelcomeTest : public QObject {
    Q_OBJECT

private slots:
    void google_signs_the_fresh_identity_in_then_starts_the_link_and_opens_the_page() {
        AppRig rig;
        auto* welcome = new WelcomeScreen(rig.screen());
        welcome->setGeometry(rig.screen()->rect());
        welcome->show();
        // Drops what was sent while connecting, so that sent()[0] and sent()[1] below are the
        // click's own messages.
        rig.net_rig.wire().sent_text.clear();

        QVERIFY(rig.click(QStringLiteral("google")));

        QCOMPARE(welcome->status(), rig.t("google_opened"));
        // The order matters: the account is authenticated first, then the link is started for it.
        QCOMPARE(rig.sent_types(), (QStringList{"auth", "link_start"}));
        const QString nonce = Msg::str(rig.net_rig.sent()[1], u"nonce");
        QCOMPARE(nonce.size(), 32);
        QCOMPARE(Msg::str(rig.net_rig.sent()[0], u"account"), rig.net().account());
        QCOMPARE(rig.net_rig.browsed.size(), size_t(1));
        const QUrl page = rig.net_rig.browsed.front();
        QCOMPARE(page.toString(QUrl::RemoveQuery | QUrl::RemoveFragment), Net::SIGN_IN_PAGE);
        // The page must carry the same nonce that went out in link_start, or the two could not be
        // matched.
        QCOMPARE(QUrlQuery(page).queryItemValue(QStringLiteral("n")), nonce);
        // The sign-in page speaks the player's language.
        QCOMPARE(QUrlQuery(page).queryItemValue(QStringLiteral("lang")), rig.loc.lang());
        // The key travels in the fragment, which a browser does not send to the server. The
        // fragment has the form of a query, so QUrlQuery can parse it.
        QCOMPARE(QUrlQuery(page.fragment()).queryItemValue(QStringLiteral("k")).size(), 64);
    }

    // The rig starts unconnected. The click is remembered: nothing opens until the socket does,
    // then both messages and exactly one page follow without a second click.
    void google_while_offline_waits_for_the_connection() {
        AppRig rig(QStringLiteral("en"), false);
        // Declared after the rig, so it is destroyed first, while its parent screen still exists.
        WelcomeScreen welcome(rig.screen());
        welcome.show();
        QVERIFY(rig.click(QStringLiteral("google"), &welcome));
        QVERIFY(rig.net_rig.browsed.empty());
        rig.net_rig.open();
        QCOMPARE(rig.sent_types(), (QStringList{"auth", "link_start"}));
        QCOMPARE(rig.net_rig.browsed.size(), size_t(1));
    }

    void guest_raises_guest_and_sends_nothing() {
        AppRig rig;
        WelcomeScreen welcome(rig.screen());
        welcome.show();
        rig.net_rig.wire().sent_text.clear();
        // The spy has to be in place before the click, since it records only what is emitted after
        // its construction.
        QSignalSpy guest(&welcome, &Screen::guest);
        QVERIFY(rig.click(QStringLiteral("guest"), &welcome));
        QCOMPARE(guest.count(), 1);
        QVERIFY(rig.sent_types().isEmpty());
        QCOMPARE(welcome.kind(), Screen::Kind::Welcome);
    }

    void failed_shows_the_text_in_the_status_line() {
        AppRig rig(QStringLiteral("ar"));
        WelcomeScreen welcome(rig.screen());
        welcome.show();
        // The line starts empty, so the text found below can only have come from failed().
        QVERIFY(welcome.status().isEmpty());
        welcome.failed(rig.t("err_google_failed"));
        QCOMPARE(rig.find<QLabel>(QStringLiteral("status"), &welcome)->text(), rig.t("err_google_failed"));
    }
};

QTEST_MAIN(WelcomeTest)
#include "app_welcome_test.moc"
