/*
 * Checks the protocol's lists of message types and error codes: no entry appears twice, and the
 * lookups accept exact names only.
 */
#include "gloamtide/protocol.h"

#include <gtest/gtest.h>

#include <set>

TEST(Protocol, TypeListsHaveNoDuplicates) {
    // A set drops repeated names, so it is smaller than its list if one occurs twice.
    std::set<std::string_view> client(gt::msg::FROM_CLIENT.begin(), gt::msg::FROM_CLIENT.end());
    std::set<std::string_view> server(gt::msg::FROM_SERVER.begin(), gt::msg::FROM_SERVER.end());
    EXPECT_EQ(client.size(), gt::msg::FROM_CLIENT.size());
    EXPECT_EQ(server.size(), gt::msg::FROM_SERVER.size());
}

TEST(Protocol, DirectionOfTypes) {
    EXPECT_TRUE(gt::msg::is_client_type("auth"));
    EXPECT_FALSE(gt::msg::is_client_type("welcome"));
    EXPECT_TRUE(gt::msg::is_server_type("welcome"));
    // The two lists are checked separately: being known in one direction does not make a type
    // valid in the other.
    EXPECT_FALSE(gt::msg::is_server_type("auth"));
    // Some names travel both ways with different fields.
    for (auto both : {"chat", "react", "friends", "search", "invite", "leaderboard", "history", "game_story", "watch"}) {
        EXPECT_TRUE(gt::msg::is_client_type(both)) << both;
        EXPECT_TRUE(gt::msg::is_server_type(both)) << both;
    }
    EXPECT_FALSE(gt::msg::is_client_type(""));
    // Matching is case-sensitive.
    EXPECT_FALSE(gt::msg::is_client_type("Auth"));
}

TEST(Protocol, ErrorCodes) {
    std::set<std::string_view> codes(gt::err::ALL.begin(), gt::err::ALL.end());
    EXPECT_EQ(codes.size(), gt::err::ALL.size());
    // Adding or removing a code means changing this count too.
    EXPECT_EQ(codes.size(), 30u);
    EXPECT_TRUE(gt::err::is_known(gt::err::ROOM_FULL));
    EXPECT_TRUE(gt::err::is_known("not_unlocked"));
    // Codes are listed without an "err_" prefix.
    EXPECT_FALSE(gt::err::is_known("err_room_full"));
}
