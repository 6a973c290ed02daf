/*
 * Checks the catalogue's tables and the lookups over them. One group of tests walks whole tables
 * for rules that any new row must keep: unique ids, known categories and rarities, unlock rules
 * that resolve, colours that parse. Another pins sizes, positions and sample rows, so a deliberate
 * change to the tables needs a matching change here. The rest runs the lookup functions on edge
 * input such as unknown ids, indexes out of range and ratings between two ranks.
 */
#include "gloamtide/catalogue.h"
#include "gloamtide/color.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace gt::catalogue;

namespace {

// Digits are allowed anywhere, while an underscore may not come first or last.
bool is_lower_snake(std::string_view id) {
    if (id.empty() || id.front() == '_' || id.back() == '_') return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

template <typename Table> void expect_ids_unique_and_snake(const Table& table) {
    std::set<std::string_view> seen;
    for (const auto& row : table) {
        EXPECT_TRUE(is_lower_snake(row.id)) << row.id;
        // insert() reports false in `second` when the id is already in the set.
        EXPECT_TRUE(seen.insert(row.id).second) << "duplicate id " << row.id;
    }
}

// The rule's kind decides which field matters: `number` for level, rank and season, `id` for ach
// and all. `owner` is only there to name the row in a failure message.
void expect_rule_resolves(const UnlockRule& rule, std::string_view owner) {
    switch (rule.kind) {
    case RuleKind::level:
        EXPECT_GE(rule.number, 1) << owner;
        break;
    case RuleKind::rank:
    // A season rule's number is held to the same bounds as a rank's: both must be an index into
    // RANKS.
    case RuleKind::season:
        EXPECT_GE(rule.number, 0) << owner;
        EXPECT_LT(rule.number, static_cast<int>(RANKS.size())) << owner;
        break;
    case RuleKind::ach:
        EXPECT_NE(find_achievement(rule.id), nullptr) << owner << " names " << rule.id;
        break;
    case RuleKind::all:
        // These two ids are the only groups an `all` rule may name; a new group must be added here
        // as well.
        EXPECT_TRUE(rule.id == "secret" || rule.id == "legendary") << owner;
        break;
    }
}

} // namespace

TEST(Catalogue, TableSizes) {
    EXPECT_EQ(CATEGORIES.size(), 6u);
    EXPECT_EQ(RARITIES.size(), 6u);
    EXPECT_EQ(ACHIEVEMENTS.size(), 28u);
    EXPECT_EQ(RANKS.size(), 12u);
    EXPECT_EQ(FRAMES.size(), 46u);
    EXPECT_EQ(TITLES.size(), 20u);
    // An index into RANKS, not a count: it is the ninth rank.
    EXPECT_EQ(LEGENDARY_RANK, 8);
}

TEST(Catalogue, DisplayOrderOfTables) {
    const std::array<std::string_view, 6> rarities = {"common", "uncommon",  "rare",
                                                      "epic",   "legendary", "mythic"};
    // rarity_index() returns positions in this table, so moving a row changes its results.
    for (std::size_t i = 0; i < rarities.size(); ++i)
        EXPECT_EQ(RARITIES[i].id, rarities[i]);
    EXPECT_EQ(CATEGORIES.front(), "winning");
    EXPECT_EQ(CATEGORIES.back(), "secret");
    EXPECT_EQ(ACHIEVEMENTS.front().id, "first_win");
    EXPECT_EQ(ACHIEVEMENTS[14].id, "perfect_crime");
    EXPECT_EQ(ACHIEVEMENTS.back().id, "final_verdict");
    EXPECT_EQ(FRAMES.front().id, "bronze");
    EXPECT_EQ(FRAMES[21].id, "emperor_of_crime");
    EXPECT_EQ(FRAMES.back().id, "eternal_legend");
    EXPECT_EQ(TITLES.front().id, "beginner");
    EXPECT_EQ(TITLES.back().id, "season_champion");
    EXPECT_EQ(RANKS[LEGENDARY_RANK].id, "crime_lord");
    EXPECT_EQ(RANKS.back().id, "immortal_legend");
}

TEST(Catalogue, AchievementsWithinACategoryAreContiguous) {
    // The player file walks categories in order and lists each one's achievements in table order.
    std::size_t category = 0;
    for (const auto& a : ACHIEVEMENTS) {
        // The category index only moves forward. An achievement whose category was already passed
        // drives it to the end of the list, and the assertion below fails.
        while (category < CATEGORIES.size() && CATEGORIES[category] != a.category)
            ++category;
        ASSERT_LT(category, CATEGORIES.size()) << a.id << " breaks the category order";
    }
}

TEST(Catalogue, IdsAreUniqueLowerSnakeCase) {
    expect_ids_unique_and_snake(RARITIES);
    expect_ids_unique_and_snake(ACHIEVEMENTS);
    expect_ids_unique_and_snake(RANKS);
    expect_ids_unique_and_snake(FRAMES);
    expect_ids_unique_and_snake(TITLES);
}

TEST(Catalogue, AchievementFieldsAreKnown) {
    for (const auto& a : ACHIEVEMENTS) {
        EXPECT_NE(std::find(CATEGORIES.begin(), CATEGORIES.end(), a.category), CATEGORIES.end()) << a.id;
        EXPECT_NE(find_rarity(a.rarity), nullptr) << a.id;
        EXPECT_TRUE(is_counter(a.counter)) << a.id << " counts " << a.counter;
        EXPECT_GT(a.target, 0) << a.id;
        EXPECT_FALSE(a.glyph.empty()) << a.id;
    }
    // These counters must exist whether or not an achievement uses them.
    for (auto base : {"matches", "wins", "losses", "best_streak"})
        EXPECT_TRUE(is_counter(base));
    EXPECT_FALSE(is_counter("kills"));
}

TEST(Catalogue, SharedCountersKeepRisingTargets) {
    const auto* a = find_achievement("first_check");
    const auto* b = find_achievement("master_detective");
    const auto* c = find_achievement("sherlocks_legacy");
    const auto* d = find_achievement("truth_seeker");
    // Stops the test here if an id is missing, since the lines below dereference all four
    // pointers.
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(a->counter, "correct_checks");
    EXPECT_EQ(d->counter, "correct_checks");
    EXPECT_EQ(a->target, 1);
    EXPECT_EQ(b->target, 10);
    EXPECT_EQ(c->target, 50);
    EXPECT_EQ(d->target, 100);
}

TEST(Catalogue, RanksStartAtRisingRatings) {
    EXPECT_EQ(RANKS[0].start_rp, 0);
    EXPECT_EQ(RANKS[1].start_rp, 1000);
    // Starts at 2 because the first step is 1000 wide and the later ones 100. Rank 8 therefore
    // starts at 1700 and rank 11 at 2000.
    for (std::size_t i = 2; i < RANKS.size(); ++i)
        EXPECT_EQ(RANKS[i].start_rp, RANKS[i - 1].start_rp + 100) << i;
    // Below the first start, the result is still rank 0.
    EXPECT_EQ(rank_for_rp(-50), 0);
    EXPECT_EQ(rank_for_rp(999), 0);
    EXPECT_EQ(rank_for_rp(1000), 1);
    // One point short of rank 9, which starts at 1800.
    EXPECT_EQ(rank_for_rp(1799), 8);
    // Far above the last start, the result stays at the last rank.
    EXPECT_EQ(rank_for_rp(5000), 11);
}

TEST(Catalogue, EveryRuleNamesSomethingThatExists) {
    for (const auto& f : FRAMES) {
        expect_rule_resolves(f.rule, f.id);
        EXPECT_NE(find_rarity(f.rarity), nullptr) << f.id;
    }
    for (const auto& t : TITLES) {
        expect_rule_resolves(t.rule, t.id);
        EXPECT_NE(find_rarity(t.rarity), nullptr) << t.id;
    }
}

// Compares a few rules field by field, with at least one for each kind. The field a kind does not
// use is expected to be 0 or empty.
TEST(Catalogue, SampleRulesAreTranscribed) {
    struct Case {
        const UnlockRule* rule;
        RuleKind kind;
        int number;
        std::string_view id;
    };
    const Case cases[] = {
        {&find_frame("elite")->rule, RuleKind::rank, 4, ""},
        {&find_frame("season_star")->rule, RuleKind::season, 5, ""},
        {&find_frame("phantom_legend")->rule, RuleKind::all, 0, "secret"},
        {&find_frame("emperor_of_crime")->rule, RuleKind::all, 0, "legendary"},
        {&find_frame("casino_don")->rule, RuleKind::ach, 0, "play_100"},
        {&find_frame("eternal_legend")->rule, RuleKind::level, 90, ""},
        {&find_title("beginner")->rule, RuleKind::level, 1, ""},
        {&find_title("emperor_underworld")->rule, RuleKind::rank, 9, ""},
        {&find_title("season_champion")->rule, RuleKind::season, 7, ""},
        {&find_title("informant")->rule, RuleKind::ach, 0, "first_check"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule->kind, c.kind);
        EXPECT_EQ(c.rule->number, c.number);
        EXPECT_EQ(c.rule->id, c.id);
    }
}

TEST(Catalogue, EveryColourParses) {
    // `owner` tells which row holds the colour that fails.
    auto expect_parses = [](std::string_view c, std::string_view owner) {
        EXPECT_TRUE(gt::parse_color(c).has_value()) << owner << ": " << c;
    };
    for (const auto& r : RARITIES)
        expect_parses(r.color, r.id);
    for (const auto& r : RANKS) {
        expect_parses(r.metal, r.id);
        expect_parses(r.dark, r.id);
        expect_parses(r.shine, r.id);
    }
    for (const auto& f : FRAMES) {
        expect_parses(f.main, f.id);
        expect_parses(f.edge, f.id);
        expect_parses(f.accent, f.id);
    }
    EXPECT_EQ(gt::parse_color("#b3141b"), (gt::Rgb{0xb3, 0x14, 0x1b}));
    // Hex digits count in either case, even mixed.
    EXPECT_EQ(gt::parse_color("#FFffFF"), (gt::Rgb{255, 255, 255}));
    // In turn: empty, no hash sign, a digit short, a digit too many, and a letter that is not hex.
    for (auto bad : {"", "b3141b", "#b3141", "#b3141bb", "#g3141b"})
        EXPECT_FALSE(gt::parse_color(bad)) << bad;
}

TEST(Catalogue, ArtMapsPointAtExistingItems) {
    std::set<int> numbers;
    for (const auto& a : FRAME_ART) {
        EXPECT_NE(find_frame(a.id), nullptr) << a.id;
        EXPECT_TRUE(numbers.insert(a.number).second) << a.number;
    }
    // Frames and achievements are numbered separately, so a number may appear in both tables but
    // not twice in one.
    numbers.clear();
    for (const auto& a : ACH_ART) {
        EXPECT_NE(find_achievement(a.id), nullptr) << a.id;
        EXPECT_TRUE(numbers.insert(a.number).second) << a.number;
    }
    // Rank art is numbered from 1 while rank indexes start at 0.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(rank_art_number(i), i + 1);
    EXPECT_EQ(frame_art_number("elite"), 8);
    // An id without an entry in the art table gives 0.
    EXPECT_EQ(frame_art_number("gold"), 0);
    EXPECT_EQ(ach_art_number("king_of_deception"), 19);
    EXPECT_EQ(ach_art_number("wins_50"), 0);
}

TEST(Catalogue, LookupsOfUnknownIdsGiveDefaults) {
    EXPECT_EQ(find_achievement("nope"), nullptr);
    EXPECT_EQ(find_frame(""), nullptr);
    EXPECT_EQ(find_title(""), nullptr);
    EXPECT_EQ(rarity_of("title", "no_such_title"), "common");
    EXPECT_EQ(rarity_of("frame", "no_such_frame"), "common");
    // An unknown kind falls back to "common" whatever the id is.
    EXPECT_EQ(rarity_of("badge", "gold"), "common");
    // The same id is both a frame and a title, so the kind has to choose the table.
    EXPECT_EQ(rarity_of("frame", "eternal_godfather"), "mythic");
    EXPECT_EQ(rarity_of("title", "eternal_godfather"), "mythic");
    EXPECT_EQ(rarity_of("ach", "hidden_identity"), "epic");
    EXPECT_FALSE(is_secret("no_such_achievement"));
    EXPECT_FALSE(is_secret("first_win"));
    EXPECT_TRUE(is_secret("the_shadow"));
    // Indexes out of range are clamped: -3 becomes 0 and 40 becomes 11.
    EXPECT_EQ(rank_at(-3).id, "rookie");
    EXPECT_EQ(rank_at(40).id, "immortal_legend");
    EXPECT_EQ(rank_art_number(99), 12);
    EXPECT_EQ(rarity_index("mythic"), 5);
    EXPECT_EQ(rarity_index("shiny"), -1);
    EXPECT_TRUE(is_grand_rarity("legendary"));
    EXPECT_FALSE(is_grand_rarity("epic"));
}

TEST(Catalogue, WinRate) {
    struct Case {
        long long matches, wins;
        std::string text;
    };
    // Without a positive match count the text is "--", even with wins given. 1 of 8 is 12.5 and 1
    // of 200 is 0.5; both halves round up, to 13% and 1%.
    const Case cases[] = {{0, 0, "--"},  {0, 5, "--"},  {-1, 0, "--"},  {3, 1, "33%"},
                          {3, 2, "67%"}, {8, 1, "13%"}, {200, 1, "1%"}, {4, 4, "100%"}};
    for (const auto& c : cases)
        EXPECT_EQ(win_rate_text(c.matches, c.wins), c.text) << c.matches << "/" << c.wins;
}
