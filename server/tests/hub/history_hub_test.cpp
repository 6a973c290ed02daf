/*
 * Feeds finished games into the hub and checks who can find and read them afterwards. A made-up
 * result goes in through `game_finished`, `settle` runs the queued storage work, and the saved id
 * comes back in a `progress` or `game_saved` message. That id then drives the `history` and
 * `game_story` requests, whose answers are read from what the fake peers received. Connection ids
 * start at 1 while `peers_` starts at 0, so the answer to `say(2, ...)` is found with `last(1,
 * ...)`.
 */
#include "hub_fixture.h"

#include "game/story.h"

namespace {
using namespace hub_test;
using gt::game::Role;

class HistoryHubTest : public HubTest {
protected:
    // Connection, account and name share one number: i = 3 gives connection 3, `account_of(3)` and
    // "P3", kept in `peers_[2]`. `sign_in_as` settles, so one sign-in is complete before the next
    // begins.
    void SetUp() override {
        for (int i = 1; i <= 4; ++i) {
            peers_.push_back(connect(static_cast<std::uint64_t>(i)));
            sign_in_as(static_cast<std::uint64_t>(i), i, "P" + std::to_string(i));
        }
    }
    // Players 1..3 and a practice player; player 4 was not there. Player 1 was the mafia and lost.
    gt::game::GameResult game(const std::string& code) {
        auto story = std::make_shared<gt::game::GameStory>();
        story->code = code;
        story->started_ms = 1'000;
        story->ended_ms = 61'000;
        story->winner = "town";
        story->rounds = 1;
        story->with_bots = true;
        const Role roles[] = {Role::mafia, Role::detective, Role::doctor, Role::citizen};
        for (int i = 0; i < 4; ++i) {
            gt::game::StorySeat seat;
            // `id_of` reads the first message a peer received, the welcome, so `game` has to be
            // called before a test clears `received` of players 1 to 3. The practice player gets a
            // fixed id and an empty account.
            seat.player = i < 3 ? id_of(*peers_[static_cast<std::size_t>(i)]) : "~0000001";
            seat.account = i < 3 ? account_of(i + 1) : "";
            seat.name = i < 3 ? "P" + std::to_string(i + 1) : "Iris";
            seat.bot = i == 3;
            seat.role = roles[i];
            // Seat 0, the mafia, dies and loses; seats 1 to 3 survive and win, in line with the
            // winner "town".
            seat.survived = i > 0;
            seat.won = i > 0;
            story->seats.push_back(seat);
        }
        story->nights.push_back({1, 1, 1, 0, true, true, -1});
        // One vote pair for each seat index 0 to 3, which is why the story is later expected to
        // hold four votes.
        story->days.push_back({1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}, 0});
        gt::game::GameResult result;
        result.room_code = code;
        result.winner = "town";
        result.rounds = 1;
        result.players = 4;
        result.with_bots = true;
        // Stops at 3: the practice player counts in `players` and has a seat in the story, but no
        // result seat, as it has no account to record anything for.
        for (int i = 0; i < 3; ++i)
            result.seats.push_back({story->seats[static_cast<std::size_t>(i)].player, account_of(i + 1),
                                    std::string(gt::game::role_name(roles[i])), i > 0, i > 0});
        result.story = story;
        return result;
    }
    // `peer` is an index into `peers_`, not a connection id. `back()` needs at least one message
    // of that type, so settle first. The result is a copy and stays valid when more messages
    // arrive.
    json::object last(std::size_t peer, std::string_view type) { return of_type(*peers_[peer], type).back(); }
    std::vector<std::shared_ptr<FakeConnection>> peers_;
};

TEST_F(HistoryHubTest, PlayersOfAGameFindItInTheirHistoryAndReadItsStory) {
    hub_->game_finished(game("ABCD"));
    settle();
    const std::int64_t id = last(0, "progress").at("game").as_int64();
    // Both players hear the same id: the game is saved once, not once per player.
    EXPECT_EQ(last(1, "progress").at("game").as_int64(), id);

    say(1, R"({"t":"history"})");
    settle();
    const json::object page = last(0, "history");
    EXPECT_FALSE(page.contains("with")); // not a page of a conversation
    // ASSERT ends the test on a wrong count, before the indexing below could run past the array.
    ASSERT_EQ(page.at("games").as_array().size(), 1u);
    const auto& entry = page.at("games").as_array()[0].as_object();
    EXPECT_EQ(entry.at("id").as_int64(), id);
    EXPECT_EQ(entry.at("code").as_string(), "ABCD");
    EXPECT_EQ(entry.at("role").as_string(), "mafia");
    EXPECT_FALSE(entry.at("won").as_bool());
    EXPECT_TRUE(entry.at("bots").as_bool());
    EXPECT_EQ(entry.at("players").as_array().size(), 4u);
    EXPECT_FALSE(page.at("more").as_bool());

    // Player 2 asks, so the role, the outcome and the `you` mark must be those of seat 1.
    say(2, R"({"t":"game_story","id":)" + std::to_string(id) + "}");
    settle();
    const json::object story = last(1, "game_story");
    EXPECT_EQ(story.at("id").as_int64(), id);
    EXPECT_EQ(story.at("winner").as_string(), "town");
    EXPECT_EQ(story.at("role").as_string(), "detective");
    EXPECT_TRUE(story.at("won").as_bool());
    const auto& seats = story.at("players").as_array();
    ASSERT_EQ(seats.size(), 4u);
    EXPECT_TRUE(seats[1].as_object().at("you").as_bool());
    // The mark is left out of another player's seat, not sent as false.
    EXPECT_FALSE(seats[0].as_object().contains("you"));
    EXPECT_EQ(seats[0].as_object().at("role").as_string(), "mafia");
    EXPECT_TRUE(seats[3].as_object().at("bot").as_bool());
    EXPECT_TRUE(story.at("nights").as_array()[0].as_object().at("saved").as_bool());
    EXPECT_EQ(story.at("days").as_array()[0].as_object().at("votes").as_array().size(), 4u);
}

TEST_F(HistoryHubTest, OnlyThoseWhoSatInAGameMayReadItsStory) {
    hub_->game_finished(game("ABCD"));
    settle();
    // This is the only game in the test's fresh database, so id + 7 names none. Player 4 must get
    // the same refusal for both.
    const std::int64_t id = last(0, "progress").at("game").as_int64();
    // A stranger, a made-up id and a malformed one: none says whether the game exists.
    for (const std::string& request : {R"({"t":"game_story","id":)" + std::to_string(id) + "}",
                                       R"({"t":"game_story","id":)" + std::to_string(id + 7) + "}"}) {
        // Drops the answer to the previous request. Otherwise the old `not_allowed` would satisfy
        // the second pass even if nothing came back.
        peers_[3]->received.clear();
        say(4, request);
        settle();
        EXPECT_TRUE(of_type(*peers_[3], "game_story").empty()) << request;
        EXPECT_EQ(last(3, "error").at("code").as_string(), "not_allowed") << request;
    }
    // A missing id, an id of the wrong type and a cursor of 0 fail on their form, so even a player
    // who sat in the game gets `bad_value`.
    for (const char* request : {R"({"t":"game_story"})", R"({"t":"game_story","id":"1"})",
                                R"({"t":"history","before":0})"}) {
        peers_[0]->received.clear();
        say(1, request);
        settle();
        EXPECT_EQ(last(0, "error").at("code").as_string(), "bad_value") << request;
    }
    // For an outsider the list itself is no error; it is just empty.
    say(4, R"({"t":"history"})");
    settle();
    EXPECT_TRUE(last(3, "history").at("games").as_array().empty());
}

TEST_F(HistoryHubTest, AWatcherWhoSawTheEndMayReadTheStory) {
    gt::game::GameResult result = game("WTCH");
    // The watcher must be listed before `game_finished` receives the result, so the story is
    // copied, extended and put back.
    auto story = std::make_shared<gt::game::GameStory>(*result.story);
    story->watcher_accounts = {account_of(4)};
    result.story = story;
    hub_->game_finished(result);
    settle();
    // Player 4 has no seat in the result, so the id is read from `game_saved` here and not from
    // `progress`.
    const auto saved = last(3, "game_saved");
    EXPECT_EQ(saved.at("code").as_string(), "WTCH");
    EXPECT_GT(saved.at("game").as_int64(), 0);
    say(4, R"({"t":"history"})");
    settle();
    const auto page = last(3, "history");
    ASSERT_EQ(page.at("games").as_array().size(), 1u);
    const auto& entry = page.at("games").as_array()[0].as_object();
    EXPECT_TRUE(entry.at("watched").as_bool());
    // A watcher played no part, so the entry has no role field at all, not an empty one.
    EXPECT_FALSE(entry.contains("role"));
    say(4, R"({"t":"game_story","id":)" + std::to_string(entry.at("id").as_int64()) + "}");
    settle();
    EXPECT_EQ(last(3, "game_story").at("players").as_array().size(), 4u);
}

TEST_F(HistoryHubTest, HistoryPagesGoBackTwentyGamesAtATime) {
    // Codes run from G100 to G124. All 25 games are handed over before a single `settle`, which
    // runs jobs in the order they were queued, so G124 ends up newest.
    for (int i = 0; i < 25; ++i)
        hub_->game_finished(game("G" + std::to_string(100 + i)));
    settle();
    say(3, R"({"t":"history"})");
    settle();
    const json::object first = last(2, "history");
    const auto& games = first.at("games").as_array();
    ASSERT_EQ(games.size(), 20u);
    EXPECT_EQ(games[0].as_object().at("code").as_string(), "G124"); // newest first
    EXPECT_TRUE(first.at("more").as_bool());
    // The last entry is the cursor for the next page. The first page holds G124 down to G105 and
    // `before` excludes the game it names, so the second holds G104 down to G100: five entries,
    // with G100 at index 4.
    const std::int64_t oldest = games.back().as_object().at("id").as_int64();
    say(3, R"({"t":"history","before":)" + std::to_string(oldest) + "}");
    settle();
    const json::object second = last(2, "history");
    ASSERT_EQ(second.at("games").as_array().size(), 5u);
    EXPECT_EQ(second.at("games").as_array()[4].as_object().at("code").as_string(), "G100");
    EXPECT_FALSE(second.at("more").as_bool());
    // The answer repeats the cursor it was asked with, which ties the page to its request.
    EXPECT_EQ(second.at("before").as_int64(), oldest);
}

} // namespace
