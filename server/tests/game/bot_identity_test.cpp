/*
 * Makes practice players from fixed seeds with make_bot_person and checks the people that come
 * out. seat_in_turn fills a table one player at a time, feeding each name and portrait back into
 * what the next one sees, which is what the checks for repeats rely on. The level and language
 * checks instead seat a single player under many seeds, so that ranges and shares show. Since the
 * seeds are fixed, the counts compared with the bounds do not change from run to run.
 */
#include "game/bot_identity.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace gt::game {
namespace {

// Practice players seated one after another at a table of `lang`, each seeing those before.
std::vector<BotPerson> seat_in_turn(std::uint64_t seed, const std::string& lang, int n,
                                    TableSeen table = {}) {
    // The table is this function's own copy: names already in it count as taken, while its
    // language is replaced by `lang`.
    table.lang = lang;
    std::vector<BotPerson> seated;
    for (int i = 1; i <= n; ++i) {
        seated.push_back(make_bot_person(seed, static_cast<std::uint64_t>(i), table));
        table.names.push_back(seated.back().name);
        table.portraits.push_back(seated.back().avatar);
    }
    return seated;
}

// Judges by the first letter only, and the name must not be empty.
bool cyrillic(const std::string& name) {
    // Cyrillic letters are U+0400..U+04FF: lead bytes 0xD0..0xD3 in UTF-8.
    const auto lead = static_cast<unsigned char>(name.front());
    // Without the cast to unsigned, a signed char would hold 0xD0 as -48 and the comparison would
    // fail.
    return lead >= 0xD0 && lead <= 0xD3;
}

TEST(BotIdentity, TheSameSeedAndTableGiveTheSamePeople) {
    const auto first = seat_in_turn(42, "en", 14);
    const auto again = seat_in_turn(42, "en", 14);
    const auto other = seat_in_turn(43, "en", 14);
    int differ = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].name, again[i].name);
        EXPECT_EQ(first[i].avatar, again[i].avatar);
        EXPECT_EQ(first[i].country, again[i].country);
        EXPECT_EQ(first[i].level, again[i].level);
        differ += first[i].name != other[i].name;
    }
    // Two seeds may give the same name at a seat by chance, so only more than half of the 14 seats
    // must differ.
    EXPECT_GT(differ, 7);
}

TEST(BotIdentity, NamesAreUniqueAtTheTableAndLookHuman) {
    for (const std::string lang : {"ar", "en", "ru", "tr", "de", ""}) {
        TableSeen humans;
        humans.names = {"Emma", "عمر", "Jonas"};
        const auto seated = seat_in_turn(7, lang, 12, humans);
        // Starting from the humans' names makes a practice player who takes one of them fail as
        // well.
        std::set<std::string> names(humans.names.begin(), humans.names.end());
        for (const auto& p : seated) {
            EXPECT_TRUE(names.insert(p.name).second) << lang << ": " << p.name << " twice";
            EXPECT_NE(p.name.substr(0, 4), "Bot ") << p.name;
            EXPECT_FALSE(p.country.empty());
        }
    }
    // More practice players than names: the numbered ones stay unique.
    const auto crowd = seat_in_turn(9, "de", 130);
    std::set<std::string> names;
    for (const auto& p : crowd)
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
}

TEST(BotIdentity, PortraitsMatchTheGenderAndRepeatOnlyWhenNoneIsLeft) {
    const auto seated = seat_in_turn(11, "tr", 15);
    std::map<std::string, std::set<int>> by_gender;
    std::map<std::string, int> count;
    for (const auto& p : seated) {
        ASSERT_TRUE(p.gender == "m" || p.gender == "f") << p.gender;
        EXPECT_GE(p.avatar, 1);
        EXPECT_LE(p.avatar, PORTRAITS);
        // Odd portrait numbers are men and even ones women.
        EXPECT_EQ(p.avatar % 2 == 1, p.gender == "m") << p.avatar;
        by_gender[p.gender].insert(p.avatar);
        ++count[p.gender];
    }
    // Eight portraits of men and seven of women.
    EXPECT_EQ(static_cast<int>(by_gender["m"].size()), std::min(count["m"], 8));
    // With five women all five portraits must differ; with nine, all seven must be used before two
    // repeat.
    EXPECT_EQ(static_cast<int>(by_gender["f"].size()), std::min(count["f"], 7));
}

TEST(BotIdentity, LevelsLieNearTheHumansMiddle) {
    struct Case {
        std::vector<int> humans;
        int low, high;
    };
    // The fourth case tells the middle from the average: the lone 1 would pull an average down to
    // about 52, but the middle stays 64. In the last, an eighth of 100 would reach 112 without the
    // cap.
    const std::vector<Case> cases = {
        {{20, 22, 30}, 20, 24},    // middle 22, give or take 2
        {{0}, 1, 3},               // a guest without a level counts as level 1
        {{}, 1, 3},                // nobody to go by
        {{64, 64, 1, 80}, 56, 72}, // middle 64, give or take an eighth
        {{100, 100}, 88, 100},     // never above the top level
    };
    for (const auto& c : cases) {
        TableSeen table;
        table.human_levels = c.humans;
        std::set<int> seen;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            const int level = make_bot_person(seed, 1, table).level;
            EXPECT_GE(level, c.low);
            EXPECT_LE(level, c.high);
            seen.insert(level);
        }
        // Where the range is 1 to 3, more than two different levels means that all three must turn
        // up within the sixty seeds.
        EXPECT_GT(seen.size(), 2u) << "levels vary";
    }
}

TEST(BotIdentity, TheRoomsLanguageSeatsMostButNotAll) {
    int own = 0;
    constexpr int ROOMS = 400;
    // Every room is empty and seats one player, so the seed alone decides and no earlier name
    // affects the draw.
    for (std::uint64_t seed = 1; seed <= ROOMS; ++seed)
        own += cyrillic(make_bot_person(seed, 1, TableSeen{"ru", {}, {}, {}}).name);
    // Of 400 rooms, more than 200 and fewer than 280 must seat a player with a Cyrillic name.
    EXPECT_GT(own, ROOMS * 50 / 100);
    EXPECT_LT(own, ROOMS * 70 / 100);
    // A room in another language draws from all five.
    int russian = 0;
    for (std::uint64_t seed = 1; seed <= ROOMS; ++seed)
        russian += cyrillic(make_bot_person(seed, 1, TableSeen{"fr", {}, {}, {}}).name);
    // An even draw from five languages would give about 80 of 400; the bounds of 40 and 120 leave
    // room for chance.
    EXPECT_GT(russian, ROOMS * 10 / 100);
    EXPECT_LT(russian, ROOMS * 30 / 100);
}

} // namespace
} // namespace gt::game
