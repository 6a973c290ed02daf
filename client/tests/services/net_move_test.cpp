/*
 * Feeds a Net moved messages over fake sockets and checks where it connects and what it sends
 * next. A usable move abandons the current wire, opens one to the given address, and after that
 * server's welcome sends auth and then a join or a watch. The tests also pin the ways out: a drop
 * while seated, leaving, a refused address or code, too many moves, and a server that can't be
 * reached.
 */
#include "net_rig.h"

#include <gtest/gtest.h>

namespace {

const QString HOME = QStringLiteral("ws://127.0.0.1:9001/ws");
const QString OTHER = QStringLiteral("ws://127.0.0.1:9002/ws");

QJsonObject moved(const QString& url, const QString& code = QStringLiteral("WXYZ")) {
    return {{"t", "moved"}, {"url", url}, {"code", code}};
}

} // namespace

TEST(NetMove, AMoveSignsInOnTheOtherServerAndJoinsTheRoomWithoutResumingTheOldSeat) {
    NetRig rig;
    Net& net = rig.make_connected({QStringLiteral("--server=") + HOME});
    rig.say(room_msg("lobby"));
    rig.poll();
    FakeWire& first = rig.wire();
    rig.say(moved(OTHER));
    rig.poll();
    ASSERT_EQ(rig.wires.size(), 2u);
    EXPECT_TRUE(first.abandoned);
    EXPECT_EQ(rig.wire().url, QUrl(OTHER));
    EXPECT_TRUE(net.room().isEmpty());
    rig.open();
    rig.say({{"t", "welcome"}, {"id", "p2abcdef"}, {"token", "tok-2"}});
    rig.poll();
    // A room was held before the move, yet no resume goes out: its seat belongs to the first
    // server.
    EXPECT_EQ(rig.sent_types(), (QStringList{"auth", "join"}));
    EXPECT_EQ(Msg::str(rig.sent().back(), u"code"), "WXYZ");

    // Seated there, a drop reconnects to that server; leaving the room there and losing the connection
    // brings the player back to the first one.
    rig.say(room_msg("lobby"));
    rig.poll();
    rig.close();
    rig.at(1.0);
    EXPECT_EQ(rig.wire().url, QUrl(OTHER));
    rig.open();
    rig.say({{"t", "welcome"}, {"id", "p2abcdef"}, {"token", "tok-2"}, {"resumed", true}});
    rig.say({{"t", "left"}});
    rig.poll();
    rig.close();
    rig.at(10.0);
    EXPECT_EQ(rig.wire().url, QUrl(HOME));
}

// When a move names both a friend and a code, the watch message carries the friend alone; the code
// serves when there is no friend.
TEST(NetMove, AMoveToWatchWatchesThereTheFriendOrTheCode) {
    struct Case {
        QJsonObject move;
        QJsonObject then;
    };
    const Case cases[] = {
        {{{"t", "moved"}, {"url", OTHER}, {"code", "WXYZ"}, {"watch", true}, {"friend", "acc-sara"}},
         {{"t", "watch"}, {"friend", "acc-sara"}}},
        {{{"t", "moved"}, {"url", OTHER}, {"code", "WXYZ"}, {"watch", true}}, {{"t", "watch"}, {"code", "WXYZ"}}},
    };
    for (const Case& c : cases) {
        NetRig rig;
        rig.make_connected({QStringLiteral("--server=") + HOME});
        rig.say(c.move);
        rig.poll();
        rig.open();
        rig.say({{"t", "welcome"}, {"id", "p2abcdef"}, {"token", "tok-2"}});
        rig.poll();
        ASSERT_EQ(rig.sent_types(), (QStringList{"auth", "watch"}));
        EXPECT_EQ(rig.sent().back(), c.then);
    }
}

// A usable move needs an address Net accepts and a room code that is neither empty nor far too
// long, as the 40 letters are. Otherwise the current connection is left as it was.
TEST(NetMove, UnusableMovesAreIgnored) {
    const QString cases[][2] = {
        {QStringLiteral("ws://play.example.org/ws"), QStringLiteral("WXYZ")}, // the secret would go in the clear
        {QStringLiteral("not a url at all"), QStringLiteral("WXYZ")},
        {OTHER, QString()},
        {OTHER, QString(40, QLatin1Char('A'))},
    };
    for (const auto& [url, code] : cases) {
        NetRig rig;
        rig.make_connected({QStringLiteral("--server=") + HOME});
        rig.say(moved(url, code));
        rig.poll();
        EXPECT_EQ(rig.wires.size(), 1u) << url.toStdString() << " " << code.toStdString();
        EXPECT_FALSE(rig.wire().abandoned);
    }
}

TEST(NetMove, ServersSendingThePlayerRoundInCirclesAreFollowedOnlySoOften) {
    NetRig rig;
    rig.make_connected({QStringLiteral("--server=") + HOME});
    // Uses up the whole allowance. The target alternates, so each move leads to a server other
    // than the current one, and each gets its welcome before the next.
    for (int i = 0; i < Net::MOVES_PER_WINDOW; ++i) {
        rig.say(moved(i % 2 == 0 ? OTHER : HOME));
        rig.poll();
        rig.open();
        rig.say({{"t", "welcome"}, {"id", "p2abcdef"}, {"token", "tok-2"}});
        rig.poll();
    }
    const std::size_t sockets = rig.wires.size();
    rig.messages.clear();
    rig.say(moved(OTHER));
    rig.poll();
    // Past the limit no socket is made, and the room_not_found error is raised before the moved
    // message itself.
    EXPECT_EQ(rig.wires.size(), sockets);
    EXPECT_EQ(rig.message_types(), (QStringList{"error", "moved"}));
    EXPECT_EQ(Msg::str(rig.messages.front(), u"code"), "room_not_found");

    // A new window follows again.
    rig.at(Net::MOVE_WINDOW + 1.0);
    rig.say(moved(OTHER));
    rig.poll();
    EXPECT_EQ(rig.wires.size(), sockets + 1);
}

TEST(NetMove, AnUnreachableServerSendsThePlayerHomeAndTheJoinFails) {
    NetRig rig;
    rig.make_connected({QStringLiteral("--server=") + HOME});
    rig.say(moved(OTHER));
    rig.poll();
    // The new wire closes without having opened, which fails the join at once. The pending code is
    // dropped with it, so after the return home the welcome brings auth and no join.
    rig.close(1006);
    EXPECT_EQ(Msg::type(rig.messages.back()), "error");
    EXPECT_EQ(Msg::str(rig.messages.back(), u"code"), "room_not_found");
    rig.at(10.0);
    EXPECT_EQ(rig.wire().url, QUrl(HOME));
    rig.open();
    rig.say({{"t", "welcome"}, {"id", "p3abcdef"}, {"token", "tok-3"}});
    rig.poll();
    EXPECT_EQ(rig.sent_types(), (QStringList{"auth"}));
}
