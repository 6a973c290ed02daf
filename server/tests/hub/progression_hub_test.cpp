/*
 * Feeds finished games, client messages and clock ticks into a hub and checks the ratings,
 * seasons, titles and leaderboard rows that result. Players are seated first, because the game
 * results are built from the seated connections. After an action the test calls settle and then
 * reads the newest progress message, the last message of a connection, or the storage behind the
 * hub. Ratings and match counts carry over from one game to the next inside a test, so the order
 * of the games decides the expected numbers.
 */
#include "hub_fixture.h"

#include "hub/accounts.h"
#include "hub/progress_book.h"
#include "progression/progress.h"

namespace {
using namespace hub_test;

// Index i in peers_ belongs to connection and account i + 1, so last_progress(2) is about player
// 3. Connections that a test opens itself, such as 7 or 9, are not in peers_ and get no seat from
// game().
class ProgressionHubTest : public HubTest {
protected:
    // Players 1..n signed in on connections 1..n; the first two are mafia.
    void seat_players(int n) {
        for (int i = 1; i <= n; ++i) {
            peers_.push_back(connect(static_cast<std::uint64_t>(i)));
            sign_in_as(static_cast<std::uint64_t>(i), i, "P" + std::to_string(i));
        }
    }
    // Call seat_players first: both the player count and the seats come from peers_, and without
    // it the result has neither.
    gt::game::GameResult game(int rounds, bool mafia_won) {
        gt::game::GameResult result;
        result.room_code = "ABCD";
        result.winner = mafia_won ? "mafia" : "town";
        result.rounds = rounds;
        result.players = static_cast<int>(peers_.size());
        for (std::size_t i = 0; i < peers_.size(); ++i) {
            bool mafia = i < 2;
            // The fourth value is true for a seat on the winning side. With mafia_won false, a
            // citizen gives false == false, which is true, and a mafia seat gives false.
            result.seats.push_back({id_of(*peers_[i]), account_of(static_cast<int>(i) + 1),
                                    mafia ? "mafia" : "citizen", mafia == mafia_won, true});
        }
        return result;
    }
    // Needs at least one progress message on that connection, since back() on an empty list is
    // undefined. After a refused request it still returns the older message.
    json::object last_progress(std::size_t i) { return of_type(*peers_[i], "progress").back(); }
    std::vector<std::shared_ptr<FakeConnection>> peers_;
};

TEST_F(ProgressionHubTest, RankedGameMovesRatingsAndRepeatGroupsEarnLess) {
    seat_players(5);
    hub_->game_finished(game(2, true));
    settle();
    json::object winner = last_progress(0), loser = last_progress(2);
    EXPECT_TRUE(winner.at("rank").at("ranked").as_bool());
    // All five start at 1000, so half a win is expected and the change is 32 x (1 - 0.5) = 16, up
    // for the winners and down for the losers.
    EXPECT_EQ(winner.at("rank").at("delta").as_int64(), 16);
    EXPECT_EQ(loser.at("rank").at("delta").as_int64(), -16);
    EXPECT_EQ(winner.at("p").at("rp").as_int64(), 1016);
    EXPECT_EQ(winner.at("p").at("season_games").as_int64(), 1);
    EXPECT_EQ(winner.at("p").at("season").as_string(), "1");

    // The same five again: 1016 against 984 expects 0.546 of a win, and three quarters of 32 x 0.454 is 11.
    hub_->game_finished(game(3, true));
    settle();
    EXPECT_EQ(last_progress(0).at("rank").at("delta").as_int64(), 11);

    hub_->game_finished(game(1, false)); // one round: not ranked
    settle();
    EXPECT_FALSE(last_progress(0).at("rank").at("ranked").as_bool());
    EXPECT_EQ(last_progress(0).at("rank").at("delta").as_int64(), 0);
    // Games that do not count for the rating still count as played: two ranked and one unranked
    // give 3.
    EXPECT_EQ(last_progress(0).at("p").at("stats").at("matches").as_int64(), 3);
}

TEST_F(ProgressionHubTest, FourSignedInPlayersAreNotRanked) {
    // Five rounds are more than the two that were enough for five players above, so the fourth
    // seat being the last one is what keeps this game unranked.
    seat_players(4);
    hub_->game_finished(game(5, false));
    settle();
    EXPECT_FALSE(last_progress(0).at("rank").at("ranked").as_bool());
    // Player 4 is on the winning side and would have gained rating in a ranked game.
    EXPECT_EQ(last_progress(3).at("p").at("rp").as_int64(), 1000);
}

TEST_F(ProgressionHubTest, AGameWithPracticePlayersIsNeverRanked) {
    // Five signed-in players and two practice players a private room's host added, three rounds.
    seat_players(5);
    // The same five seats and three rounds were ranked in the first test. The total of 7 and the
    // with_bots flag are the differences, while the seats still list just the signed-in five.
    gt::game::GameResult result = game(3, true);
    result.players = 7;
    result.with_bots = true;
    hub_->game_finished(result);
    settle();
    for (std::size_t i = 0; i < peers_.size(); ++i) {
        EXPECT_FALSE(last_progress(i).at("rank").at("ranked").as_bool()) << i;
        EXPECT_EQ(last_progress(i).at("p").at("rp").as_int64(), 1000) << i;
        EXPECT_EQ(last_progress(i).at("p").at("stats").at("matches").as_int64(), 1) << i;
    }
}

TEST_F(ProgressionHubTest, LeaderboardOrdersByRatingWithThePlayersPlace) {
    seat_players(6);
    hub_->game_finished(game(2, false)); // town (players 3..6) wins
    settle();
    say(1, R"({"t":"leaderboard","scope":"global"})");
    settle();
    json::object board = peers_[0]->last();
    ASSERT_EQ(board.at("t").as_string(), "leaderboard");
    EXPECT_EQ(board.at("scope").as_string(), "global");
    const auto& rows = board.at("rows").as_array();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_GT(rows[0].at("rp").as_int64(), rows[5].at("rp").as_int64());
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1].at("rp").as_int64(), rows[i].at("rp").as_int64());
    // The four winners fill rows 0 to 3, so the two losers share the lowest rating in rows 4 and
    // 5. Account 1 comes first of them at index 4, and "you" counts from one, hence 5.
    EXPECT_EQ(rows[4].at("id").as_string(), account_of(1)); // ties: account order
    EXPECT_EQ(board.at("you").as_int64(), 5);
    EXPECT_EQ(board.at("me").at("name").as_string(), "P1");
    EXPECT_EQ(board.at("me").at("matches").as_int64(), 1);

    auto newcomer = connect(9);
    sign_in_as(9, 9, "New");
    say(9, R"({"t":"leaderboard","scope":"friends"})");
    settle();
    // A place of 0 means the player is not on the board: this one has played no game and has no
    // friends.
    EXPECT_EQ(newcomer->last().at("you").as_int64(), 0);
    EXPECT_TRUE(newcomer->last().at("rows").as_array().empty());
    say(9, R"({"t":"leaderboard","scope":"everyone"})");
    settle();
    EXPECT_EQ(newcomer->last().at("code").as_string(), "bad_value");
}

TEST_F(ProgressionHubTest, EquipWearsOwnedItemsAndRefusesOthers) {
    seat_players(1);
    say(1, R"({"t":"quick"})"); // the game knows the player from then on
    say(1, R"({"t":"equip","frame":"","title":"beginner"})");
    settle();
    json::object p = last_progress(0);
    EXPECT_EQ(p.at("p").at("title").as_string(), "beginner");
    // Equipping is confirmed with a progress message as well, but nothing was earned, so it must
    // not announce new items or a level.
    EXPECT_TRUE(p.at("new").as_array().empty());
    EXPECT_FALSE(p.at("level_up").as_bool());
    EXPECT_EQ(game_->identities[id_of(*peers_[0])].title, "beginner");
    // The title is owned, so the frame alone is enough to have the whole request refused.
    say(1, R"({"t":"equip","frame":"gold","title":"beginner"})");
    settle();
    EXPECT_EQ(peers_[0]->last().at("code").as_string(), "not_unlocked");
    // Account 1 signs in on a second connection, and the title is read from the sign-in answer,
    // not from a progress message.
    auto again = connect(7);
    sign_in_as(7, 1, "P1");
    EXPECT_EQ(again->last().at("progress").at("title").as_string(),
              "beginner"); // stored before it was confirmed
}

TEST_F(ProgressionHubTest, ClosingASeasonRewardsItsRankedPlayers) {
    seat_players(5);
    hub_->game_finished(game(2, true));
    settle();
    // Player 1 has played ten ranked games at gold; player 3 only the one.
    json::object record = gt::hub::parse_record(storage_->load_progress(account_of(1)));
    record["rp"] = 1250;
    record["season_games"] = 10;
    record = gt::progression::normalised(record);
    // The standing is worked out from the same edited record, so the two stored forms agree when
    // the season is closed.
    storage_->save_progress(account_of(1), json::serialize(record), gt::hub::standing_of(record));
    // Called on the storage directly, so the messages come back as values to inspect and are not
    // read from the connections.
    auto updates = gt::hub::close_season(*storage_);
    EXPECT_EQ(updates.size(), 5u);
    // Gives an empty object when the account has no update, and the at() calls below then throw
    // and fail the test.
    auto find = [&](int n) {
        for (const auto& u : updates)
            if (u.account == account_of(n)) return u.message;
        return json::object();
    };
    json::object rewarded = find(1);
    EXPECT_EQ(rewarded.at("new_frames").as_array().size(), 1u);
    EXPECT_EQ(rewarded.at("new_frames").as_array()[0].as_string(), "season_laurel");
    EXPECT_EQ(rewarded.at("p").at("season").as_string(), "2");
    EXPECT_EQ(rewarded.at("p").at("season_games").as_int64(), 0);
    // Player 3 is in the updates too, but one ranked game at a lower rating earns no frame.
    EXPECT_TRUE(find(3).at("new_frames").as_array().empty());
    EXPECT_EQ(gt::hub::current_season(*storage_), "2");
    EXPECT_TRUE(storage_->season_players().empty());
}

TEST_F(ProgressionHubTest, TheCalendarClosesADueSeasonAndTellsThoseOnline) {
    seat_players(5);
    hub_->game_finished(game(2, true));
    settle();
    hub_->tick(); // the first look at the calendar sets the season's end
    settle();
    ASSERT_FALSE(storage_->setting("season_ends_ms").empty());
    EXPECT_EQ(gt::hub::current_season(*storage_), "1");
    storage_->set_setting("season_ends_ms", "1"); // long past
    now_ += 60'000;
    hub_->tick();
    settle();
    EXPECT_EQ(gt::hub::current_season(*storage_), "2");
    EXPECT_EQ(last_progress(0).at("p").at("season").as_string(), "2");
    // Closing must also set a new end. If the 1 stayed, the next look at the calendar would find
    // season 2 due as well.
    EXPECT_GT(std::stoll(storage_->setting("season_ends_ms")), 1);
}

} // namespace

namespace {
using namespace hub_test;

TEST_F(ProgressionHubTest, EquipWithAMalformedSlotIsRefusedAndKeepsWhatIsWorn) {
    seat_players(1);
    // Puts on a title first, so that a refused request has something it could wrongly take off. An
    // empty frame is a valid value here, unlike the null and the missing key below.
    say(1, R"({"t":"equip","frame":"","title":"beginner"})");
    settle();
    for (const char* request : {R"({"t":"equip","frame":"","title":5})", R"({"t":"equip","frame":""})",
                                R"({"t":"equip","frame":null,"title":""})"}) {
        say(1, request);
        settle();
        EXPECT_EQ(peers_[0]->last().at("code").as_string(), "bad_value") << request;
    }
    EXPECT_EQ(last_progress(0).at("p").at("title").as_string(), "beginner");
    // The message above could be an old one, so the stored card is checked as well.
    EXPECT_EQ(storage_->card(account_of(1))->standing.title, "beginner");
}

} // namespace
