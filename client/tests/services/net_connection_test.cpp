/*
 * Drives Net by hand through a rig that controls its sockets, clock and incoming frames, and
 * checks when it connects, retries, pings, resumes and gives up. A test queues server messages
 * with say, has Net handle them with poll, and moves time with at. Each connection attempt adds an
 * entry to rig.wires, even one whose socket cannot start, so the size of that list counts
 * attempts. Net's own output is read back from changes, messages, voices and the frames recorded
 * on the current wire. The last tests cover which server URLs are accepted, the frame clock's
 * ticks, and reconnecting from inside a message handler.
 */
#include "net/frame_clock.h"
#include "net_rig.h"

#include <gtest/gtest.h>

namespace {

TEST(NetConnection, WhenConnectedWhileConnectedRunsBeforeReturning) {
    NetRig rig;
    Net& net = rig.make_connected();
    int runs = 0;
    // With the connection already open the action runs inside the call, so no poll is needed, and
    // the single wire shows that no new attempt was made.
    net.when_connected([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rig.wires.size(), 1u);
}

TEST(NetConnection, WhenConnectedRestartsTheAttemptAndOnlyTheNewestActionRuns) {
    NetRig rig;
    Net& net = rig.make();
    QStringList ran;
    net.when_connected([&] { ran << "first"; });
    ASSERT_EQ(rig.wires.size(), 1u);
    // The second call starts over: it abandons the first socket, opens another and replaces the
    // waiting action, so "first" never runs.
    net.when_connected([&] {
        ran << "second";
        net.send({{"t", "list"}});
    });
    ASSERT_EQ(rig.wires.size(), 2u);
    EXPECT_TRUE(rig.wires[0]->abandoned);
    // The action runs on open, before the welcome in the same poll is handled, so its send
    // precedes the auth.
    net.set_profile_done(true);
    // The open state and the welcome are both in place before the one poll, so the order of the
    // sent frames shows the order of steps inside that poll.
    rig.wire().state = Socket::State::Open;
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "t"}});
    rig.poll();
    EXPECT_EQ(ran, QStringList{"second"});
    EXPECT_EQ(rig.sent_types(), (QStringList{"list", "auth"}));
    EXPECT_EQ(rig.changes, std::vector<bool>{true});
}

TEST(NetConnection, CloseDropsThePendingAction) {
    NetRig rig;
    Net& net = rig.make();
    int runs = 0;
    net.when_connected([&] { ++runs; });
    // Closing before the open discards the action, so the later plain connect has nothing left to
    // run.
    rig.close();
    net.connect_to_server();
    rig.open();
    EXPECT_EQ(runs, 0);
}

TEST(NetConnection, AWithdrawnActionNeverRunsAndAStaleWithdrawalTouchesNoNewerOne) {
    NetRig rig;
    Net& net = rig.make();
    QStringList ran;
    const Net::Waiting first = net.when_connected([&] { ran << "first"; });
    net.withdraw(first);
    rig.open();
    EXPECT_TRUE(ran.isEmpty());

    rig.close();
    const Net::Waiting second = net.when_connected([&] { ran << "second"; });
    const Net::Waiting third = net.when_connected([&] { ran << "third"; });
    // The handles must differ, or withdrawing the replaced action would also remove the one that
    // took its place.
    EXPECT_NE(second, third);
    // The replaced one's withdrawal leaves the newer action waiting.
    net.withdraw(second);
    net.withdraw(0);
    rig.open();
    EXPECT_EQ(ran, QStringList{"third"});
    // Withdrawing what has already run does nothing.
    net.withdraw(third);
    EXPECT_EQ(ran, QStringList{"third"});
}

TEST(NetConnection, CloseOutsideARoomClearsItAndRetriesThreeSecondsLater) {
    NetRig rig;
    Net& net = rig.make_connected();
    // The close has to happen outside a room; inside one it would start the reconnect window and
    // keep the room record.
    rig.say({{"t", "left"}});
    rig.poll();
    rig.at(10.0);
    rig.close();
    EXPECT_TRUE(net.room().isEmpty());
    EXPECT_FALSE(net.reconnecting());
    EXPECT_FALSE(net.connected());
    EXPECT_EQ(rig.changes, (std::vector<bool>{true, false}));
    // The retry is due at 10 + 3 = 13 s, so 12.999 is still too early.
    rig.at(12.999);
    EXPECT_EQ(rig.wires.size(), 1u);
    rig.at(13.0);
    EXPECT_EQ(rig.wires.size(), 2u);
}

TEST(NetConnection, NoIdleAttemptsBeforeTheProfileIsDone) {
    NetRig rig;
    Net& net = rig.make();
    // Two minutes pass without set_profile_done. That flag holds back only the idle attempts; the
    // explicit connect below still goes through.
    for (double t = 0; t <= 120; t += 0.5)
        rig.at(t);
    EXPECT_TRUE(rig.wires.empty());
    net.connect_to_server();
    EXPECT_EQ(rig.wires.size(), 1u);
}

TEST(NetConnection, IdleAttemptsThatCannotStartSpaceFiveThenFifteenSeconds) {
    NetRig rig;
    Net& net = rig.make();
    net.set_profile_done(true);
    rig.sockets_can_start = false;
    std::vector<double> attempts;
    // Half-second steps are exact in binary, so the clock lands on each due time. The loop runs to
    // 100 s, past the last expected attempt at 60.
    for (int step = 0; step <= 200; ++step) {
        const size_t before = rig.wires.size();
        rig.at(step * 0.5);
        if (rig.wires.size() != before) attempts.push_back(step * 0.5);
    }
    ASSERT_GE(attempts.size(), 8u);
    // Six attempts come 5 s apart, up to 30; then the gap grows to 15 s, giving 45 and 60.
    const std::vector<double> expected{5, 10, 15, 20, 25, 30, 45, 60};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(attempts[i], expected[i], 1e-6) << i;
    // Each attempt that cannot start reports one false, although no connection existed before it.
    EXPECT_EQ(rig.changes.size(), attempts.size());
    for (bool ok : rig.changes)
        EXPECT_FALSE(ok);
}

TEST(NetConnection, ASuccessfulOpenResetsTheIdleCount) {
    NetRig rig;
    Net& net = rig.make();
    net.set_profile_done(true);
    rig.sockets_can_start = false;
    // Six failures use up the short gaps, so the seventh attempt is due at 30 + 15 = 45.
    for (double t : {5.0, 10.0, 15.0, 20.0, 25.0, 30.0})
        rig.at(t);
    ASSERT_EQ(rig.wires.size(), 6u);
    rig.sockets_can_start = true;
    rig.at(45.0);
    ASSERT_EQ(rig.wires.size(), 7u);
    rig.open();
    rig.close(); // next attempt 3 s after the close
    rig.sockets_can_start = false;
    rig.at(48.0);
    ASSERT_EQ(rig.wires.size(), 8u);
    rig.at(52.9);
    EXPECT_EQ(rig.wires.size(), 8u);
    // The attempt at 48 failed to start. Without the reset by the successful open, the next would
    // wait 15 s, until 63.
    rig.at(53.0); // 5 s again: the count started over
    EXPECT_EQ(rig.wires.size(), 9u);
}

TEST(NetConnection, VoiceFramesNeedMoreThanEightBytes) {
    NetRig rig;
    rig.make_connected();
    // The first eight bytes are the speaker's id. This frame holds nothing after them and is
    // dropped, while the ten-byte one yields two bytes of audio.
    rig.wire().incoming.push_back({true, QByteArray("p2abcdef")});
    rig.wire().incoming.push_back({true, QByteArray("p2abcdef\x01\x02", 10)});
    rig.poll();
    ASSERT_EQ(rig.voices.size(), 1u);
    EXPECT_EQ(rig.voices[0].first, "p2abcdef");
    EXPECT_EQ(rig.voices[0].second, QByteArray("\x01\x02", 2));
}

TEST(NetConnection, SendVoiceOnlyWhileOpen) {
    NetRig rig;
    Net& net = rig.make();
    // Sent once with no socket and once while connecting. Both are dropped, not queued: after the
    // open only the third call's frame is on the wire.
    net.send_voice("abc");
    net.connect_to_server();
    net.send_voice("abc");
    EXPECT_TRUE(rig.wire().sent_binary.empty());
    rig.open();
    net.send_voice("abc");
    EXPECT_EQ(rig.wire().sent_binary, std::vector<QByteArray>{"abc"});
}

TEST(NetConnection, PingsEveryTwentySecondsWhileOpen) {
    NetRig rig;
    rig.make_connected();
    // Forgets what connecting sent, so that the lists below hold pings alone.
    rig.wire().sent_text.clear();
    rig.at(19.9);
    EXPECT_TRUE(rig.sent_types().isEmpty());
    rig.at(20.0);
    rig.at(39.9);
    rig.at(40.0);
    EXPECT_EQ(rig.sent_types(), (QStringList{"ping", "ping"}));
}

TEST(NetConnection, BadFramesAreDroppedAndTheConnectionStays) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.messages.clear();
    // Text that is not JSON and JSON that is not an object never reach the message signal. An
    // object of unknown type is passed on, and so is one without "t", whose type reads as empty.
    // Four frames thus give two messages.
    rig.say_raw("not json");
    rig.say_raw("[1,2]");
    rig.say({{"t", "mystery"}});
    rig.say({{"x", 1}});
    rig.poll();
    EXPECT_EQ(rig.message_types(), (QStringList{"mystery", ""}));
    EXPECT_TRUE(net.connected());
}

TEST(NetConnection, ReconnectWindowTimingAndGivingUp) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say(room_msg("day"));
    rig.poll();
    rig.at(100.0);
    // Dropping while in a room opens a 55 s window, here from 100 to 155.
    rig.close();
    EXPECT_TRUE(net.reconnecting());
    EXPECT_FALSE(net.room().isEmpty()); // the record stays while reconnecting
    rig.sockets_can_start = false;
    std::vector<double> attempts;
    // Steps 200 to 320 cover 100 s to 160 s, a little past the window's end. The loop stops as
    // soon as Net gives up, which leaves the clock at that moment.
    for (int step = 200; step <= 320; ++step) {
        const size_t before = rig.wires.size();
        rig.at(step * 0.5);
        if (rig.wires.size() != before) attempts.push_back(step * 0.5);
        if (!net.reconnecting()) break;
    }
    // The first attempt comes 1 s after the close and the rest 2 s apart: (153 - 101) / 2 + 1 =
    // 27. The next would fall on 155, where the window ends instead.
    ASSERT_EQ(attempts.size(), 27u); // 101, 103, ..., 153
    EXPECT_NEAR(attempts.front(), 101.0, 1e-6);
    EXPECT_NEAR(attempts[1], 103.0, 1e-6);
    EXPECT_NEAR(attempts.back(), 153.0, 1e-6);
    EXPECT_FALSE(net.reconnecting());
    EXPECT_NEAR(rig.clock->t, 155.0, 1e-6);
    EXPECT_TRUE(net.room().isEmpty());
    ASSERT_FALSE(rig.messages.empty());
    // No server is connected at this point: Net raises this "left" itself, and "lost" marks it as
    // such.
    EXPECT_EQ(Msg::type(rig.messages.back()), "left");
    EXPECT_TRUE(Msg::flag(rig.messages.back(), u"lost"));
    // Closing raised one false; the attempts that could not start raised theirs; giving up none.
    EXPECT_EQ(rig.changes.size(), 2u + attempts.size());
}

TEST(NetConnection, TheWindowNeverCutsAnAttemptShort) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say(room_msg("night"));
    rig.poll();
    rig.close(); // at t=0: window until 55
    rig.at(53.0);
    const size_t count = rig.wires.size();
    // The window ended at 55, but a pending attempt holds off both giving up and starting another
    // socket.
    rig.at(60.0); // the attempt from 53 is still connecting
    EXPECT_TRUE(net.reconnecting());
    EXPECT_EQ(rig.wires.size(), count);
    rig.close(); // that attempt fails after the window: give up on the next poll
    rig.poll();
    EXPECT_FALSE(net.reconnecting());
    EXPECT_EQ(Msg::type(rig.messages.back()), "left");
}

TEST(NetConnection, ResumingAfterADropSendsAuthThenResume) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say(room_msg("day"));
    rig.poll();
    rig.close();
    rig.at(1.0);
    rig.open();
    EXPECT_TRUE(net.connected());
    // An open socket is not yet a resumed session; reconnecting lasts until a welcome with
    // "resumed" arrives.
    EXPECT_TRUE(net.reconnecting());
    // The new connection first gets a fresh id and token. The resume must still carry tok-1 from
    // the dropped session, so this welcome must not replace that token before the resume is sent.
    rig.say({{"t", "welcome"}, {"id", "p9abcdef"}, {"token", "tok-2"}});
    rig.poll();
    const auto sent = rig.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Msg::type(sent[0]), "auth");
    EXPECT_EQ(Msg::type(sent[1]), "resume");
    EXPECT_EQ(Msg::str(sent[1], u"token"), "tok-1");
    rig.say({{"t", "welcome"}, {"id", "p1abcdef"}, {"token", "tok-1"}, {"resumed", true}});
    rig.poll();
    EXPECT_FALSE(net.reconnecting());
    EXPECT_EQ(net.my_id(), "p1abcdef");
}

TEST(NetConnection, LeaveRoomWithoutAConnectionGivesUpAtOnce) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.say(room_msg("lobby"));
    rig.poll();
    rig.close();
    // Cleared so that the checks below see only what leave_room itself causes.
    rig.changes.clear();
    rig.messages.clear();
    // With no socket there is no server to answer, so the "left" is raised within the call,
    // without a poll.
    net.leave_room();
    EXPECT_FALSE(net.reconnecting());
    EXPECT_TRUE(net.room().isEmpty());
    EXPECT_EQ(rig.message_types(), QStringList{"left"});
    EXPECT_TRUE(Msg::flag(rig.messages[0], u"lost"));
    EXPECT_TRUE(rig.changes.empty());
}

TEST(NetConnection, LeaveRoomWhileConnectedSendsLeave) {
    NetRig rig;
    Net& net = rig.make_connected();
    rig.wire().sent_text.clear();
    // While connected only the request goes out. The client raises no "left" of its own and waits
    // for the server's.
    net.leave_room();
    EXPECT_EQ(rig.sent_types(), QStringList{"leave"});
    EXPECT_TRUE(rig.messages.empty() || Msg::type(rig.messages.back()) != "left");
}

TEST(NetConnection, SendMergesTheProfileIntoRoomRequestsOnly) {
    NetRig rig;
    Net& net = rig.make_connected();
    net.set_player_name("Layla");
    net.set_gender("f");
    net.set_country("JO");
    net.set_avatar(7);
    rig.wire().sent_text.clear();
    // The caller's own "name" is overwritten by the profile's, while "code" is kept.
    net.send({{"t", "join"}, {"code", "WXYZ"}, {"name", "spoofed"}});
    net.send({{"t", "quick"}});
    net.send({{"t", "create"}, {"isPublic", true}});
    net.send({{"t", "vote"}, {"target", QJsonValue::Null}});
    const auto sent = rig.sent();
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Msg::str(sent[i], u"name"), "Layla");
        EXPECT_EQ(Msg::str(sent[i], u"lang"), "en");
        EXPECT_EQ(Msg::str(sent[i], u"gender"), "f");
        EXPECT_EQ(Msg::str(sent[i], u"country"), "JO");
        EXPECT_EQ(Msg::integer(sent[i], u"avatar"), 7);
    }
    EXPECT_EQ(Msg::str(sent[0], u"code"), "WXYZ");
    EXPECT_FALSE(sent[3].contains("name"));
    EXPECT_TRUE(sent[3].value("target").isNull());
    // The exact bytes show that a null value is written out, not omitted, and that no profile
    // field was added.
    EXPECT_EQ(rig.wire().sent_text[3], QByteArray(R"({"t":"vote","target":null})"));
}

TEST(NetConnection, SendIsDroppedWhileNotOpen) {
    NetRig rig;
    Net& net = rig.make();
    net.connect_to_server();
    // Dropped, not held back: nothing goes out once the socket opens.
    net.send({{"t", "list"}});
    rig.open();
    EXPECT_TRUE(rig.sent_types().isEmpty());
}

// A server address for the --server argument, and whether an attempt to reach it may start.
struct UrlCase {
    const char* url;
    bool starts;
};

class NetTransport : public testing::TestWithParam<UrlCase> {};

TEST_P(NetTransport, SecretTravelsOnlyOverWssOrToThisMachine) {
    NetRig rig;
    Net& net = rig.make({QStringLiteral("--server=") + GetParam().url});
    net.connect_to_server();
    if (GetParam().starts) {
        ASSERT_EQ(rig.wires.size(), 1u);
        EXPECT_EQ(rig.wire().url.toString(), GetParam().url);
        // No change is reported yet, because the attempt is still pending. A refused address
        // reports its false within connect_to_server.
        EXPECT_TRUE(rig.changes.empty());
    } else {
        // Refused before any socket opens: an attempt that cannot start.
        EXPECT_TRUE(rig.wires.empty() || rig.wire().url.isEmpty());
        EXPECT_EQ(rig.changes, std::vector<bool>{false});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Urls, NetTransport,
    testing::Values(UrlCase{"wss://play.example.com/ws", true}, UrlCase{"ws://127.0.0.1:7700/ws", true},
                    UrlCase{"ws://127.3.4.5/ws", true}, UrlCase{"ws://localhost:7700/ws", true},
                    UrlCase{"ws://[::1]:7700/ws", true}, UrlCase{"ws://play.example.com/ws", false},
                    UrlCase{"ws://192.168.1.20:7700/ws", false}, UrlCase{"http://127.0.0.1:7700/ws", false},
                    UrlCase{"garbage", false}));

TEST(FrameClockTest, EachStepTicksWithTheTimeSinceTheLast) {
    FakeClock clock;
    FrameClock frames(clock);
    std::vector<std::pair<double, double>> ticks;
    QObject::connect(&frames, &FrameClock::tick,
                     [&](double now, double delta) { ticks.emplace_back(now, delta); });
    clock.t = 1.0;
    // The first step has no earlier one to measure from, so its delta is 0 even though the clock
    // reads 1.0.
    frames.step();
    clock.t = 1.25;
    frames.step();
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], (std::pair{1.0, 0.0}));
    EXPECT_EQ(ticks[1], (std::pair{1.25, 0.25}));
    EXPECT_EQ(&FrameClock::instance(), &frames);
}

TEST(NetConnection, AHandlerThatReconnectsMidPollIsSafe) {
    NetRig rig;
    Net& net = rig.make_connected();
    QObject::connect(&net, &Net::message, [&](const QJsonObject& m) {
        // The handler runs directly inside poll, so the socket being read is replaced while the
        // "chat" frame is still queued on it.
        if (Msg::type(m) == "error") net.connect_to_server();
    });
    rig.say({{"t", "error"}, {"code", "x"}});
    rig.say({{"t", "chat"}});
    rig.poll();
    EXPECT_EQ(rig.message_types().back(), "error"); // the rest of the old socket is never read
    EXPECT_EQ(rig.wires.size(), 2u);
    EXPECT_FALSE(net.connected());
}

} // namespace
