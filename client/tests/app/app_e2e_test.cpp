// The welcome screen and the account sheet in the real client against the real server, driven like a
// person: the first run, the guest path, the privacy switches, signing out and deleting the account,
// with a scripted friend watching from the server's side.
#include "app/account_sheet.h"
#include "app/shell.h"
#include "app/toast.h"
#include "loc/strings.h"
#include "net/message.h"
#include "net/net.h"
#include "support/app_driver.h"
#include "support/scripted_player.h"

#include <QTest>

namespace {

constexpr int WAIT_MS = AppDriver::TIMEOUT_MS;

QJsonObject entry_in(const QJsonObject& friends, const QString& account) {
    for (const QJsonValue& v : Msg::list(friends, u"list"))
        if (Msg::str(v.toObject(), u"id") == account) return v.toObject();
    return {};
}

// A player signed in on the home screen's level (this build shows what follows the loading screen).
AppDriver::Options signed_in_player() {
    AppDriver::Options options;
    options.profile_done = true;
    options.bots = false;
    return options;
}

bool signed_in(AppDriver& app) {
    return app.wait([&] { return app.net().connected() && app.net().my_tag() > 0; });
}

// Samir asks the player for friendship and the player accepts; true once Samir sees them online.
bool befriend(AppDriver& app, ScriptedPlayer& samir) {
    if (!samir.sign_in(WAIT_MS)) return false;
    samir.send({{"t", "friend_request"}, {"to", app.net().account()}});
    if (!app.wait([&] { return app.net().social_badge() > 0; })) return false;
    app.net().send({{"t", "friend_respond"}, {"from", samir.account()}, {"accept", true}});
    const QString account = app.net().account();
    return !samir
                .wait_for(
                    "friends", WAIT_MS,
                    [account](const QJsonObject& m) { return entry_in(m, account).value("online").toBool(); })
                .isEmpty();
}

// Opens the whole account sheet over the current screen, as the home screen's menu does.
AccountSheet* open_account_sheet(AppDriver& app) {
    // Over the screen that stays: the home screen, once the opening screens have made way for it.
    if (!app.wait_screen(Screen::Kind::Home)) return nullptr;
    auto* sheet = new AccountSheet;
    Sheet::show_over(sheet, app.shell().current());
    return app.wait_for(QStringLiteral("sign_out")) ? sheet : nullptr;
}

// The profile set-up was shown, or noted as not part of this build yet.
bool reached_profile(AppDriver& app) {
    return app.wait_log(
        QRegularExpression(QStringLiteral("screen: (ProfileSetup|profile set-up is not part)")));
}

// A signed-in player whom Samir has befriended, with the whole account sheet open.
struct WithFriend {
    AppDriver app{signed_in_player()};
    ScriptedPlayer samir{app.server().url(), QStringLiteral("Samir")};
    QString account;

    bool ready() {
        if (!signed_in(app) || !befriend(app, samir)) return false;
        account = app.net().account();
        return open_account_sheet(app) != nullptr;
    }
};

bool friend_sees(ScriptedPlayer& samir, const QString& account,
                 const std::function<bool(const QJsonObject&)>& test) {
    return !samir
                .wait_for("friends", WAIT_MS,
                          [&](const QJsonObject& m) { return test(entry_in(m, account)); })
                .isEmpty();
}

} // namespace

class AppEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void a_first_run_lands_on_the_welcome_screen_and_the_guest_goes_on_to_the_profile() {
        AppDriver app;
        QVERIFY2(app.server().running(), qPrintable(app.server().output()));
        QVERIFY2(app.wait_screen(Screen::Kind::Welcome), qPrintable(app.log_lines().join('\n')));
        QVERIFY(app.find(QStringLiteral("google")));
        QVERIFY(app.click(QStringLiteral("guest")));
        // The profile set-up, or the note that this build has none yet.
        QVERIFY2(reached_profile(app), qPrintable(app.log_lines().join('\n')));
    }

    void the_privacy_switches_reach_the_server() {
        WithFriend w;
        QVERIFY2(w.ready(), qPrintable(w.app.log_lines().join('\n')));
        const QString me = w.account;
        QVERIFY(w.app.click(QStringLiteral("show_online")));
        QVERIFY(friend_sees(w.samir, me, [](const QJsonObject& e) {
            return !e.isEmpty() && !e.value("online").toBool(true);
        }));
        QVERIFY(w.app.click(QStringLiteral("show_online")));
        QVERIFY(friend_sees(w.samir, me, [](const QJsonObject& e) { return e.value("online").toBool(); }));

        // Joining directly shows for a player in a room: switched off, friends must ask.
        w.app.net().send({{"t", "quick"}});
        QVERIFY(friend_sees(w.samir, me, [](const QJsonObject& e) {
            return Msg::str(e, u"join") == QLatin1String("direct");
        }));
        // The room's lobby replaced the home screen and the sheet over it: open it over the lobby.
        QVERIFY(w.app.wait_screen(Screen::Kind::Lobby));
        Sheet::show_over(new AccountSheet, w.app.shell().current());
        QVERIFY(w.app.click(QStringLiteral("allow_join")));
        QVERIFY(friend_sees(
            w.samir, me, [](const QJsonObject& e) { return Msg::str(e, u"join") == QLatin1String("ask"); }));
    }

    void signing_out_gives_a_new_identity_that_the_server_sees_as_a_new_account() {
        WithFriend w;
        QVERIFY2(w.ready(), qPrintable(w.app.log_lines().join('\n')));
        const QString old_account = w.account;
        QVERIFY(w.app.click(QStringLiteral("sign_out")));
        QVERIFY(w.app.click(QStringLiteral("confirm_go")));
        QVERIFY(reached_profile(w.app));
        QVERIFY(w.app.net().account() != old_account);
        // The old account left with its connection.
        QVERIFY(friend_sees(w.samir, old_account, [](const QJsonObject& e) {
            return !e.isEmpty() && !e.value("online").toBool(true);
        }));
        // Once the profile is saved the new identity signs in, and the server takes it for a stranger.
        QVERIFY(w.app.wait([&] { return w.app.net().connected(); }));
        w.app.net().set_profile_done(true);
        w.app.net().sign_in();
        QVERIFY(w.app.wait([&] { return w.app.net().my_tag() > 0; }));
        QVERIFY(w.app.net().friends().isEmpty());
        w.app.net().send({{"t", "friend_request"}, {"to", w.samir.account()}});
        const QString fresh = w.app.net().account();
        QVERIFY(!w.samir
                     .wait_for("friend_req", WAIT_MS,
                               [fresh](const QJsonObject& m) {
                                   return Msg::str(Msg::object(m, u"from"), u"id") == fresh;
                               })
                     .isEmpty());
    }

    void deleting_the_account_ends_on_the_profile_set_up_with_the_toast_and_the_server_forgets_it() {
        WithFriend w;
        QVERIFY2(w.ready(), qPrintable(w.app.log_lines().join('\n')));
        const QString old_account = w.account;
        QVERIFY(w.app.click(QStringLiteral("delete_account")));
        QVERIFY(w.app.click(QStringLiteral("confirm_go")));
        QVERIFY(w.app.click(QStringLiteral("confirm_go")));
        QVERIFY(reached_profile(w.app));
        QVERIFY(w.app.wait(
            [&] { return w.app.shell().toast_layer()->text() == Loc::instance().t("account_deleted"); }));
        QVERIFY(w.app.net().account() != old_account);
        QVERIFY(!w.app.net().profile_done());
        QVERIFY(friend_sees(w.samir, old_account, [](const QJsonObject& e) { return e.isEmpty(); }));
    }
};

QTEST_MAIN(AppEndToEnd)
#include "app_e2e_test.moc"
