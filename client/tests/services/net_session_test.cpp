/*
 * Plays the server's side of a session to a Net on fake sockets and checks what it sends, saves,
 * logs and reports back. Tests start from a Net that is past the welcome, or build one by hand
 * when the sign-in itself is the subject, then queue messages and poll. From there they follow the
 * saved room session, profile and friends, the Google link, and the changes of account. Settings
 * and keys live in the rig, so a Net made again there acts as the next run of the application.
 */
#include "diag/log.h"
#include "net_rig.h"

#include <QCryptographicHash>

#include <limits>

#include <gtest/gtest.h>

namespace {

// Captures the log lines written while it lives.
struct LogCapture {
    // dir comes before log, which is built on its path, so the folder exists first and goes last.
    // Tests declare the capture before the rig, so it also outlives the Net whose lines it takes.
    QTemporaryDir dir;
    Log log{dir.path()};
    QStringList lines;
    LogCapture() {
        // The first 11 characters of a line are dropped, so tests compare the text after them.
        QObject::connect(&log, &Log::line_written,
                         [this](const QString& line, bool) { lines << line.mid(11); });
    }
};

// The application starts again with the same settings file and gets past the welcome.
void start_next_run(NetRig& rig) {
    // The rig keeps the settings folder and the key store, so the new Net reads what this one
    // saved. The welcome brings another token, tok-9, which tells a saved tok-1 from a fresh one.
    rig.net.reset();
    Net& next = rig.make();
    next.set_profile_done(true);
    next.connect_to_server();
    rig.open();
    rig.say({{"t", "welcome"}, {"id", "p5abcdef"}, {"token", "tok-9"}});
    rig.poll();
}

// Omar has no account and the third player no name, so the list of room accounts must be acc-1 and
// acc-3, with Omar skipped.
QJsonArray two_players() {
    return {QJsonObject{{"id", "p1abcdef"}, {"name", "Layla"}, {"account", "acc-1"}, {"host", true}},
            QJsonObject{{"id", "p2abcdef"}, {"name", "Omar"}},
            QJsonObject{{"id", "p3abcdef"}, {"account", "acc-3"}}};
}

TEST(NetSession, ConnectionLogLines) {
    LogCapture capture;
    NetRig rig;
    rig.make_connected();
    // Still outside a room, so this close is logged with false. The room message after the
    // reconnect makes the second close log true.
    rig.close(1000);
    rig.at(3.0);
    rig.open();
    rig.say(room_msg("day"));
    rig.poll();
    rig.close(4001);
    rig.at(4.0);
    rig.open();
    // Not JSON, and longer than the log keeps: 200 characters go in and the line holds the first
    // 120. Three connects are logged in all, the first and one after each close.
    rig.say_raw(QByteArray(200, 'x'));
    rig.poll();
    EXPECT_EQ(capture.lines.filter("connected to server").size(), 3);
    EXPECT_TRUE(capture.lines.contains("connection closed (code 1000, in room: false)"));
    EXPECT_TRUE(capture.lines.contains("connection closed (code 4001, in room: true)"));
    EXPECT_TRUE(capture.lines.contains("bad message from server: " + QString(120, 'x')));
}

TEST(NetSession, GivingUpIsLogged) {
    LogCapture capture;
    NetRig rig;
    rig.make_connected();
    rig.say(room_msg("day"));
    rig.poll();
    rig.close();
    rig.sockets_can_start = false;
    rig.at(55.0);
    EXPECT_TRUE(capture.lines.contains("gave up reconnecting"));
}

TEST(NetSession, WelcomeSignsInOnlyWhenTheProfileIsDone) {
    NetRig rig;
    Net& net = rig.make();
    net.connect_to_server();
    rig.open();
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok"}});
    rig.poll();
    EXPECT_TRUE(rig.sent_types().isEmpty());
    EXPECT_EQ(net.my_id(), "p1abcdef");
    EXPECT_EQ(net.token(), "tok");
    net.set_profile_done(true);
    net.set_player_name("Layla");
    // Finishing the profile sends nothing by itself; this next welcome does, which the count of
    // one auth below confirms.
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok"}});
    rig.poll();
    ASSERT_EQ(rig.sent().size(), 1u);
    const QJsonObject auth = rig.sent()[0];
    EXPECT_EQ(Msg::type(auth), "auth");
    EXPECT_EQ(Msg::str(auth, u"account"), net.account());
    EXPECT_EQ(Msg::str(auth, u"secret"), net.account_secret());
    EXPECT_EQ(Msg::str(auth, u"name"), "Layla");
    EXPECT_TRUE(Msg::flag(auth, u"show_online"));
    EXPECT_TRUE(Msg::flag(auth, u"allow_join"));
    EXPECT_TRUE(auth.contains("avatar"));
}

TEST(NetSession, RoomBookkeepingAndPhaseLogLines) {
    LogCapture capture;
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say(room_msg("lobby", two_players(), {{"role", QJsonValue::Null}}));
    // The same phase again adds no log line, so lobby, night and the room without a phase give
    // three.
    rig.say(room_msg("lobby", two_players()));
    rig.say(room_msg("night", two_players(), {{"role", "doctor"}}));
    // A room message replaces the stored one whole. With no you in it the role falls back to
    // empty, and the missing code and phase are logged as question marks.
    QJsonObject no_phase{{"t", "room"}};
    rig.say(no_phase);
    rig.poll();
    EXPECT_EQ(capture.lines.filter("room ").size(), 3);
    EXPECT_TRUE(capture.lines.contains("room ABCD phase lobby"));
    EXPECT_TRUE(capture.lines.contains("room ABCD phase night"));
    EXPECT_TRUE(capture.lines.contains("room ? phase ?"));
    EXPECT_EQ(net.room(), no_phase);
    EXPECT_EQ(net.my_role(), "");
    rig.say(room_msg("night", two_players(), {{"role", "doctor"}}));
    rig.poll();
    EXPECT_EQ(net.my_role(), "doctor");
    EXPECT_EQ(net.room_accounts(), (QStringList{"acc-1", "acc-3"}));
}

TEST(NetSession, TheSessionIsSavedOnlyWhileInARoom) {
    NetRig rig;
    Net& net = rig.make_connected();
    const QString path = net.settings_path();
    rig.say(room_msg("lobby"));
    rig.poll();
    // A new token was saved; the file holds it sealed, never in the clear.
    EXPECT_FALSE(rig.settings_text().contains("tok-1"));
    // With the file removed, its existence shows whether Net wrote again: the same token in
    // another phase writes nothing, while leaving the room writes the file without the session.
    ASSERT_TRUE(QFile::remove(path));
    rig.say(room_msg("day"));
    rig.poll();
    EXPECT_FALSE(QFile::exists(path)) << "same token: the file is not rewritten";
    rig.say({{"t", "left"}});
    rig.poll();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(net.room().isEmpty());
    // The next run has no session to resume.
    start_next_run(rig);
    EXPECT_EQ(rig.sent_types(), QStringList{"auth"});
}

TEST(NetSession, ASavedSessionIsResumedOnTheNextRun) {
    NetRig rig;
    rig.make_connected();
    rig.say(room_msg("day"));
    rig.poll();
    start_next_run(rig);
    // The room was still held when the first run ended, so its token was kept. The resume carries
    // that tok-1 and not the tok-9 of the new welcome.
    ASSERT_EQ(rig.sent_types(), (QStringList{"auth", "resume"}));
    EXPECT_EQ(Msg::str(rig.sent()[1], u"token"), "tok-1");
}

// Without a room held there is nothing to lose, so the message passes through unchanged; the next
// test has the other case.
TEST(NetSession, ResumeFailedAtStartUpIsRaisedAsItIs) {
    NetRig rig;
    rig.make_connected();
    rig.say({{"t", "resume_failed"}});
    rig.poll();
    EXPECT_EQ(rig.message_types().back(), "resume_failed");
}

TEST(NetSession, ResumeFailedInARoomBecomesLeftLost) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say(room_msg("vote"));
    rig.poll();
    rig.close();
    rig.at(1.0);
    rig.open();
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-2"}});
    // The room was held across the drop, so the failed resume means the seat is gone. Net raises
    // left with the lost flag in its place and clears the room, the role and the reconnecting
    // state.
    rig.say({{"t", "resume_failed"}});
    rig.poll();
    EXPECT_EQ(rig.message_types().back(), "left");
    EXPECT_TRUE(Msg::flag(rig.messages.back(), u"lost"));
    EXPECT_FALSE(net.reconnecting());
    EXPECT_TRUE(net.room().isEmpty());
    EXPECT_EQ(net.my_role(), "");
}

TEST(NetSession, MeTakesProfileFieldsAndSendsThePendingPhotoOnce) {
    NetRig rig;
    Net& net = rig.make_connected();
    net.set_pending_photo({{"t", "photo_remove"}});
    rig.wire().sent_text.clear();
    rig.say({{"t", "me"},
             {"tag", 4217.9},
             {"google", true},
             {"photo", "v3"},
             {"progress", QJsonObject{{"level", 3}}}});
    // Both are handled in one poll, so the checks see the state after the second. What it leaves
    // out, google and progress, returns to false and empty, and the photo change already sent
    // isn't sent again.
    rig.say({{"t", "me"}, {"tag", 4217}, {"photo", "v3"}});
    rig.poll();
    EXPECT_EQ(net.my_tag(), 4217);
    EXPECT_EQ(net.my_photo(), "v3");
    EXPECT_FALSE(net.google_linked()); // the second me had no google field
    EXPECT_TRUE(net.progress().isEmpty());
    EXPECT_TRUE(net.pending_photo().isEmpty());
    EXPECT_EQ(rig.sent_types(), QStringList{"photo_remove"});
}

TEST(NetSession, SimpleBookkeeping) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say({{"t", "progress"}, {"p", QJsonObject{{"level", 9}}}});
    rig.say({{"t", "me_photo"}, {"photo", "v8"}});
    rig.say(
        {{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", "f1"}}}}, {"blocked", QJsonArray{1, 2}}});
    rig.poll();
    EXPECT_EQ(Msg::integer(net.progress(), u"level"), 9);
    EXPECT_EQ(net.my_photo(), "v8");
    EXPECT_EQ(net.friends().size(), 1);
    EXPECT_EQ(net.blocked().size(), 2);
    EXPECT_EQ(rig.message_types(), (QStringList{"welcome", "progress", "me_photo", "friends"}));
}

TEST(NetSession, ChatMessagesCountUnreadExceptOwnAndOpenChat) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say({{"t", "friends"},
             {"list", QJsonArray{QJsonObject{{"id", "f1"}, {"unread", 2}}, QJsonObject{{"id", "f2"}},
                                 QJsonObject{{"id", "f3"}, {"status", "incoming"}}}}});
    rig.poll();
    // Two unread from f1, none from f2, and one for the incoming request of f3: 2 + 0 + 1 = 3.
    EXPECT_EQ(net.social_badge(), 3);
    net.set_open_chat("f2");
    auto chat_from = [](const QString& sender) {
        return QJsonObject{{"t", "msg"}, {"m", QJsonObject{{"sender", sender}, {"body", "hi"}}}};
    };
    // f1 goes from 2 to 3 and f3 from 0 to 1, while the open chat and the player's own message add
    // nothing, so the badge is 3 + 1 + 1 for the request = 5. Clearing f1 then leaves 1 + 1 = 2.
    rig.say(chat_from("f1"));
    rig.say(chat_from("f2"));          // its chat is open
    rig.say(chat_from(net.account())); // own message echoed back
    rig.say(chat_from("f3"));
    rig.poll();
    EXPECT_EQ(Msg::integer(net.friends()[0].toObject(), u"unread"), 3);
    EXPECT_EQ(Msg::integer(net.friends()[1].toObject(), u"unread"), 0);
    EXPECT_EQ(Msg::integer(net.friends()[2].toObject(), u"unread"), 1);
    EXPECT_EQ(net.social_badge(), 5);
    // Opening a friend's chat reads that friend's messages; the others stay unread.
    net.clear_unread("f1");
    EXPECT_EQ(Msg::integer(net.friends()[0].toObject(), u"unread"), 0);
    EXPECT_EQ(Msg::integer(net.friends()[2].toObject(), u"unread"), 1);
    EXPECT_EQ(net.social_badge(), 2);
}

// 9.2e18 is just under the largest 64-bit signed integer, so two of them can't be added without
// passing it; the badge must stop at the int maximum. A negative count is taken as 0, so one
// message brings f3 from -5 to 1 and not to -4.
TEST(NetSession, HugeOrNegativeUnreadCountsNeitherWrapNorGoBelowNothing) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say({{"t", "friends"},
             {"list", QJsonArray{QJsonObject{{"id", "f1"}, {"unread", 9.2e18}},
                                 QJsonObject{{"id", "f2"}, {"unread", 9.2e18}},
                                 QJsonObject{{"id", "f3"}, {"unread", -5}}}}});
    rig.say({{"t", "msg"}, {"m", QJsonObject{{"sender", "f1"}, {"body", "hi"}}}});
    rig.say({{"t", "msg"}, {"m", QJsonObject{{"sender", "f3"}, {"body", "hi"}}}});
    rig.poll();
    EXPECT_GT(Msg::integer(net.friends()[0].toObject(), u"unread"), 0);
    EXPECT_EQ(Msg::integer(net.friends()[2].toObject(), u"unread"), 1);
    EXPECT_EQ(net.social_badge(), std::numeric_limits<int>::max());
}

TEST(NetSession, FieldsOfTheWrongTypeReadAsTheirDefaults) {
    NetRig rig;
    Net& net = rig.make_connected();
    const QString account = net.account();
    // Of the three entries one is an object, an incoming request, and it alone counts for the
    // badge.
    rig.say({{"t", "friends"},
             {"list", QJsonArray{QJsonObject{{"status", "incoming"}}, 7, "x"}},
             {"blocked", "no"}});
    rig.say({{"t", "msg"}, {"m", 5}});
    rig.say({{"t", "msg"}, {"m", QJsonObject{{"sender", 12}}}});
    rig.say({{"t", "me"}, {"tag", "x"}, {"progress", QJsonArray{1}}, {"google", "yes"}, {"photo", 3}});
    rig.say({{"t", "account_restore"}, {"account", 5}, {"secret", QJsonValue::Null}});
    rig.say({{"t", "room"}, {"players", "x"}, {"you", QJsonArray{1}}});
    rig.say({{"t", 42}});
    rig.poll();
    EXPECT_EQ(net.social_badge(), 1) << "malformed chat messages count for nobody";
    EXPECT_TRUE(net.blocked().isEmpty());
    EXPECT_EQ(net.my_tag(), 0);
    EXPECT_TRUE(net.progress().isEmpty());
    EXPECT_TRUE(net.google_linked()) << "a restore marks the account linked even without values";
    EXPECT_EQ(net.my_photo(), "");
    EXPECT_EQ(net.account(), account);
    EXPECT_EQ(net.my_role(), "");
    EXPECT_TRUE(net.room_accounts().isEmpty());
    // The welcome and the seven messages above. The one whose type is a number is raised as well.
    EXPECT_EQ(rig.messages.size(), 8u);
    EXPECT_TRUE(net.connected());
}

TEST(NetSession, RoomAccountsOutsideARoomIsEmpty) {
    NetRig rig;
    EXPECT_TRUE(rig.make().room_accounts().isEmpty());
}

TEST(NetSession, GoogleLinkGoesThroughWhenConnected) {
    NetRig rig;
    Net& net = rig.make();
    rig.clock->t = 100.0;
    // Nothing is open yet, so the browser waits. Once the socket opens, auth and link_start go out
    // before a welcome, though the profile isn't done.
    net.start_google_link(true);
    EXPECT_TRUE(rig.browsed.empty());
    rig.open();
    const auto sent = rig.sent();
    ASSERT_EQ(rig.sent_types(), (QStringList{"auth", "link_start"}));
    const QString nonce = Msg::str(sent[1], u"nonce");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(nonce).hasMatch()) << nonce.toStdString();
    ASSERT_EQ(rig.browsed.size(), 1u);
    EXPECT_EQ(rig.browsed[0].toString(QUrl::RemoveFragment),
              Net::SIGN_IN_PAGE + "?n=" + nonce + "&lang=" + rig.lang);
    // Every welcome forces the sign-in while the link is under way; every me within 540 s re-sends.
    rig.wire().sent_text.clear();
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "t"}});
    // One second inside the 540 s limit: the welcome brings auth and the me brings link_start
    // again with the same nonce. Pings are taken out, since the jump in time may cause them.
    rig.clock->t = 100.0 + 539.0;
    rig.say({{"t", "me"}});
    rig.poll();
    QStringList types = rig.sent_types();
    types.removeAll("ping");
    ASSERT_EQ(types, (QStringList{"auth", "link_start"}));
    EXPECT_EQ(Msg::str(rig.sent()[1], u"nonce"), nonce);
    rig.wire().sent_text.clear();
    rig.clock->t = 100.0 + 541.0;
    rig.say({{"t", "me"}});
    rig.poll();
    types = rig.sent_types();
    types.removeAll("ping");
    EXPECT_TRUE(types.isEmpty());
    rig.say({{"t", "linked"}});
    rig.poll();
    EXPECT_TRUE(net.google_linked());
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "t"}});
    rig.poll();
    types = rig.sent_types();
    types.removeAll("ping");
    EXPECT_TRUE(types.isEmpty()) << "link over and profile not done: no sign-in";
}

// The page can prove that the post comes from the browser the game opened only by a key that nobody who
// sees the page's address can read: it travels in the fragment, which browsers send to no server, and
// the server learns only its SHA-256 from the game.
TEST(NetSession, TheLinkKeyTravelsOnlyInThePagesFragment) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.wire().sent_text.clear();
    net.start_google_link();
    ASSERT_EQ(rig.sent_types(), QStringList{"link_start"});
    const QJsonObject start = rig.sent()[0];
    const QString nonce = Msg::str(start, u"nonce");
    const QString digest = Msg::str(start, u"key");
    ASSERT_EQ(rig.browsed.size(), 1u);
    const QUrl page = rig.browsed[0];
    EXPECT_EQ(page.toString(QUrl::RemoveQuery | QUrl::RemoveFragment), Net::SIGN_IN_PAGE);
    EXPECT_EQ(page.query(), "n=" + nonce + "&lang=" + rig.lang);
    ASSERT_TRUE(page.fragment().startsWith("k="));
    const QString key = page.fragment().mid(2);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(key).hasMatch()) << key.toStdString();
    // The hash runs over the 64 hex characters as text, not over the 32 bytes they spell, so both
    // sides must hash the fragment's value as it stands.
    EXPECT_EQ(digest, QString::fromLatin1(
                          QCryptographicHash::hash(key.toLatin1(), QCryptographicHash::Sha256).toHex()));
    EXPECT_FALSE(page.query().contains(key));
    // A me re-sends the same digest, and never the key itself.
    rig.say({{"t", "me"}});
    rig.poll();
    for (const QByteArray& text : rig.wire().sent_text)
        EXPECT_FALSE(text.contains(key.toLatin1())) << text.toStdString();
    ASSERT_EQ(Msg::str(rig.sent().back(), u"key"), digest);
    // Each link has a key of its own.
    net.start_google_link();
    ASSERT_EQ(rig.browsed.size(), 2u);
    EXPECT_NE(rig.browsed[1].fragment(), page.fragment());
}

TEST(NetSession, LinkFailedEndsTheLink) {
    NetRig rig;
    rig.make_connected();
    rig.net->start_google_link();
    rig.say({{"t", "link_failed"}, {"code", "google_failed"}});
    rig.poll();
    // Clears the link_start already sent, so an empty list shows that me no longer repeats it.
    rig.wire().sent_text.clear();
    rig.say({{"t", "me"}});
    rig.poll();
    EXPECT_TRUE(rig.sent_types().isEmpty());
}

TEST(NetSession, AccountRestoreWithoutSecretKeepsTheOldOne) {
    NetRig rig;
    Net& net = rig.make_connected();
    net.set_player_name("Old");
    net.set_gender("m");
    const QString old_secret = net.account_secret();
    rig.wire().sent_text.clear();
    // There is no secret in the message, so the old one is kept, and auth goes out at once for the
    // new account over the same connection.
    rig.say({{"t", "account_restore"}, {"account", "11111111-2222-3333-4444-555555555555"}});
    rig.poll();
    EXPECT_EQ(net.account(), "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(net.account_secret(), old_secret);
    EXPECT_TRUE(net.google_linked());
    EXPECT_TRUE(net.profile_done());
    ASSERT_EQ(rig.sent_types(), QStringList{"auth"});
    EXPECT_EQ(Msg::str(rig.sent()[0], u"account"), "11111111-2222-3333-4444-555555555555");
    // The first me after it brings the restored profile; the portrait stays local.
    net.set_avatar(5);
    // The empty gender doesn't overwrite m, while the name and country are taken.
    rig.say({{"t", "me"}, {"name", "Restored"}, {"gender", ""}, {"country", "TR"}, {"google", true}});
    rig.poll();
    EXPECT_EQ(net.player_name(), "Restored");
    EXPECT_EQ(net.gender(), "m");
    EXPECT_EQ(net.country(), "TR");
    EXPECT_EQ(net.avatar(), 5);
    rig.say({{"t", "me"}, {"name", "Later"}});
    rig.poll();
    EXPECT_EQ(net.player_name(), "Restored") << "only the first me after a restore";
}

TEST(NetSession, AccountDeletedResetsTheIdentity) {
    NetRig rig;
    Net& net = rig.make_connected();
    net.set_player_name("Layla");
    rig.say({{"t", "me"}, {"tag", 12}, {"photo", "v1"}});
    rig.say({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", "f1"}}}}});
    const QString old_account = net.account();
    rig.say({{"t", "account_deleted"}});
    rig.poll();
    // The device gets a fresh account and an unfinished profile. The name stays, while tag, photo
    // and friends, which belonged to the old account, are emptied.
    EXPECT_NE(net.account(), old_account);
    EXPECT_EQ(net.player_name(), "Layla");
    EXPECT_FALSE(net.profile_done());
    EXPECT_EQ(net.my_tag(), 0);
    EXPECT_EQ(net.my_photo(), "");
    EXPECT_TRUE(net.friends().isEmpty());
    EXPECT_EQ(rig.message_types().back(), "account_deleted");
}

TEST(NetSession, SetPrivacySavesAndSends) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.wire().sent_text.clear();
    net.set_privacy(false, true);
    ASSERT_EQ(rig.sent_types(), QStringList{"privacy"});
    // The third argument is the value for a missing field. With true there, a false result shows
    // that show_online was really sent.
    EXPECT_FALSE(Msg::flag(rig.sent()[0], u"show_online", true));
    EXPECT_TRUE(Msg::flag(rig.sent()[0], u"allow_join"));
    EXPECT_TRUE(rig.settings_text().contains("show_online=false"));
}

TEST(NetSession, SignOutSignsTheNewIdentityInOnAFreshConnection) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say(room_msg("lobby", two_players()));
    rig.say({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", "f1"}}}}});
    rig.poll();
    // Leaves a link under way, so the checks after sign_out also show that it was ended: a live
    // link would force auth on welcome and link_start on me.
    net.start_google_link();
    const QString old_account = net.account();
    // The rig holds its wires by shared_ptr, so this reference stays good when sign_out adds one
    // to the vector.
    FakeWire& old_wire = rig.wire();
    const size_t wires_before = rig.wires.size();
    // Drops the change from connecting, so the one false below is sign_out's own.
    rig.changes.clear();

    net.sign_out();

    EXPECT_TRUE(old_wire.abandoned) << "the old account's connection is closed";
    ASSERT_EQ(rig.wires.size(), wires_before + 1) << "and a new one is opened";
    EXPECT_EQ(rig.changes, std::vector<bool>{false});
    EXPECT_FALSE(net.connected());
    EXPECT_TRUE(net.room().isEmpty());
    EXPECT_FALSE(net.reconnecting());
    EXPECT_TRUE(net.friends().isEmpty());
    EXPECT_NE(net.account(), old_account);
    EXPECT_FALSE(net.profile_done());
    EXPECT_FALSE(rig.settings_text().contains("tok-1")) << "no session of the old account is kept";

    // The new connection neither resumes the old room nor signs in before the profile is done.
    rig.open();
    rig.say({{"t", "welcome"}, {"id", "p9abcdef"}, {"token", "tok-2"}});
    rig.say({{"t", "me"}});
    rig.poll();
    EXPECT_TRUE(rig.sent_types().isEmpty()) << rig.sent_types().join(",").toStdString();

    net.set_profile_done(true);
    // The welcome has already gone by without a sign-in, so the finished profile needs this call
    // to send auth.
    net.sign_in();
    ASSERT_EQ(rig.sent_types(), QStringList{"auth"});
    EXPECT_EQ(Msg::str(rig.sent()[0], u"account"), net.account());
    const size_t old_sends = old_wire.sent_text.size();
    net.send({{"t", "ping"}});
    EXPECT_EQ(old_wire.sent_text.size(), old_sends) << "nothing more goes over the old connection";
}

TEST(NetSession, SignOutWhileOfflineStillOpensANewConnection) {
    NetRig rig;
    Net& net = rig.make();
    net.set_profile_done(true);
    const size_t wires_before = rig.wires.size();
    // A socket is needed even now, since the new identity will sign in over it.
    net.sign_out();
    EXPECT_EQ(rig.wires.size(), wires_before + 1);
    EXPECT_TRUE(rig.changes.empty()) << "no change is reported for a connection that was not open";
}

} // namespace
