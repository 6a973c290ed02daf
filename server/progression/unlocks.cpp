/*
 * Grants the catalogue's rewards to a progress record by comparing its counters, level and best
 * rank with the rules. unlock and unlock_season share add_where, which writes a newly met item
 * both into the record and into the returned list. Season rules are met only through
 * unlock_season, so a season's close needs that separate call. Nothing is taken away here, and a
 * second call on an unchanged record returns nothing new.
 */
#include "progression/unlocks.h"

#include "gloamtide/catalogue.h"

#include <algorithm>

namespace json = boost::json;
namespace catalogue = gt::catalogue;

namespace gt::progression {
namespace {

bool contains(const json::array& list, std::string_view id) {
    return std::any_of(list.begin(), list.end(),
                       [id](const json::value& v) { return v.is_string() && v.as_string() == id; });
}

// Reads 0 for a missing key and for a value not held as a signed integer, such as 5.0.
std::int64_t number(const json::object& object, std::string_view key) {
    const json::value* value = object.if_contains(key);
    return value && value->is_int64() ? value->as_int64() : 0;
}

// A category without achievements counts as complete.
bool has_all(const json::array& earned, std::string_view category) {
    for (const auto& a : catalogue::ACHIEVEMENTS)
        if (a.category == category && !contains(earned, a.id)) return false;
    return true;
}

struct Standing {
    int level, best_rank;
    const json::array& earned;
};

bool meets(const catalogue::UnlockRule& rule, const Standing& s) {
    switch (rule.kind) {
    case catalogue::RuleKind::level:
        return s.level >= rule.number;
    case catalogue::RuleKind::rank:
        return s.best_rank >= rule.number;
    case catalogue::RuleKind::ach:
        return contains(s.earned, rule.id);
    case catalogue::RuleKind::all:
        // Any id other than "secret" selects the legendary category.
        return has_all(s.earned, rule.id == "secret" ? "secret" : "legendary");
    case catalogue::RuleKind::season:
        return false; // granted only when a season closes
    }
    return false;
}

template <typename Items, typename Test>
void add_where(const Items& items, json::array& owned, std::vector<std::string>& added, Test test) {
    for (const auto& item : items)
        if (test(item.rule) && !contains(owned, item.id)) {
            owned.emplace_back(item.id);
            added.emplace_back(item.id);
        }
}

json::array& list(json::object& record, std::string_view key) {
    json::value& value = record[key];
    // A value of another type is replaced by an empty list, so what it held is lost.
    if (!value.is_array()) value = json::array();
    return value.as_array();
}

} // namespace

Unlocked unlock(json::object& record) {
    Unlocked out;
    json::array& earned = list(record, "achievements");
    const json::value* stats_value = record.if_contains("stats");
    json::object no_stats;
    const json::object& stats = stats_value && stats_value->is_object() ? stats_value->as_object() : no_stats;
    // Totals are compared, not the last game's gain, so a target passed long ago is still granted
    // now. This runs before frames and titles, because an achievement earned here can meet their
    // `ach` and `all` rules in the same call.
    for (const auto& a : catalogue::ACHIEVEMENTS)
        if (number(stats, a.counter) >= a.target && !contains(earned, a.id)) {
            earned.emplace_back(a.id);
            out.achievements.emplace_back(a.id);
        }
    Standing standing{static_cast<int>(number(record, "level")),
                      static_cast<int>(number(record, "best_rank")), earned};
    auto test = [&standing](const catalogue::UnlockRule& rule) { return meets(rule, standing); };
    add_where(catalogue::FRAMES, list(record, "frames"), out.frames, test);
    add_where(catalogue::TITLES, list(record, "titles"), out.titles, test);
    return out;
}

Unlocked unlock_season(json::object& record, int final_rank) {
    Unlocked out;
    // A final rank of 5 meets season rules numbered 5 and lower, so the lesser rewards come with
    // it.
    auto test = [final_rank](const catalogue::UnlockRule& rule) {
        return rule.kind == catalogue::RuleKind::season && final_rank >= rule.number;
    };
    add_where(catalogue::FRAMES, list(record, "frames"), out.frames, test);
    add_where(catalogue::TITLES, list(record, "titles"), out.titles, test);
    return out;
}

} // namespace gt::progression
