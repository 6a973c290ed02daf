/*
 * Plays made-up game outcomes through the progression rules and checks the counters, unlocks,
 * rating and season state that come out. Player state is a JSON record: new_record starts one, and
 * apply_game takes a record with a GameOutcome and returns an Update holding the next record and
 * what was newly gained. Tests that need a history feed the returned record into the next call, or
 * write a field such as rp by hand first. The equip and season functions change the record passed
 * to them instead.
 */
#include "progression/progress.h"
#include "progression/rating.h"
#include "progression/unlocks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace json = boost::json;
using namespace gt::progression;

namespace {

// A misspelt or missing key makes at() throw, so it fails the test instead of reading as 0.
// as_int64 is just as strict about the kind of number stored.
std::int64_t stat(const json::object& record, std::string_view key) {
    return record.at("stats").as_object().at(key).as_int64();
}

// Takes a JSON value so that callers can pass whatever list type an Update holds through
// json::value_from.
bool has(const json::value& list, std::string_view id) {
    const auto& a = list.as_array();
    return std::any_of(a.begin(), a.end(), [id](const json::value& v) { return v.as_string() == id; });
}

// The defaults keep the special counters still: six players, one vote against and a lost teammate
// earn a winning citizen neither "shadow_win" nor "perfect". A case then changes just the fields
// it is about.
GameOutcome as(std::string role, bool won) {
    GameOutcome o;
    o.role = std::move(role);
    o.won = won;
    o.players = 6;
    o.votes_against = 1;
    o.lost_teammate = true;
    return o;
}

} // namespace

// One game outcome each; the counters it must move (every other counter must stay 0, matches aside).
TEST(ProgressRules, OutcomesMoveTheirCounters) {
    struct Case {
        const char* name;
        GameOutcome outcome;
        std::vector<std::string> counters;
    };
    // Takes the outcome by value, changes that copy and returns it, so a case can be written as
    // one expression inside the table.
    auto with = [](GameOutcome o, auto change) {
        change(o);
        return o;
    };
    const Case cases[] = {
        {"plain loss", as("citizen", false), {"losses"}},
        {"plain win", as("citizen", true), {"wins", "best_streak"}},
        {"perfect win",
         with(as("doctor", true), [](auto& o) { o.lost_teammate = false; }),
         {"wins", "best_streak", "perfect"}},
        {"mafia kill in a loss",
         with(as("mafia", false), [](auto& o) { o.kills = 2; }),
         {"losses", "mafia_kills"}},
        {"mafia win unsuspected, healed, last",
         with(as("mafia", true),
              [](auto& o) {
                  // These three fields are set together with the win, so seven counters must move
                  // in a single game.
                  o.votes_against = 0;
                  o.protected_by_doctor = true;
                  o.last_of_team = true;
              }),
         {"wins", "best_streak", "mafia_wins", "deceiver", "mafia_healed_win", "last_mafia",
          "last_standing"}},
        {"detective win with checks",
         with(as("detective", true),
              [](auto& o) {
                  // The next case is the same win without these two fields: "det_role_wins" still
                  // moves there, but "detective_wins" does not.
                  o.correct_checks = 2;
                  o.all_mafia_found = true;
              }),
         {"wins", "best_streak", "det_role_wins", "detective_wins", "correct_checks", "all_mafia_found"}},
        {"detective win without checks", as("detective", true), {"wins", "best_streak", "det_role_wins"}},
        {"shadow citizen in a big game",
         with(as("citizen", true),
              [](auto& o) {
                  // No votes against is not enough: the next case has none either, yet with the
                  // default six players "shadow_win" must stay 0.
                  o.players = 8;
                  o.votes_against = 0;
              }),
         {"wins", "best_streak", "shadow_win"}},
        {"unsuspected citizen in a small game",
         with(as("citizen", true), [](auto& o) { o.votes_against = 0; }),
         {"wins", "best_streak"}},
        {"with a friend",
         with(as("citizen", false), [](auto& o) { o.with_friend = true; }),
         {"losses", "friend_games"}},
    };
    for (const auto& c : cases) {
        // A new record for each case, so that no streak or counter carries over from the one
        // before.
        json::object r = apply_game(new_record(), c.outcome).record;
        // Walks the counters found in the record, not a fixed list, so a counter added to
        // new_record is also held to 0 until a case names it.
        for (const auto& [key, value] : r.at("stats").as_object()) {
            if (key == "matches" || key == "streak") continue;
            bool expected =
                std::find(c.counters.begin(), c.counters.end(), std::string(key)) != c.counters.end();
            // The table gives two kills and two correct checks, and those counters add up amounts
            // where the others count games. For the detective win with checks this wants
            // "correct_checks" 2, "wins" 1 and "losses" 0.
            std::int64_t want = !expected ? 0 : key == "mafia_kills" || key == "correct_checks" ? 2 : 1;
            EXPECT_EQ(value.as_int64(), want) << c.name << ": " << key;
        }
        EXPECT_EQ(stat(r, "matches"), 1) << c.name;
    }
}

TEST(ProgressRules, AllRolesNeedsAWinInEachOfTheFour) {
    json::object r = new_record();
    // Citizen comes twice, so the loop ends with four wins in three roles; counting wins instead
    // of distinct roles would set "all_roles" too early.
    for (const char* role : {"mafia", "detective", "doctor", "citizen", "citizen"}) {
        EXPECT_EQ(stat(r, "all_roles"), 0);
        // The std::string makes this a comparison of text; comparing the bare pointer with a
        // literal would compare addresses.
        r = apply_game(r, as(role, std::string(role) != "doctor")).record;
    }
    EXPECT_EQ(stat(r, "all_roles"), 0); // the doctor game was lost
    Update last = apply_game(r, as("doctor", true));
    EXPECT_EQ(stat(last.record, "all_roles"), 1);
    EXPECT_TRUE(has(json::value_from(last.new_achievements), "final_verdict"));
}

TEST(ProgressRules, AchievementsUnlockTheirFramesAndTitles) {
    json::object r = new_record();
    // The win below makes this 50, so one game stands in for a long run of them.
    r["stats"].as_object()["mafia_wins"] = 49;
    GameOutcome o = as("mafia", true);
    o.last_of_team = true;
    o.votes_against = 0;
    Update u = apply_game(r, o);
    for (const char* a : {"king_of_deception", "master_deceiver", "last_mafia", "first_win"})
        EXPECT_TRUE(has(json::value_from(u.new_achievements), a)) << a;
    EXPECT_TRUE(has(json::value_from(u.new_frames), "crimson_godfather"));
    EXPECT_TRUE(has(json::value_from(u.new_frames), "blood_red"));
    EXPECT_TRUE(has(json::value_from(u.new_titles), "master_of_deception"));
    EXPECT_TRUE(has(json::value_from(u.new_titles), "mastermind"));
    // Starts from u.record, which already holds the unlocks. Passing r again would lose them and
    // prove nothing about repeats.
    EXPECT_FALSE(apply_game(u.record, as("citizen", false)).new_achievements.size() > 0); // nothing twice
}

TEST(ProgressRules, EloFollowsTheTeamAverages) {
    // The results fit the Elo formula with a factor of 32. Equal teams expect 0.5, so a win gives
    // 32 * 0.5 = 16. At 1000 against 1200 the expected score is about 0.24, so a win gives 32 *
    // 0.76, rounded to 24; the other way round it gives about 7.7, rounded to 8.
    EXPECT_EQ(rating_change(1000, 1000, true, 1.0), 16);
    EXPECT_EQ(rating_change(1000, 1000, false, 1.0), -16);
    EXPECT_EQ(rating_change(1000, 1200, true, 1.0), 24); // beating a stronger team earns more
    EXPECT_EQ(rating_change(1200, 1000, true, 1.0), 8);
    // The last argument scales the change: 12 is three quarters of the full 16, and 4 is a quarter
    // of it.
    EXPECT_EQ(rating_change(1000, 1000, true, repeat_factor(1)), 12);
    EXPECT_EQ(rating_change(1000, 1000, true, repeat_factor(7)), 4);
    EXPECT_DOUBLE_EQ(repeat_factor(0), 1.0);
    EXPECT_DOUBLE_EQ(repeat_factor(2), 0.5);
    // Both arguments have a minimum of their own: 9 in one does not make up for too little in the
    // other.
    EXPECT_TRUE(is_ranked(5, 2));
    EXPECT_FALSE(is_ranked(4, 9));
    EXPECT_FALSE(is_ranked(9, 1));
    // The key depends on who is in the group and not on the order they are listed in.
    EXPECT_EQ(group_key({"b", "a", "c"}), group_key({"c", "b", "a"}));
    EXPECT_NE(group_key({"a", "b"}), group_key({"a", "c"}));
}

TEST(ProgressRules, RankedGamesMoveRatingRankAndSeasonCount) {
    json::object r = new_record();
    EXPECT_EQ(r.at("rp").as_int64(), 1000);
    EXPECT_EQ(r.at("rank").as_int64(), 1);
    EXPECT_EQ(r.at("rank_min").as_int64(), 1000);
    EXPECT_EQ(r.at("rank_next").as_int64(), 1100);
    // Five short of rank_next, so the gain of 10 gives 1105 and crosses into rank 2.
    r["rp"] = 1095;
    GameOutcome o = as("citizen", true);
    o.ranked = true;
    o.rp_change = 10;
    Update u = apply_game(r, o);
    EXPECT_EQ(u.record.at("rp").as_int64(), 1105);
    EXPECT_EQ(u.rank.before, 1);
    EXPECT_EQ(u.rank.after, 2);
    EXPECT_EQ(u.rank.delta, 10);
    EXPECT_EQ(u.record.at("best_rank").as_int64(), 2);
    EXPECT_EQ(u.record.at("season_games").as_int64(), 1);

    o.won = false;
    // 1105 - 20 = 1085, back under the 1100 where rank 2 starts.
    o.rp_change = -20;
    Update down = apply_game(u.record, o);
    EXPECT_EQ(down.record.at("rank").as_int64(), 1);
    EXPECT_EQ(down.record.at("best_rank").as_int64(), 2); // the best stays
    json::object top = new_record();
    top["rp"] = 2400;
    // Writing rp by hand leaves the rank fields as they were; normalised works them out again from
    // rp. A rank_next of -1 means there is no higher rank to reach.
    top = normalised(top);
    EXPECT_EQ(top.at("rank").as_int64(), 11);
    EXPECT_EQ(top.at("rank_next").as_int64(), -1);

    Update unranked = apply_game(new_record(), as("citizen", true));
    EXPECT_FALSE(unranked.rank.ranked);
    EXPECT_EQ(unranked.record.at("rp").as_int64(), 1000);
    EXPECT_EQ(unranked.record.at("season_games").as_int64(), 0);
}

TEST(ProgressRules, EquipOnlyWhatIsOwned) {
    json::object r = new_record();
    // The second name is the title. A new record already owns "beginner", so no unlock is needed
    // first.
    EXPECT_TRUE(equip(r, "", "beginner"));
    EXPECT_EQ(r.at("title").as_string(), "beginner");
    EXPECT_FALSE(equip(r, "gold", ""));
    EXPECT_FALSE(equip(r, "", "no_such_title"));
    EXPECT_EQ(r.at("title").as_string(), "beginner"); // unchanged by a refusal
}

TEST(ProgressRules, SeasonRewardsFollowTheFinalRank) {
    json::object r = new_record();
    // unlock_season records what it grants in r, which is why the repeated call for rank 7 below
    // returns no frames.
    Unlocked gold = unlock_season(r, 3);
    EXPECT_EQ(gold.frames, std::vector<std::string>{"season_laurel"});
    EXPECT_EQ(gold.titles, std::vector<std::string>{"season_contender"});
    Unlocked grand = unlock_season(r, 7);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(grand.frames, (std::vector<std::string>{"season_star", "season_crown"}));
    EXPECT_TRUE(unlock_season(r, 7).frames.empty());
    json::object entered = new_record();
    entered["season_games"] = 4;
    enter_season(entered, "2");
    EXPECT_EQ(entered.at("season_games").as_int64(), 0);
    EXPECT_EQ(entered.at("season").as_string(), "2");
}
