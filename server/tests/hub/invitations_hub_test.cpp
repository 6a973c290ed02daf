/*
 * Drives the hub with JSON frames from three signed-in players and checks who hears what when a
 * friend is invited, asks to join or watches a game. Seats are written straight into the fake
 * game, so a test sets up its room without any join traffic. tell() then sends a frame and lets
 * pending work finish, after which the answers are read from the frames each connection received.
 * Where a friend or host must agree, a second tell() from that player completes the exchange.
 */
#include "hub_fixture.h"

namespace {
using namespace hub_test;

// Sara (1) and Omar (2) are friends; Lina (3) hosts rooms and is nobody's friend.
class InvitationsHubTest : public HubTest {
protected:
    // Connection n signs in as account n, so account_of(n) names the player behind connection n.
    // The sign-ins come before befriend(), since they give both friends their accounts.
    void SetUp() override {
        sara_ = connect(1);
        sign_in_as(1, 1, "Sara");
        omar_ = connect(2);
        sign_in_as(2, 2, "Omar");
        lina_ = connect(3);
        sign_in_as(3, 3, "Lina");
        befriend();
    }
    // Overwrites the player's entry in the fake game; the hub gets no frame about it. The fields
    // are the room code, the host's connection id, whether the room is public and the accounts at
    // its table, left empty here. The host needs a sit() of their own to be seated too.
    void sit(const FakeConnection& who, const FakeConnection& host, bool is_public = false) {
        game_->rooms[id_of(who)] = {"ROOM", id_of(host), is_public, {}};
    }
    // Only allow_join varies; show_online stays true so that the friend still counts as online.
    // The first settle() finishes the change before the tick runs, and the second finishes what
    // the tick started.
    void privacy(std::uint64_t id, bool allow_join) {
        say(id, std::string(R"({"t":"privacy","show_online":true,"allow_join":)") +
                    (allow_join ? "true" : "false") + "}");
        settle();
        hub_->tick();
        settle();
    }
    void tell(std::uint64_t id, const std::string& text) {
        say(id, text);
        settle();
    }
    // Looks at the last frame only, so any other frame after the seating makes it false. The type
    // is compared first because error frames carry a code too.
    bool seated_in_room(const FakeConnection& who) {
        return who.last().at("t") == "room" && who.last().at("code") == "ROOM";
    }
    std::shared_ptr<FakeConnection> sara_, omar_, lina_;
};

TEST_F(InvitationsHubTest, HostInvitesStraightAwayAndTheInviteIsCounted) {
    sit(*sara_, *sara_);
    tell(1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    ASSERT_EQ(omar_->last().at("t").as_string(), "invite");
    EXPECT_EQ(omar_->last().at("code").as_string(), "ROOM");
    EXPECT_EQ(omar_->last().at("from").at("name").as_string(), "Sara");
    EXPECT_EQ(omar_->last().at("from").at("id").as_string(), account_of(1));
    EXPECT_EQ(of_type(*sara_, "progress").back().at("p").at("stats").at("invites").as_int64(), 1);
}

TEST_F(InvitationsHubTest, RepeatedInvitationsAreLimitedAndCountOncePerFriend) {
    sit(*sara_, *sara_);
    game_->rooms_open.insert("ROOM");
    // The clock stands still through all six sends. Three invitations reach Omar and the sixth is
    // answered with not_allowed, while Sara's count stays at one because it counts friends, not
    // sends.
    for (int i = 0; i < 6; ++i)
        tell(1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    EXPECT_EQ(of_type(*omar_, "invite").size(), 3u);
    EXPECT_EQ(sara_->last().at("code").as_string(), "not_allowed");
    auto invites = [&] {
        return of_type(*sara_, "progress").back().at("p").at("stats").at("invites").as_int64();
    };
    EXPECT_EQ(invites(), 1);
    // In another room the invitation goes out again; the friend has counted already.
    game_->rooms[id_of(*sara_)] = {"MORE", id_of(*sara_), false, {}};
    game_->rooms_open.insert("MORE");
    now_ += 60'000;
    tell(1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    EXPECT_EQ(of_type(*omar_, "invite").size(), 4u);
    EXPECT_EQ(invites(), 1);
}

TEST_F(InvitationsHubTest, TheInvitationAchievementCountsFriendsNotRooms) {
    auto record = [&] { return of_type(*sara_, "progress").back().at("p").as_object(); };
    auto invites = [&] { return record().at("stats").at("invites").as_int64(); };
    auto invite = [&](int n) { tell(1, R"({"t":"invite","to":")" + account_of(n) + R"("})"); };
    // One friend asked into five rooms, a minute apart, is one friend invited.
    for (int room = 0; room < 5; ++room) {
        const std::string code = "RM" + std::to_string(room) + "Z";
        game_->rooms[id_of(*sara_)] = {code, id_of(*sara_), false, {}};
        game_->rooms_open.insert(code);
        now_ += 60'000;
        invite(2);
    }
    EXPECT_EQ(of_type(*omar_, "invite").size(), 5u);
    EXPECT_EQ(invites(), 1);
    EXPECT_TRUE(record().at("achievements").as_array().empty());
    // Four friends more make five.
    for (int n = 4; n <= 7; ++n) {
        // SetUp has taken accounts 1 to 3, so these are new players; with Omar they bring the
        // count to 1 + 4 = 5.
        connect(static_cast<std::uint64_t>(n));
        sign_in_as(static_cast<std::uint64_t>(n), n, "Friend");
        // An invitation to someone who is not a friend is refused, so each newcomer must accept
        // the request before invite(n) runs.
        tell(1, R"({"t":"friend_request","to":")" + account_of(n) + R"("})");
        tell(static_cast<std::uint64_t>(n),
             R"({"t":"friend_respond","from":")" + account_of(1) + R"(","accept":true})");
        invite(n);
    }
    EXPECT_EQ(invites(), 5);
    EXPECT_EQ(record().at("achievements").as_array(), json::array{"invite_friends"});
}

TEST_F(InvitationsHubTest, InvitationIntoSomeoneElsesPrivateRoomWaitsForTheHost) {
    sit(*sara_, *lina_);
    sit(*lina_, *lina_);
    tell(1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    EXPECT_EQ(of_type(*sara_, "invite_pending").size(), 1u);
    // Sara is a guest in Lina's private room, so she is told the invitation is pending and Lina is
    // asked, in a frame that names Omar as the one to be invited.
    ASSERT_EQ(lina_->last().at("t").as_string(), "invite_ask");
    EXPECT_EQ(lina_->last().at("to").at("name").as_string(), "Omar");
    EXPECT_TRUE(of_type(*omar_, "invite").empty());

    tell(3, R"({"t":"invite_answer","to":")" + account_of(2) + R"(","accept":false})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "invite_declined");
    // The first answer used up the question, so a late accept cannot revive a declined invitation.
    tell(3, R"({"t":"invite_answer","to":")" + account_of(2) + R"(","accept":true})");
    EXPECT_EQ(lina_->last().at("code").as_string(), "bad_value"); // already answered

    // A refusal by the host does not bar Sara from asking again. Omar's invitation then names
    // Sara, not Lina who approved it.
    tell(1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    tell(3, R"({"t":"invite_answer","to":")" + account_of(2) + R"(","accept":true})");
    ASSERT_EQ(omar_->last().at("t").as_string(), "invite");
    EXPECT_EQ(omar_->last().at("from").at("name").as_string(), "Sara");
}

TEST_F(InvitationsHubTest, InvitationRefusals) {
    tell(1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "not_in_room");
    sit(*sara_, *sara_);
    tell(1, R"({"t":"invite","to":")" + account_of(3) + R"("})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "not_friends");
    // Sara and Lina are still not friends, so getting blocked instead of not_friends shows that
    // the block is reported first.
    tell(3, R"({"t":"block","id":")" + account_of(1) + R"("})");
    tell(1, R"({"t":"invite","to":")" + account_of(3) + R"("})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "blocked");
    hub_->closed(2);
    settle();
    tell(1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "friend_offline");
}

TEST_F(InvitationsHubTest, DirectJoinSeatsThePlayer) {
    sit(*omar_, *omar_);
    hub_->tick();
    settle();
    tell(1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    EXPECT_TRUE(seated_in_room(*sara_));
    // The join_friend frame carries no name, so the one in the frame handed to the game was put
    // there by the hub.
    EXPECT_EQ(game_->handled.back().second.at("name").as_string(), "Sara");
}

TEST_F(InvitationsHubTest, FriendDecidesWhenTheyDoNotAllowJoining) {
    sit(*omar_, *omar_);
    privacy(2, false);
    tell(1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara_->last().at("t").as_string(), "join_requested");
    // False means that Omar was asked as the friend and not as the host, even though he hosts this
    // room himself.
    EXPECT_FALSE(sara_->last().at("host").as_bool());
    ASSERT_EQ(omar_->last().at("t").as_string(), "join_request");
    EXPECT_EQ(omar_->last().at("from").at("name").as_string(), "Sara");
    tell(2, R"({"t":"join_answer","from":")" + account_of(1) + R"(","accept":false})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "join_declined");

    tell(1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    tell(2, R"({"t":"join_answer","from":")" + account_of(1) + R"(","accept":true})");
    EXPECT_TRUE(seated_in_room(*sara_));
}

TEST_F(InvitationsHubTest, HostDecidesOnJoinsIntoTheirPrivateRoom) {
    sit(*omar_, *lina_);
    sit(*lina_, *lina_);
    hub_->tick();
    settle();
    tell(1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    // True tells Sara that the host decides. Lina's frame names Omar in via, as the friend Sara
    // would join through, and is answered with host_answer instead of join_answer.
    EXPECT_TRUE(sara_->last().at("host").as_bool());
    ASSERT_EQ(lina_->last().at("t").as_string(), "join_ask_host");
    EXPECT_EQ(lina_->last().at("via").as_string(), "Omar");
    tell(3, R"({"t":"host_answer","from":")" + account_of(1) + R"(","accept":true})");
    EXPECT_TRUE(seated_in_room(*sara_));
}

TEST_F(InvitationsHubTest, JoinRefusals) {
    tell(1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "friend_unavailable");
    tell(1, R"({"t":"join_friend","id":")" + account_of(3) + R"("})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "not_friends");
    sit(*omar_, *lina_); // the host has gone
    hub_->closed(3);
    hub_->tick();
    settle();
    tell(1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "need_host");
    // Omar still sits in the room without its host, yet hiding his presence turns need_host into
    // friend_offline, so the answer no longer gives away that he is playing.
    say(2, R"({"t":"privacy","show_online":false,"allow_join":true})");
    settle();
    tell(1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "friend_offline");
}

} // namespace

namespace {
using namespace hub_test;

TEST_F(InvitationsHubTest, AnswerWithoutABooleanIsRefusedAndTheRequestStillWaits) {
    sit(*omar_, *omar_);
    privacy(2, false);
    tell(1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    // A text is not taken for a boolean. Only Omar hears of the mistake, and Sara's request stays
    // open so that the proper answer below still seats her.
    tell(2, R"({"t":"join_answer","from":")" + account_of(1) + R"(","accept":"no"})");
    EXPECT_EQ(omar_->last().at("code").as_string(), "bad_value");
    EXPECT_TRUE(of_type(*sara_, "error").empty());
    tell(2, R"({"t":"join_answer","from":")" + account_of(1) + R"(","accept":true})");
    EXPECT_TRUE(seated_in_room(*sara_));
}

} // namespace

namespace {
using namespace hub_test;

// A friend can have only so many join requests waiting; one beyond that is refused, not left unanswerable.
TEST_F(InvitationsHubTest, JoinRequestBeyondTheWaitingLimitIsRefused) {
    sit(*omar_, *omar_);
    privacy(2, false);
    std::vector<std::shared_ptr<FakeConnection>> askers;
    // Connections 10 to 42 make 33 askers, one more than the 32 requests that can wait for Omar.
    for (int n = 10; n < 10 + 33; ++n) {
        auto id = static_cast<std::uint64_t>(n);
        askers.push_back(connect(id, "10.0.1." + std::to_string(n))); // new accounts are limited per address
        sign_in_as(id, n, "Asker" + std::to_string(n));
        tell(id, R"({"t":"friend_request","to":")" + account_of(2) + R"("})");
        tell(2, R"({"t":"friend_respond","from":")" + account_of(n) + R"(","accept":true})");
        tell(id, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    }
    for (std::size_t i = 0; i + 1 < askers.size(); ++i)
        EXPECT_EQ(askers[i]->last().at("t").as_string(), "join_requested") << i;
    EXPECT_EQ(askers.back()->last().at("code").as_string(), "not_allowed");
    EXPECT_EQ(of_type(*omar_, "join_request").size(), askers.size() - 1);

    // An asker who goes away frees their place.
    hub_->closed(10);
    settle();
    // Connection 42 is the asker refused above; the place given up by connection 10 is enough to
    // let it in.
    tell(10 + 32, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    EXPECT_EQ(askers.back()->last().at("t").as_string(), "join_requested");
}

} // namespace

namespace {
using namespace hub_test;

// A friend who does not show being online is offline to invitations too, so that nothing tells them apart.
TEST_F(InvitationsHubTest, AFriendWhoHidesBeingOnlineCannotBeInvited) {
    sit(*sara_, *sara_);
    // Omar stays connected, so friend_offline comes from his setting here and matches the code
    // given once a friend's connection has closed.
    tell(2, R"({"t":"privacy","show_online":false,"allow_join":true})");
    hub_->tick();
    settle();
    tell(1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "friend_offline");
    EXPECT_TRUE(of_type(*omar_, "invite").empty());
}

} // namespace

namespace {
using namespace hub_test;

TEST_F(InvitationsHubTest, AcceptingAfterLeavingTheRoomDoesNotSeatTheAsker) {
    sit(*omar_, *omar_);
    privacy(2, false);
    tell(1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    // The seat disappears between the request and the answer, with no tick in between, so the
    // friend's room has to be looked up again on accepting. The refusal goes to Sara, who is the
    // one waiting.
    game_->rooms.erase(id_of(*omar_));
    tell(2, R"({"t":"join_answer","from":")" + account_of(1) + R"(","accept":true})");
    EXPECT_EQ(sara_->last().at("code").as_string(), "friend_unavailable");
    EXPECT_TRUE(of_type(*sara_, "room").empty());
}

} // namespace

namespace {

TEST_F(InvitationsHubTest, AFriendsGameIsWatchedWhereTheFriendLetsFriendsJoin) {
    // The room is private and Lina hosts it, yet Omar's watch goes through on Sara's setting
    // without waiting for the host.
    sit(*sara_, *lina_);
    tell(2, R"({"t":"watch","friend":")" + account_of(1) + R"("})");
    ASSERT_EQ(game_->watches.size(), 1u);
    EXPECT_EQ(game_->watches[0], (FakeEngine::Watch{id_of(*omar_), "ROOM", "Omar", true}));
    EXPECT_EQ(game_->identities.at(id_of(*omar_)).account, account_of(2)); // the engine knows who watches

    // One refused watch: who is the asking connection, friend_n the account asked about, and
    // seated and allow_join describe Sara's state in that case.
    struct Case {
        const char* what;
        std::uint64_t who;
        int friend_n;
        bool seated;
        bool allow_join;
        const char* error;
    };
    const Case refused[] = {
        {"not a friend", 3, 1, true, true, "not_friends"},
        {"the friend is in no room", 2, 1, false, true, "friend_unavailable"},
        {"the friend lets nobody join", 2, 1, true, false, "not_allowed"},
        {"oneself", 2, 2, true, true, "bad_value"},
    };
    for (const auto& c : refused) {
        // Emptied for each case so that a watch let through by one is not blamed on the next.
        game_->watches.clear();
        if (c.seated)
            sit(*sara_, *lina_);
        else
            game_->rooms.erase(id_of(*sara_));
        privacy(1, c.allow_join);
        tell(c.who, R"({"t":"watch","friend":")" + account_of(c.friend_n) + R"("})");
        const auto& asker = c.who == 2 ? *omar_ : *lina_;
        EXPECT_TRUE(game_->watches.empty()) << c.what;
        EXPECT_EQ(asker.last().at("code").as_string(), c.error) << c.what;
    }
}

TEST_F(InvitationsHubTest, AGameIsNotWatchedByWhomSomeoneAtItsTableBlocked) {
    // Written out instead of using sit(), because the table must list Sara's account for her block
    // to count against someone who watches.
    game_->rooms[id_of(*sara_)] = {"ROOM", id_of(*sara_), true, {account_of(1)}};
    game_->rooms_open.insert("ROOM");
    tell(3, R"({"t":"watch","code":"ROOM"})");
    ASSERT_EQ(game_->watches.size(), 1u);
    EXPECT_FALSE(game_->watches[0].friend_there); // by code: public rooms only, as the engine decides
    game_->watches.clear();
    // Sara sits at the table and blocks Lina, so the very frame that worked above no longer gets
    // through to the game.
    tell(1, R"({"t":"block","id":")" + account_of(3) + R"("})");
    tell(3, R"({"t":"watch","code":"ROOM"})");
    EXPECT_TRUE(game_->watches.empty());
    EXPECT_EQ(lina_->last().at("code").as_string(), "blocked");
    tell(3, R"({"t":"watch"})");
    EXPECT_EQ(lina_->last().at("code").as_string(), "bad_value");
}

} // namespace
