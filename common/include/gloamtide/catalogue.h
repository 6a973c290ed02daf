/*
 * Holds the progression data as compile-time tables of string views and ints, and declares the
 * functions that search them. The tables refer to each other by id text or by position, not by
 * pointer: the rule of a frame or title names an achievement, a group or a rank index, and an
 * achievement names the counter that its target is measured against. Pictures are reached in two
 * steps, from an id or rank index to an art number and from there into a path pattern. The
 * compiler checks none of these links, so a renamed id or a moved rank must be followed through
 * every table by hand.
 */
#pragma once

// The progression catalogue: ranks, rarities, achievement categories, achievements, avatar frames and
// titles with their unlock rules and art numbers. Shared by the server (which decides unlocks) and the
// client (which only explains and shows them). Tables keep their display order.

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace gt::catalogue {

// Colours here and in the other tables are "#rrggbb" text; parse_color() gives nothing for any
// other form, such as a short "#fff".
struct Rarity {
    std::string_view id;
    std::string_view color;
};

// An achievement holds no progress itself: it pairs a counter with the value that the counter has
// to reach. Several achievements may therefore share one counter at different targets.
struct Achievement {
    std::string_view id;
    std::string_view category;
    std::string_view glyph;
    std::string_view counter; // key in the progress record's stats
    int target = 0;
    std::string_view rarity;
};

// A rank has no stored index or upper bound. Its index is its place in RANKS, and it ends where
// the next rank's start_rp begins.
struct Rank {
    std::string_view id;
    int start_rp = 0;
    std::string_view metal;
    std::string_view dark;
    std::string_view shine;
};

// Scoped, so that the enumerators do not clash with the helper functions of the same names below.
// The kind decides which field of UnlockRule carries the value, so a new kind needs a helper and
// handling wherever rules are read.
enum class RuleKind { level, rank, season, ach, all };

// One unlock rule: `number` is the level or rank index, `id` the achievement id or the `all` group.
struct UnlockRule {
    RuleKind kind = RuleKind::level;
    int number = 0;
    // Left empty by level, rank and season rules; ach and all rules leave `number` at 0 instead.
    // Check `kind` before reading either field.
    std::string_view id;
};

// The three colours follow the rarity in each row and are all plain text, so two swapped columns
// would still compile.
struct Frame {
    std::string_view id;
    UnlockRule rule;
    std::string_view rarity;
    std::string_view main;
    std::string_view edge;
    std::string_view accent;
};

struct Title {
    std::string_view id;
    UnlockRule rule;
    std::string_view rarity;
};

// Links an item to its packaged picture by id, which lets the item tables be reordered without
// touching the art.
struct ArtNumber {
    std::string_view id;
    int number = 0;
};

constexpr UnlockRule level(int n) {
    return {RuleKind::level, n, {}};
}
constexpr UnlockRule rank(int i) {
    return {RuleKind::rank, i, {}};
}
constexpr UnlockRule season(int i) {
    return {RuleKind::season, i, {}};
}
// The id is not looked up here, so a misspelt one compiles. It has to match an entry of
// ACHIEVEMENTS exactly.
constexpr UnlockRule ach(std::string_view id) {
    return {RuleKind::ach, 0, id};
}
// The tables use "secret", which exists only as a category, and "legendary", which is both a
// category and a rarity. As categories they hold 3 and 11 achievements; final_verdict has
// legendary rarity but belongs to "secret".
constexpr UnlockRule all(std::string_view group) {
    return {RuleKind::all, 0, group};
}

inline constexpr std::array<std::string_view, 6> CATEGORIES = {"winning", "mafia",     "detective",
                                                               "social",  "legendary", "secret"};

// Order carries meaning: the position is the value of rarity_index(), from common at 0 to mythic
// at 5. A new rarity put in the middle would shift the indices after it.
inline constexpr std::array<Rarity, 6> RARITIES = {{
    {"common", "#7d6a4c"},
    {"uncommon", "#3f7a3a"},
    {"rare", "#2f5f9e"},
    {"epic", "#7a3c9a"},
    {"legendary", "#c8901f"},
    {"mythic", "#b3141b"},
}};

// Every counter a progress record's stats may carry; achievements measure progress with some of them.
inline constexpr std::array<std::string_view, 19> STAT_COUNTERS = {
    "matches",    "wins",          "losses",          "best_streak",    "perfect",          "mafia_kills",
    "last_mafia", "deceiver",      "correct_checks",  "detective_wins", "invites",          "friend_games",
    "mafia_wins", "det_role_wins", "all_mafia_found", "last_standing",  "mafia_healed_win", "shadow_win",
    "all_roles",
};

// Every counter named here must also be in STAT_COUNTERS; of those, only "losses" measures no
// achievement. Shared counters form ladders: correct_checks has targets 1, 10, 50 and 100, so a
// player with 10 checks has reached first_check and master_detective but not sherlocks_legacy.
inline constexpr std::array<Achievement, 28> ACHIEVEMENTS = {{
    {"first_win", "winning", "crown", "wins", 1, "common"},
    {"wins_10", "winning", "crown", "wins", 10, "uncommon"},
    {"wins_50", "winning", "crown", "wins", 50, "rare"},
    {"perfect_win", "winning", "check", "perfect", 1, "rare"},
    {"mafia_kill", "mafia", "hat", "mafia_kills", 1, "common"},
    {"last_mafia", "mafia", "hat", "last_mafia", 1, "rare"},
    {"master_deceiver", "mafia", "face", "deceiver", 1, "epic"},
    {"first_check", "detective", "lens", "correct_checks", 1, "common"},
    {"find_mafia", "detective", "lens", "detective_wins", 1, "uncommon"},
    {"master_detective", "detective", "lens", "correct_checks", 10, "epic"},
    {"play_10", "social", "ballot", "matches", 10, "common"},
    {"play_100", "social", "ballot", "matches", 100, "rare"},
    {"invite_friends", "social", "friends", "invites", 5, "uncommon"},
    {"friend_games", "social", "people", "friend_games", 1, "common"},
    {"perfect_crime", "legendary", "hat", "mafia_wins", 20, "legendary"},
    {"master_manipulator", "legendary", "face", "deceiver", 10, "legendary"},
    {"untouchable", "legendary", "hat", "last_mafia", 10, "legendary"},
    {"king_of_deception", "legendary", "crown", "mafia_wins", 50, "legendary"},
    {"sherlocks_legacy", "legendary", "lens", "correct_checks", 50, "legendary"},
    {"master_investigator", "legendary", "lens", "det_role_wins", 20, "legendary"},
    {"no_escape", "legendary", "check", "all_mafia_found", 10, "legendary"},
    {"truth_seeker", "legendary", "lens", "correct_checks", 100, "legendary"},
    {"last_survivor", "legendary", "people", "last_standing", 10, "legendary"},
    {"unbreakable", "legendary", "check", "best_streak", 5, "legendary"},
    {"wins_100", "legendary", "crown", "wins", 100, "legendary"},
    {"hidden_identity", "secret", "face", "mafia_healed_win", 1, "epic"},
    {"the_shadow", "secret", "people", "shadow_win", 1, "epic"},
    {"final_verdict", "secret", "ballot", "all_roles", 1, "legendary"},
}};

// Keep start_rp ascending, with the first rank at 0, so that the ranges join without gaps. A
// rating of 1250 lies between gold (1200) and platinum (1300), which is index 3; everything from 0
// to 999 is rookie. Rules and LEGENDARY_RANK use these positions, so inserting a rank means
// renumbering them.
inline constexpr std::array<Rank, 12> RANKS = {{
    {"rookie", 0, "#8a7a62", "#3c3226", "#c9b996"},
    {"bronze", 1000, "#a8703d", "#4a2c12", "#e2ac78"},
    {"silver", 1100, "#aeb4bd", "#4b5058", "#f2f4f7"},
    {"gold", 1200, "#cfa646", "#5e4510", "#f7e3a6"},
    {"platinum", 1300, "#7fb3b0", "#284947", "#dff5f2"},
    {"diamond", 1400, "#5d8fd6", "#1d3560", "#d6e6ff"},
    {"master", 1500, "#8a4fb8", "#33164a", "#e2c6f7"},
    {"grandmaster", 1600, "#b3141b", "#3e0408", "#ffb3a8"},
    {"crime_lord", 1700, "#2a1f12", "#000000", "#d4a531"},
    {"underworld_legend", 1800, "#1b1b24", "#000000", "#9aa3c7"},
    {"godfather", 1900, "#7d0a12", "#1c0104", "#e8c25a"},
    {"immortal_legend", 2000, "#c99a2a", "#3d2a05", "#fff3c4"},
}};

// Ranks from this index up are the legendary ranks.
inline constexpr int LEGENDARY_RANK = 8;

// Rank rules count from 0: rank(4) is platinum and rank(11) is immortal_legend. The array size
// must change with the rows: too many rows fail to compile, but too few leave blank entries with
// empty ids at the end.
inline constexpr std::array<Frame, 46> FRAMES = {{
    {"bronze", level(2), "common", "#a8703d", "#5e3a1a", "#d9a271"},
    {"silver", level(5), "uncommon", "#b9bec6", "#5d636c", "#eef1f5"},
    {"gold", level(10), "rare", "#cfa646", "#6e5214", "#f3dc9e"},
    {"blood_red", ach("last_mafia"), "rare", "#8f0e17", "#3e0408", "#d43a44"},
    {"detective", ach("master_detective"), "epic", "#8a6a3a", "#3e2c14", "#b3141b"},
    {"mafia_boss", ach("master_deceiver"), "epic", "#1a1410", "#000000", "#cfa646"},
    {"noir", level(25), "epic", "#111111", "#000000", "#c9ced6"},
    {"elite", rank(4), "epic", "#0d0a08", "#000000", "#e0b252"},
    {"crimson_godfather", ach("king_of_deception"), "legendary", "#7d0a12", "#2a0306", "#e8c25a"},
    {"golden_empire", rank(5), "legendary", "#d9a92e", "#5c3f06", "#fff1b8"},
    {"brass_detective", ach("sherlocks_legacy"), "legendary", "#a07a3a", "#3b2a10", "#f0d79a"},
    {"bloodline", ach("untouchable"), "legendary", "#5e0610", "#1c0104", "#ff4b55"},
    {"shadow_king", ach("master_manipulator"), "legendary", "#1b1b24", "#000000", "#9aa3c7"},
    {"immortal", ach("wins_100"), "legendary", "#e8e2cf", "#6b5a2c", "#d4a531"},
    {"underworld_crown", rank(9), "legendary", "#2a1f12", "#000000", "#d4a531"},
    {"last_don", rank(10), "legendary", "#0e0b09", "#000000", "#b3141b"},
    {"eternal_godfather", rank(11), "mythic", "#c99a2a", "#3d2a05", "#fff3c4"},
    {"season_laurel", season(3), "rare", "#6f8f3a", "#2c3a14", "#e6d28a"},
    {"season_star", season(5), "epic", "#5d8fd6", "#1d3560", "#f3dc9e"},
    {"season_crown", season(7), "legendary", "#b3141b", "#3e0408", "#f3cf62"},
    {"phantom_legend", all("secret"), "mythic", "#15121c", "#000000", "#8c7bd6"},
    {"emperor_of_crime", all("legendary"), "mythic", "#a3191f", "#2a0306", "#f3cf62"},
    {"knight_shield", level(15), "rare", "#c9ced6", "#3a4250", "#2a8cff"},
    {"pink_diamond", level(30), "epic", "#ff5aa8", "#7a0a42", "#ffe6f2"},
    {"sapphire_angel", level(40), "epic", "#dfe6ef", "#0a2a7a", "#2a8cff"},
    {"casino_don", ach("play_100"), "legendary", "#ffd54a", "#141414", "#c4101c"},
    {"emerald_serpents", ach("wins_50"), "legendary", "#18c46c", "#03401f", "#ffd54a"},
    {"ice_king", rank(6), "epic", "#b8f0ff", "#123760", "#ffffff"},
    {"eternal_sun", level(50), "legendary", "#ffd54a", "#7a4606", "#ff7a10"},
    {"crimson_devil", rank(7), "legendary", "#ee1c2c", "#1a0508", "#55505e"},
    {"royal_crown", rank(8), "legendary", "#ffd54a", "#7a4606", "#ee1c2c"},
    {"fire_throne", season(9), "mythic", "#ff7a10", "#5e0410", "#fff0a0"},
    {"violet_galaxy", level(75), "mythic", "#a646ff", "#2c0860", "#ffd54a"},
    {"rainbow_legend", level(100), "mythic", "#ffd54a", "#7a4606", "#9a5cff"},
    {"lightning", level(8), "rare", "#c9ced6", "#06101e", "#29c6ff"},
    {"violet_night", level(12), "epic", "#9b4fd6", "#1a0630", "#fff4d6"},
    {"royal_ice", level(18), "epic", "#bfe6ff", "#123760", "#ffffff"},
    {"eye_of_truth", level(22), "epic", "#f3e6c6", "#24170a", "#b3141b"},
    {"rose_gold", level(27), "epic", "#e3a08a", "#4a2018", "#f1e6dc"},
    {"golden_don", level(33), "legendary", "#f2cf63", "#2e1d03", "#c0141c"},
    {"black_emerald", level(38), "legendary", "#139a5c", "#020a06", "#f2cf63"},
    {"black_rose", level(44), "legendary", "#121016", "#0b0204", "#c0141c"},
    {"dark_knight", level(55), "legendary", "#c9ced6", "#0c0d10", "#c0141c"},
    {"mafia_king", level(60), "legendary", "#f2cf63", "#0e0b08", "#9a0f16"},
    {"hellfire", level(70), "mythic", "#c0141c", "#2a0503", "#ff7a1a"},
    {"eternal_legend", level(90), "mythic", "#f2cf63", "#120818", "#fff3c4"},
}};

// Ids are unique only within a table: "godfather" is also a rank and "eternal_godfather" also a
// frame, so an id needs its kind beside it, as in rarity_of().
inline constexpr std::array<Title, 20> TITLES = {{
    {"beginner", level(1), "common"},
    {"street_suspect", level(3), "common"},
    {"informant", ach("first_check"), "uncommon"},
    {"private_detective", ach("find_mafia"), "uncommon"},
    {"mafia_associate", ach("mafia_kill"), "uncommon"},
    {"shadow_hunter", level(12), "rare"},
    {"crime_lord", level(20), "rare"},
    {"legendary_survivor", ach("perfect_win"), "rare"},
    {"godfather", ach("wins_50"), "epic"},
    {"mastermind", ach("master_deceiver"), "epic"},
    {"king_of_shadows", ach("master_manipulator"), "legendary"},
    {"the_untouchable", ach("untouchable"), "legendary"},
    {"master_of_deception", ach("king_of_deception"), "legendary"},
    {"legendary_detective", ach("sherlocks_legacy"), "legendary"},
    {"the_immortal", ach("wins_100"), "legendary"},
    {"emperor_underworld", rank(9), "legendary"},
    {"the_last_don", rank(10), "legendary"},
    {"eternal_godfather", rank(11), "mythic"},
    {"season_contender", season(3), "rare"},
    {"season_champion", season(7), "legendary"},
}};

// Packaged picture numbers; RANK_ART is index + 1 for every rank.
inline constexpr std::array<int, 12> RANK_ART = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// The numbers follow the picture files and not the order of FRAMES: season_star is the 19th frame
// but has picture 4. Frames without a row here, such as gold, have no packaged picture.
inline constexpr std::array<ArtNumber, 5> FRAME_ART = {{
    {"bronze", 1},
    {"silver", 2},
    {"season_star", 4},
    {"phantom_legend", 5},
    {"elite", 8},
}};

// Covers 13 of the 28 achievements; the others get art number 0. Each id must match ACHIEVEMENTS,
// or its picture is never found.
inline constexpr std::array<ArtNumber, 13> ACH_ART = {{
    {"first_win", 1},
    {"wins_10", 2},
    {"invite_friends", 4},
    {"unbreakable", 6},
    {"play_100", 7},
    {"master_detective", 8},
    {"master_deceiver", 9},
    {"last_survivor", 11},
    {"find_mafia", 12},
    {"master_manipulator", 13},
    {"friend_games", 14},
    {"final_verdict", 18},
    {"king_of_deception", 19},
}};

// A printf-style pattern that takes one int. Ranks are not padded, while frames and achievements
// are padded to two digits: rank 1 gives rank_1.png, frame 1 gives frame_01.png.
inline constexpr std::string_view RANK_ART_PATH = "assets/sets/ranks2/rank_%d.png";
inline constexpr std::string_view FRAME_ART_PATH = "assets/sets/frames/frame_%02d.png";
inline constexpr std::string_view ACH_ART_PATH = "assets/sets/ach/ach_%02d.png";
inline constexpr std::string_view FRAME_HOLES_PATH = "assets/sets/frames/holes.json";
inline constexpr std::string_view FRAME_LAYERS_PATH = "assets/sets/frames2/layers.json";
// Ends with a slash, so a file name can be appended directly.
inline constexpr std::string_view FRAME_LAYERS_DIR = "assets/sets/frames2/";

// Lookups. Unknown ids give nullptr, 0 or the stated default; rank indices are clamped into 0..11.
const Achievement* find_achievement(std::string_view id);
const Frame* find_frame(std::string_view id);
const Title* find_title(std::string_view id);
const Rarity* find_rarity(std::string_view id);
bool is_counter(std::string_view key);

// For example, -1 gives 0 and 12 gives 11.
int clamp_rank(int index);
// Returns a reference rather than a pointer because clamping leaves no index without a rank;
// callers need no null check.
const Rank& rank_at(int index);
// The index of the rank that a rating falls in.
int rank_for_rp(int rp);

// Rarity of an item of kind "ach", "frame" or "title"; "common" for an unknown id or kind.
std::string_view rarity_of(std::string_view kind, std::string_view id);
// Position of a rarity from lowest (0) to highest (5); -1 when unknown.
int rarity_index(std::string_view id);
bool is_grand_rarity(std::string_view id);
bool is_secret(std::string_view achievement_id);

// Art numbers: 0 means the item has no packaged picture.
int rank_art_number(int index);
// Test for 0 before filling in FRAME_ART_PATH, since 0 would produce frame_00.png, which no row of
// FRAME_ART stands for.
int frame_art_number(std::string_view frame_id);
int ach_art_number(std::string_view achievement_id);

// Win rate as shown to players: "--" without games, otherwise a rounded percentage such as "67%".
std::string win_rate_text(long long matches, long long wins);

} // namespace gt::catalogue
