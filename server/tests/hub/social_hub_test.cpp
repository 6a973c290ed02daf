/*
 * Lets signed-in players act on each other through the hub and checks what each side is told:
 * friend requests, presence, blocks, search results and room notices. Requests go in as JSON text,
 * and settle or tick_past_gap gives the hub its turn before the answers are read from the fake
 * connections. Friend lists are pushed with a gap between them, so a change that follows closely
 * on another shows up after tick_past_gap. The fake game supplies the rooms, and the storage is
 * read where a refusal must leave things unchanged.
 */
#include "hub_fixture.h"

#include <optional>

namespace {
using namespace hub_test;

using SocialHubTest = HubTest;

TEST_F(SocialHubTest, RequestReachesTheOtherAndAcceptingMakesFriends) {
    auto [sara, omar] = sara_and_omar();
    // The first raw string ends just after the opening quote of the value and the second begins
    // with the closing one, so the account id lands between them.
    say(1, R"({"t":"friend_request","to":")" + account_of(2) + R"("})");
    settle();
    auto requests = of_type(*omar, "friend_req");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at("from").at("name").as_string(), "Sara");
    // One request is seen from two sides: outgoing for the sender, incoming for the receiver.
    EXPECT_EQ(entry_for(latest_friends(*sara), account_of(2))->at("status").as_string(), "outgoing");
    EXPECT_EQ(entry_for(latest_friends(*omar), account_of(1))->at("status").as_string(), "incoming");

    // Asking back counts as accepting.
    say(2, R"({"t":"friend_request","to":")" + account_of(1) + R"("})");
    settle();
    // Sara's list was pushed moments ago for the outgoing request, so the one that shows the
    // friendship has to wait for the gap.
    tick_past_gap();
    auto omar_seen = entry_for(latest_friends(*sara), account_of(2));
    ASSERT_TRUE(omar_seen);
    EXPECT_EQ(omar_seen->at("status").as_string(), "friend");
    EXPECT_EQ(omar_seen->at("state").as_string(), "available");
    EXPECT_TRUE(omar_seen->at("online").as_bool());
    EXPECT_EQ(omar_seen->at("country").as_string(), "de");
    EXPECT_EQ(omar_seen->at("level").as_int64(), 1);
    // Omar's request was taken as his answer, so Sara must not be asked in turn. The count covers
    // all messages she has received so far.
    EXPECT_EQ(of_type(*sara, "friend_req").size(), 0u);
}

TEST_F(SocialHubTest, AcceptingOnesOwnRequestIsRefusedAndChangesNothing) {
    auto [sara, omar] = sara_and_omar();
    say(1, R"({"t":"friend_request","to":")" + account_of(2) + R"("})");
    settle();
    // Sara sent the request, so there is none from Omar for her to accept. If a pending relation
    // in either direction were enough, she could make him a friend without his answer.
    say(1, R"({"t":"friend_respond","from":")" + account_of(2) + R"(","accept":true})");
    settle();
    EXPECT_EQ(sara->last().at("code").as_string(), "bad_value");
    // Each account has its own view of the relation, so both are checked; a change to one alone
    // would leave them in disagreement.
    EXPECT_EQ(storage_->relation(account_of(1), account_of(2)), gt::storage::Relation::outgoing);
    EXPECT_EQ(storage_->relation(account_of(2), account_of(1)), gt::storage::Relation::incoming);
}

TEST_F(SocialHubTest, PresenceFollowsRoomsAndPrivacy) {
    auto [sara, omar] = sara_and_omar();
    befriend();
    const std::string omar_player = id_of(*omar);

    // The privacy text starts with a comma because it is placed right after the message type. A
    // case that leaves out watch expects false.
    struct Case {
        gt::game::RoomInfo room;
        std::string privacy;
        std::string state, join;
        bool online;
        bool watch = false; // a game under way, where friends may join
    };
    // Omar's own room gives "direct". In a room hosted by someone1 it is "host", or "direct" when
    // the flag after the host is set. Refusing joins turns the answer into "ask", even for his own
    // room, and hiding the online state gives "offline" with an empty join although he is in a
    // room. A game under way sets watch where the join is "direct", not where it is "ask".
    const Case cases[] = {
        {{"ABCD", omar_player, false, {}},
         R"(,"show_online":true,"allow_join":true)",
         "playing",
         "direct",
         true},
        {{"ABCD", "someone1", false, {}},
         R"(,"show_online":true,"allow_join":true)",
         "playing",
         "host",
         true},
        {{"ABCD", "someone1", true, {}},
         R"(,"show_online":true,"allow_join":true)",
         "playing",
         "direct",
         true},
        {{"ABCD", omar_player, false, {}},
         R"(,"show_online":true,"allow_join":false)",
         "playing",
         "ask",
         true},
        {{"ABCD", omar_player, false, {}}, R"(,"show_online":false,"allow_join":true)", "offline", "", false},
        {{}, R"(,"show_online":true,"allow_join":true)", "available", "", true},
        {{"ABCD", "someone1", true, {}, true}, R"(,"show_online":true,"allow_join":true)", "playing", "direct", true,
         true},
        {{"ABCD", "someone1", true, {}, true}, R"(,"show_online":true,"allow_join":false)", "playing", "ask", true,
         false},
        {{"ABCD", "someone1", true, {}, true}, R"(,"show_online":false,"allow_join":true)", "offline", "", false,
         false},
    };
    // Each case sets the room and both switches, so nothing is left over from the case before it.
    for (const auto& c : cases) {
        game_->rooms[omar_player] = c.room;
        say(2, R"({"t":"privacy")" + c.privacy + "}");
        // The room is changed in the fake game without a message to the hub, so the hub gets time
        // to look it up and to push a new list.
        tick_past_gap();
        auto seen = entry_for(latest_friends(*sara), account_of(2));
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->at("state").as_string(), c.state) << c.privacy << " " << c.room.host;
        EXPECT_EQ(seen->at("join").as_string(), c.join) << c.privacy << " " << c.room.host;
        EXPECT_EQ(seen->at("online").as_bool(), c.online);
        EXPECT_EQ(seen->at("watch").as_bool(), c.watch) << c.privacy << " " << c.room.in_game;
    }
    hub_->closed(2);
    settle();
    tick_past_gap();
    EXPECT_EQ(entry_for(latest_friends(*sara), account_of(2))->at("state").as_string(), "offline");
}

TEST_F(SocialHubTest, SigningInToAnotherAccountOnTheConnectionSignsTheFirstOut) {
    auto [sara, omar] = sara_and_omar();
    befriend();
    tick_past_gap();
    // Omar has to be seen online first, or the offline state below would not show a change.
    ASSERT_TRUE(entry_for(latest_friends(*sara), account_of(2))->at("online").as_bool());

    sign_in_as(2, 3, "Lina"); // the same connection, another account
    tick_past_gap();
    auto seen = entry_for(latest_friends(*sara), account_of(2));
    EXPECT_EQ(seen->at("state").as_string(), "offline");
    EXPECT_FALSE(seen->at("online").as_bool());
    // Sara and Lina remain. If Omar's sign-in were still counted after the switch, this would be
    // 3.
    EXPECT_EQ(metrics_.signed_in.load(), 2);
    EXPECT_FALSE(omar->closed);

    // The first account is free to come back anywhere, and is seen again.
    connect(4);
    sign_in_as(4, 2, "Omar");
    tick_past_gap();
    EXPECT_TRUE(entry_for(latest_friends(*sara), account_of(2))->at("online").as_bool());
    EXPECT_FALSE(omar->closed); // it holds another account: nothing to take over
}

TEST_F(SocialHubTest, EachTickLooksAtAShareOfTheConnectionsAndEveryOneWithinThePollTime) {
    constexpr int PLAYERS = 200;
    for (int i = 1; i <= PLAYERS; ++i) {
        // No two connections share an address: player 150 gives the parts 1 and 50, player 200
        // gives 2 and 0.
        connect(i, "10.0." + std::to_string(i / 100) + "." + std::to_string(i % 100));
        sign_in_as(i, i, "P" + std::to_string(i));
    }
    hub_->tick();
    // Forgets the looks recorded so far, so that the loop starts counting from nothing.
    game_->looked_at.clear();
    int most_in_a_tick = 0;
    // Steps of 50 ms up to 1000 ms make 20 ticks. An even share of 200 players is 10 per tick, and
    // the test allows anything under 50, so it leaves room for uneven shares but not for a look at
    // everyone at once.
    for (std::int64_t waited = 0; waited < 1000; waited += 50) {
        // looked_at adds up looks per player over time, so the work of one tick is the difference
        // between the sums after and before it.
        int before = 0;
        for (const auto& [player, times] : game_->looked_at)
            before += times;
        now_ += 50;
        hub_->tick();
        settle();
        int after = 0;
        for (const auto& [player, times] : game_->looked_at)
            after += times;
        most_in_a_tick = std::max(most_in_a_tick, after - before);
    }
    EXPECT_LT(most_in_a_tick, PLAYERS / 4);
    // The size counts different players, so looking twice at one cannot make up for missing
    // another.
    EXPECT_EQ(game_->looked_at.size(), static_cast<std::size_t>(PLAYERS)); // everyone, within one poll time
}

TEST_F(SocialHubTest, ABusyFriendIsCoalescedIntoOnePushPerGap) {
    auto [sara, omar] = sara_and_omar();
    befriend();
    tick_past_gap();
    std::size_t before = of_type(*sara, "friends").size();
    // Moves the clock on so that the gap since Sara's last list is over and the next change need
    // not wait.
    now_ += 1000;
    for (int i = 0; i < 5; ++i) {
        // The values run false, true, false, true, false, so each message is a real change and
        // Omar ends up hidden.
        say(2, std::string(R"({"t":"privacy","show_online":)") + (i % 2 ? "true" : "false") + "}");
        // Settling inside the loop makes the hub deal with the five changes one by one, so joining
        // them into one push is not an effect of them arriving together.
        settle();
    }
    EXPECT_EQ(of_type(*sara, "friends").size(), before + 1); // the first change goes out at once
    tick_past_gap();
    EXPECT_EQ(of_type(*sara, "friends").size(), before + 2); // the rest wait for the gap, as one
    tick_past_gap();
    EXPECT_EQ(of_type(*sara, "friends").size(), before + 2); // nothing new, nothing sent
}

TEST_F(SocialHubTest, BlockingEndsFriendshipAndRefusesContact) {
    auto [sara, omar] = sara_and_omar();
    befriend();
    say(1, R"({"t":"block","id":")" + account_of(2) + R"("})");
    settle();
    tick_past_gap();
    json::object list = latest_friends(*sara);
    // An empty result means there is no entry. The friendship ends on both sides, but it is Sara's
    // list that names Omar as blocked.
    EXPECT_FALSE(entry_for(list, account_of(2)));
    ASSERT_EQ(list.at("blocked").as_array().size(), 1u);
    EXPECT_EQ(list.at("blocked").as_array()[0].at("name").as_string(), "Omar");
    EXPECT_FALSE(entry_for(latest_friends(*omar), account_of(1)));

    say(2, R"({"t":"friend_request","to":")" + account_of(1) + R"("})");
    settle();
    EXPECT_EQ(omar->last().at("code").as_string(), "blocked");
    EXPECT_TRUE(of_type(*sara, "friend_req").empty());

    say(1, R"({"t":"unblock","id":")" + account_of(2) + R"("})");
    settle();
    tick_past_gap();
    EXPECT_TRUE(latest_friends(*sara).at("blocked").as_array().empty());
}

TEST_F(SocialHubTest, SearchByPrefixOrCodeLeavesOutSelfAndBlocked) {
    auto sara = connect(1);
    sign_in_as(1, 1, "Sara");
    connect(2);
    sign_in_as(2, 2, "Samir");
    connect(3);
    sign_in_as(3, 3, "sami");
    connect(4);
    sign_in_as(4, 4, "Omar");
    // Reads the last message on Sara's connection, so it has to be called before anything else is
    // sent to her; a message without results makes at() throw.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& r : sara->last().at("results").as_array())
            out.emplace_back(r.at("name").as_string());
        return out;
    };
    say(1, R"({"t":"search","q":"  SA "})");
    settle();
    // The spaces are dropped and case is ignored, both in matching and in order, so "sami" comes
    // before "Samir". Sara matches the prefix too but is left out as the one who asks.
    EXPECT_EQ(names(), (std::vector<std::string>{"sami", "Samir"}));
    // Index 1 is Samir in the order checked above. His tag is read from the result and put after
    // the # to form the code.
    std::int64_t tag = of_type(*sara, "search").back().at("results").as_array()[1].at("tag").as_int64();
    say(1, R"({"t":"search","q":"samir#)" + std::to_string(tag) + R"("})");
    settle();
    EXPECT_EQ(names(), std::vector<std::string>{"Samir"});
    say(1, R"({"t":"block","id":")" + account_of(3) + R"("})");
    settle();
    say(1, R"({"t":"search","q":"sa%"})");
    settle();
    // As a wildcard the text would have matched Samir.
    EXPECT_TRUE(names().empty()); // % is a letter here, not a wildcard
    say(1, R"({"t":"search","q":"sam"})");
    settle();
    // "sami" has the same prefix and is now missing because Sara blocked that account.
    EXPECT_EQ(names(), std::vector<std::string>{"Samir"});
    // Without its spaces this is a single letter, which is refused, while the two letters of "SA"
    // were accepted.
    say(1, R"({"t":"search","q":" s "})");
    settle();
    EXPECT_EQ(sara->last().at("code").as_string(), "bad_value");
}

TEST_F(SocialHubTest, EnteringARoomWithABlockedPlayerSaysSo) {
    auto [sara, omar] = sara_and_omar();
    say(1, R"({"t":"block","id":")" + account_of(2) + R"("})");
    settle();
    // Lists both accounts as being in the room, so the hub can match them against Sara's blocks.
    // No message announces the room; it is noticed on a tick.
    game_->rooms[id_of(*sara)] = {"ABCD", id_of(*omar), false, {account_of(1), account_of(2)}};
    tick_past_gap();
    auto notices = of_type(*sara, "blocked_here");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].at("names").as_array()[0].as_string(), "Omar");
    tick_past_gap();
    EXPECT_EQ(of_type(*sara, "blocked_here").size(), 1u); // said once per entry
    // Omar is in the same room, but he is the blocked one and must not learn of it.
    EXPECT_TRUE(of_type(*omar, "blocked_here").empty());
}

TEST_F(SocialHubTest, RefusalsForMalformedAndUnknownTargets) {
    auto sara = connect(1);
    sign_in_as(1, 1, "Sara");
    // The targets are of three kinds: text that is no account id, account 9, which never signed in
    // here, and Sara's own account. All get the same code, so the answer does not tell a malformed
    // id from an unknown one.
    const std::string requests[] = {
        R"({"t":"friend_request","to":"nope"})",
        R"({"t":"friend_request","to":")" + account_of(9) + R"("})",
        R"({"t":"friend_request","to":")" + account_of(1) + R"("})",
        R"({"t":"friend_respond","from":")" + account_of(9) + R"(","accept":true})",
        R"({"t":"report","id":")" + account_of(9) + R"(","reason":"spam"})",
        R"({"t":"friend_remove","id":")" + account_of(9) + R"("})",
        R"({"t":"friend_remove","id":")" + account_of(1) + R"("})",
        R"({"t":"unblock","id":")" + account_of(9) + R"("})",
        R"({"t":"unblock","id":")" + account_of(1) + R"("})",
        R"({"t":"block","id":")" + account_of(1) + R"("})",
    };
    for (const auto& request : requests) {
        say(1, request);
        settle();
        EXPECT_EQ(sara->last().at("code").as_string(), "bad_value") << request;
    }
}

} // namespace

namespace {
using namespace hub_test;

using MalformedAnswerTest = HubTest;

// An answer or a switch that is not a boolean is refused and leaves things as they were.
TEST_F(MalformedAnswerTest, NonBooleanSwitchesAreRefusedAndChangeNothing) {
    auto [sara, omar] = sara_and_omar();
    say(1, R"({"t":"friend_request","to":")" + account_of(2) + R"("})");
    settle();
    // Read loosely, 1 and "yes" would accept the request and null and 0 would decline it. Either
    // way the relation checked below would no longer be incoming.
    for (const char* accept : {R"(1)", R"("yes")", R"(null)", R"(0)"}) {
        say(2, R"({"t":"friend_respond","from":")" + account_of(1) + R"(","accept":)" + accept + "}");
        settle();
        EXPECT_EQ(omar->last().at("code").as_string(), "bad_value") << accept;
    }
    // A missing answer is refused as well and does not count as a no.
    say(2, R"({"t":"friend_respond","from":")" + account_of(1) + R"("})");
    settle();
    EXPECT_EQ(omar->last().at("code").as_string(), "bad_value");
    EXPECT_EQ(storage_->relation(account_of(2), account_of(1)), gt::storage::Relation::incoming);

    // allow_join is valid here, but the 0 beside it has the whole message refused. The stored
    // switch stays true, so a message is not applied in part.
    say(2, R"({"t":"privacy","show_online":0,"allow_join":false})");
    settle();
    EXPECT_EQ(omar->last().at("code").as_string(), "bad_value");
    EXPECT_TRUE(storage_->card(account_of(2))->privacy.allow_join);
}

} // namespace
