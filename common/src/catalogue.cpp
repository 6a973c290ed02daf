/*
 * Answers questions about the game's fixed tables: finds a row by id, a rank by index or rating,
 * and the rarity or art number of an item. The by-id finders share one linear search and hand out
 * pointers into the tables, with nullptr for an unknown id. The other functions build on them and
 * turn a miss into a default, so a caller that passes an unknown id gets "common", 0, -1 or false.
 */
#include "gloamtide/catalogue.h"

#include <algorithm>
#include <cmath>

namespace gt::catalogue {

namespace {

// The return type is a pointer to the table's own element, not a copy; rarity_index() depends on
// that.
template <typename Table> auto find_by_id(const Table& table, std::string_view id) -> decltype(&table[0]) {
    auto it = std::find_if(table.begin(), table.end(), [id](const auto& row) { return row.id == id; });
    return it == table.end() ? nullptr : &*it;
}

int art_number(std::span<const ArtNumber> table, std::string_view id) {
    auto it = std::find_if(table.begin(), table.end(), [id](const ArtNumber& a) { return a.id == id; });
    return it == table.end() ? 0 : it->number;
}

} // namespace

const Achievement* find_achievement(std::string_view id) {
    return find_by_id(ACHIEVEMENTS, id);
}
const Frame* find_frame(std::string_view id) {
    return find_by_id(FRAMES, id);
}
const Title* find_title(std::string_view id) {
    return find_by_id(TITLES, id);
}
const Rarity* find_rarity(std::string_view id) {
    return find_by_id(RARITIES, id);
}

bool is_counter(std::string_view key) {
    return std::find(STAT_COUNTERS.begin(), STAT_COUNTERS.end(), key) != STAT_COUNTERS.end();
}

int clamp_rank(int index) {
    return std::clamp(index, 0, static_cast<int>(RANKS.size()) - 1);
}

const Rank& rank_at(int index) {
    return RANKS[static_cast<std::size_t>(clamp_rank(index))];
}

// Keeps the last rank whose start is not above `rp`, which is the highest one only while RANKS
// rises by start_rp. A rating below every start stays at rank 0.
int rank_for_rp(int rp) {
    int found = 0;
    for (std::size_t i = 0; i < RANKS.size(); ++i)
        if (rp >= RANKS[i].start_rp) found = static_cast<int>(i);
    return found;
}

std::string_view rarity_of(std::string_view kind, std::string_view id) {
    const std::string_view fallback = RARITIES[0].id;
    if (kind == "ach") {
        auto a = find_achievement(id);
        return a ? a->rarity : fallback;
    }
    if (kind == "frame") {
        auto f = find_frame(id);
        return f ? f->rarity : fallback;
    }
    if (kind == "title") {
        auto t = find_title(id);
        return t ? t->rarity : fallback;
    }
    return fallback;
}

int rarity_index(std::string_view id) {
    auto r = find_rarity(id);
    // Pointer subtraction gives the index because find_rarity() points into RARITIES itself.
    return r ? static_cast<int>(r - RARITIES.data()) : -1;
}

bool is_grand_rarity(std::string_view id) {
    return id == "legendary" || id == "mythic";
}

bool is_secret(std::string_view achievement_id) {
    auto a = find_achievement(achievement_id);
    return a && a->category == "secret";
}

int rank_art_number(int index) {
    return RANK_ART[static_cast<std::size_t>(clamp_rank(index))];
}
int frame_art_number(std::string_view frame_id) {
    return art_number(FRAME_ART, frame_id);
}
int ach_art_number(std::string_view achievement_id) {
    return art_number(ACH_ART, achievement_id);
}

std::string win_rate_text(long long matches, long long wins) {
    // Also keeps the division below from dividing by zero.
    if (matches <= 0) return "--";
    // std::round sends halves away from zero, as the players' tables show it.
    auto percent =
        static_cast<long long>(std::round(100.0 * static_cast<double>(wins) / static_cast<double>(matches)));
    // 1 win in 8 matches is 12.5 and shows as "13%".
    return std::to_string(percent) + "%";
}

} // namespace gt::catalogue
