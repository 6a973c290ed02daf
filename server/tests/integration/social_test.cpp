/*
 * Runs two signed-in WebSocket clients against a started server and follows friendship, messages,
 * a title, presence and rooms from one player to the other. Each client authenticates and waits
 * for "me" before it does anything else. The clients use separate connections, so a step that
 * depends on the other player first waits for a message showing that the server got that far.
 * Waiting for one type drops the text messages passed over, so the order of the waits matters.
 */
#include "server_fixture.h"

namespace json = boost::json;
using namespace gt::testing;

namespace {

using SocialTest = ServerFixture;

// Returns once the acceptance is sent, not once it is handled, so the caller still has to wait for
// the friendship to show. Waiting for the request first matters: the acceptance travels on another
// connection and could otherwise reach the server before there is a request to accept.
void befriend(WsClient& a, WsClient& b, const std::string& b_account, const std::string& a_account) {
    a.send({{"t", "friend_request"}, {"to", b_account}});
    ASSERT_TRUE(b.wait_for("friend_req"));
    b.send({{"t", "friend_respond"}, {"from", a_account}, {"accept", true}});
}

// Friends, a message, a photo and a worn title, each confirmed, then a restart: all of it is still there.
TEST_F(SocialTest, WhatWasConfirmedSurvivesARestart) {
    {
        auto a = connect();
        a->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
        ASSERT_TRUE(a->wait_for("me"));
        auto b = connect();
        b->send(auth_message(ACCOUNT_B, SECRET_B, "Omar"));
        ASSERT_TRUE(b->wait_for("me"));

        a->send({{"t", "friend_request"}, {"to", ACCOUNT_B}});
        auto request = b->wait_for("friend_req");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->at("from").at("name").as_string(), "Nour");
        b->send({{"t", "friend_respond"}, {"from", ACCOUNT_A}, {"accept", true}});
        a->send({{"t", "friends"}});
        // The list asked for may be built before the server handles the acceptance from the other
        // connection, so lists without the finished friendship are passed over. The loop ends in a
        // failure when no further list arrives within the timeout of one wait.
        for (;;) {
            auto list = a->wait_for("friends");
            ASSERT_TRUE(list);
            const auto& entries = list->at("list").as_array();
            if (!entries.empty() && entries[0].at("status") == "friend") {
                EXPECT_EQ(entries[0].at("state").as_string(), "available");
                break;
            }
        }
        a->send({{"t", "msg_send"}, {"to", ACCOUNT_B}, {"body", "see you tonight"}, {"ref", "r1_1"}});
        auto confirmed = a->wait_for("msg");
        ASSERT_TRUE(confirmed);
        EXPECT_EQ(confirmed->at("ref").as_string(), "r1_1");
        ASSERT_TRUE(b->wait_for("msg"));
        a->send({{"t", "equip"}, {"frame", ""}, {"title", "beginner"}});
        ASSERT_TRUE(a->wait_for("progress"));
    }
    // The block above has ended, so both clients are destroyed and their sockets closed before the
    // server stops.
    stop_server();
    start_server();

    // Only this player returns at first: the friend must still be away for the "offline" check
    // below to hold.
    auto b = connect();
    b->send(auth_message(ACCOUNT_B, SECRET_B, "Omar"));
    ASSERT_TRUE(b->wait_for("me"));
    b->send({{"t", "msg_history"}, {"with", ACCOUNT_A}});
    auto history = b->wait_for("history");
    ASSERT_TRUE(history);
    ASSERT_EQ(history->at("messages").as_array().size(), 1u);
    EXPECT_EQ(history->at("messages").as_array()[0].at("body").as_string(), "see you tonight");
    b->send({{"t", "friends"}});
    auto list = b->wait_for("friends");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->at("list").as_array().size(), 1u);
    EXPECT_EQ(list->at("list").as_array()[0].at("status").as_string(), "friend");
    EXPECT_EQ(list->at("list").as_array()[0].at("state").as_string(), "offline");

    auto a = connect();
    a->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
    auto me = a->wait_for("me");
    ASSERT_TRUE(me);
    EXPECT_EQ(me->at("progress").at("title").as_string(), "beginner");
}

// The real program must tell the social side where players sit: a friend hosting a room shows as
// playing with a direct join, and joining through the friend seats the player in that room.
TEST_F(SocialTest, JoiningAFriendSeatsThePlayerInTheFriendsRoom) {
    auto a = connect();
    a->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
    ASSERT_TRUE(a->wait_for("me"));
    auto b = connect();
    b->send(auth_message(ACCOUNT_B, SECRET_B, "Omar"));
    ASSERT_TRUE(b->wait_for("me"));
    befriend(*a, *b, ACCOUNT_B, ACCOUNT_A);

    a->send({{"t", "create"}, {"isPublic", false}, {"name", "Nour"}});
    auto room = a->wait_for("room");
    ASSERT_TRUE(room);
    const std::string code(room->at("code").as_string());

    // Rooms are looked at for presence about once a second; the change then reaches friends as a push.
    bool playing = false;
    // Lists left over from the friendship may come first with another state, hence up to ten
    // tries. Each try has its own timeout, 3 seconds by default.
    for (int list_no = 0; list_no < 10 && !playing; ++list_no) {
        auto list = b->wait_for("friends");
        ASSERT_TRUE(list);
        const auto& entries = list->at("list").as_array();
        playing = !entries.empty() && entries[0].at("state") == "playing";
        if (playing) {
            EXPECT_EQ(entries[0].at("join").as_string(), "direct");
        }
    }
    ASSERT_TRUE(playing);
    b->send({{"t", "join_friend"}, {"id", ACCOUNT_A}});
    auto joined = b->wait_for("room");
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->at("code").as_string(), code);
    // The host and the player who just joined.
    EXPECT_EQ(joined->at("players").as_array().size(), 2u);
}

} // namespace
