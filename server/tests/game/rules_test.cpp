/*
 * Calls the rule functions straight, with no engine, clock or table, and compares them with small
 * worked cases: the deal of roles, the victim of a night, the outcome of a vote, the winner and
 * the length of the phases. The last two tests turn to room codes, both those made at random and
 * those typed by hand. Where a generator is needed it has a fixed seed, so a failing run can be
 * repeated. An empty string as a result stands for nobody, no winner yet or no valid code.
 */
#include "game/room_code.h"
#include "game/rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace gt::game {
namespace {

TEST(Rules, AutomaticMafiaByTableSize) {
    // The sizes sit on both sides of each step: 7 players get one mafia and 8 get two, 11 get two
    // and 12 get three.
    const std::pair<int, int> cases[] = {{4, 1}, {7, 1}, {8, 2}, {11, 2}, {12, 3}, {15, 3}};
    for (auto [players, mafia] : cases)
        EXPECT_EQ(auto_mafia(players), mafia) << players;
}

TEST(Rules, MafiaMaxLeavesTheTownAMajority) {
    // These values fit (players - 1) / 2, held between 1 and 4: 7 gives 3, one player gives 1
    // instead of 0, and 15 would give 7 but stops at 4.
    const std::pair<int, int> cases[] = {{1, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}, {9, 4}, {15, 4}};
    for (auto [players, most] : cases)
        EXPECT_EQ(mafia_max_for(players), most) << players;
    EXPECT_EQ(mafia_to_deal(5, 4), 2); // a setting made for a fuller table shrinks
    // A setting of 0 leaves the number to the table size: nine players get two, though four would
    // be allowed.
    EXPECT_EQ(mafia_to_deal(9, 0), 2);
    EXPECT_EQ(mafia_to_deal(9, 4), 4);
}

TEST(Rules, DealHasOneDetectiveOneDoctorAndTheMafia) {
    std::mt19937_64 rng(3);
    // Settings too large for a small table are dealt as well, such as 4 at five seats, where only
    // two mafia may come out.
    for (int players = 4; players <= 15; ++players) {
        for (int setting = 0; setting <= 4; ++setting) {
            const auto roles = deal_roles(players, setting, rng);
            ASSERT_EQ(static_cast<int>(roles.size()), players);
            const auto count = [&](Role r) {
                return static_cast<int>(std::count(roles.begin(), roles.end(), r));
            };
            EXPECT_EQ(count(Role::detective), 1);
            EXPECT_EQ(count(Role::doctor), 1);
            EXPECT_EQ(count(Role::mafia), mafia_to_deal(players, setting));
            // With equal sides the mafia would have won before the first night, as winner_of(1, 1)
            // shows.
            EXPECT_LT(count(Role::mafia) * 2, players);
        }
    }
}

TEST(Rules, NightVictimIsTheMostChosenThenTheEarliest) {
    EXPECT_EQ(night_victim({}), "");
    EXPECT_EQ(night_victim({{"b", 5}, {"a", 2}, {"b", 9}}), "b");
    EXPECT_EQ(night_victim({{"b", 5}, {"a", 2}}), "a");
    // Both have two choices, so the lowest number decides: 1 for c against 3 for d. The 7 that
    // comes first in the list does not count against c.
    EXPECT_EQ(night_victim({{"c", 7}, {"d", 3}, {"c", 1}, {"d", 4}}), "c");
}

TEST(Rules, VoteCount) {
    // The empty string is an abstention. It is counted apart and gets no line in the tally.
    auto v = count_votes(2, {"a", "a", "b", ""});
    EXPECT_EQ(v.round, 2);
    EXPECT_EQ(v.out, "a");
    EXPECT_EQ(v.abstained, 1);
    EXPECT_EQ(v.tally, (std::vector<std::pair<PlayerId, int>>{{"a", 2}, {"b", 1}}));
    EXPECT_EQ(count_votes(1, {"a", "b"}).out, ""); // a tie removes nobody
    EXPECT_EQ(count_votes(1, {"", ""}).out, "");
    EXPECT_EQ(count_votes(1, {}).out, "");
}

TEST(Rules, ATieOvertakenByAHigherCountPutsOutTheHighest) {
    struct Case {
        std::vector<std::string> votes;
        std::string out;
    };
    const Case cases[] = {
        {{"a", "b", "c", "c"}, "c"},     // a and b tie first, then c passes both
        {{"c", "c", "a", "b"}, "c"},     // the order of the votes does not matter
        {{"a", "b", "b", "c", "c"}, ""}, // the highest count is itself a tie
        {{"a", "a", "b", "b", "c", "c", "c"}, "c"},
        {{"b", "a", "", "", "", "a"}, "a"}, // abstentions do not tie anything
    };
    for (const Case& c : cases)
        EXPECT_EQ(count_votes(1, c.votes).out, c.out) << ::testing::PrintToString(c.votes);
}

TEST(Rules, WinRule) {
    // The first number is the mafia, the second everyone else. The mafia needs only to be equal in
    // number, and 1 against 2 plays on.
    EXPECT_EQ(winner_of(0, 3), "town");
    EXPECT_EQ(winner_of(1, 1), "mafia");
    EXPECT_EQ(winner_of(2, 1), "mafia");
    EXPECT_EQ(winner_of(1, 2), "");
}

TEST(Rules, TimingsByPaceUnderTheTimescale) {
    EXPECT_EQ(Timings::night_ms(Pace::short_), 25'000);
    EXPECT_EQ(Timings::night_ms(Pace::long_), 50'000);
    EXPECT_EQ(Timings::turn_ms(Pace::medium), 30'000);
    EXPECT_EQ(Timings::result_ms(Pace::long_), 10'000);
    struct Vote {
        Pace pace;
        std::int64_t ms;
    };
    for (const Vote& v : {Vote{Pace::short_, 20'000}, Vote{Pace::medium, 30'000}, Vote{Pace::long_, 45'000}})
        EXPECT_EQ(Timings::vote_ms(v.pace), v.ms) << pace_name(v.pace);
    EXPECT_EQ(scaled(30'000, 0.01), 300);
    EXPECT_EQ(scaled(30'000, 0.0), 30'000); // nonsense scales fall back to real time
    // 10 times 0.0001 is far below one millisecond, so the result is held at 1 and no wait shrinks
    // to nothing.
    EXPECT_EQ(scaled(10, 0.0001), 1);
}

TEST(RoomCode, MadeFromTheAlphabetAndUnique) {
    std::mt19937_64 rng(1);
    std::set<std::string> taken;
    for (int i = 0; i < 500; ++i) {
        const auto code = make_room_code(rng, [&](const std::string& c) { return taken.count(c) > 0; });
        ASSERT_EQ(code.size(), 4u);
        for (char c : code)
            EXPECT_NE(CODE_ALPHABET.find(c), std::string_view::npos);
        // The set also feeds the callback above, so each new code must avoid all the earlier ones.
        // The insert reports false on a duplicate.
        EXPECT_TRUE(taken.insert(code).second);
    }
    // With only one code free, it is still found.
    const auto last = make_room_code(rng, [](const std::string& c) { return c != "ZZZZ"; });
    EXPECT_EQ(last, "ZZZZ");
}

TEST(RoomCode, TypedCodes) {
    EXPECT_EQ(normalise_room_code("abcd"), "ABCD");
    EXPECT_EQ(normalise_room_code("AbCd"), "ABCD");
    // A code that is too short, has a digit or is too long gives an empty string. It is not cut or
    // padded to fit.
    EXPECT_EQ(normalise_room_code("abc"), "");
    EXPECT_EQ(normalise_room_code("ab1d"), "");
    EXPECT_EQ(normalise_room_code("abcde"), "");
}

} // namespace
} // namespace gt::game
