#include "progression/progress.h"

#include "gloamtide/catalogue.h"

#include <algorithm>

namespace json = boost::json;

namespace gt::progression {
namespace {

constexpr int MAX_LEVEL = 100;

std::int64_t int_field(const json::object& object, std::string_view key, std::int64_t fallback) {
    const json::value* value = object.if_contains(key);
    if (value && value->is_int64())
        return value->as_int64();
    if (value && value->is_uint64())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(value->as_uint64(), INT64_MAX));
    return fallback;
}

json::array& array_field(json::object& object, std::string_view key) {
    json::value& value = object[key];
    if (!value.is_array())
        value = json::array();
    return value.as_array();
}

bool contains(const json::array& list, std::string_view id) {
    return std::any_of(list.begin(), list.end(),
                       [id](const json::value& v) { return v.is_string() && v.as_string() == id; });
}

// Adds every frame and title whose level rule the level meets; returns what was new.
template <typename Items>
std::vector<std::string> unlock_by_level(const Items& items, json::array& owned, int level) {
    std::vector<std::string> added;
    for (const auto& item : items) {
        if (item.rule.kind == catalogue::RuleKind::level && item.rule.number <= level && !contains(owned, item.id)) {
            owned.emplace_back(item.id);
            added.emplace_back(item.id);
        }
    }
    return added;
}

json::array to_array(const std::vector<std::string>& ids) {
    json::array out;
    for (const auto& id : ids)
        out.emplace_back(id);
    return out;
}

} // namespace

int xp_need(int level) {
    return 100 + 25 * (std::max(level, 1) - 1);
}

int xp_for(const GameOutcome& outcome) {
    return 20 + (outcome.won ? 30 : 0) + (outcome.survived ? 10 : 0);
}

json::object normalised(json::object record) {
    int level = static_cast<int>(std::clamp<std::int64_t>(int_field(record, "level", 1), 1, MAX_LEVEL));
    record["level"] = level;
    record["xp_in"] = std::max<std::int64_t>(0, int_field(record, "xp_in", 0));
    record["xp_need"] = xp_need(level);
    // Rating, rank and season fields are added once ranked play is counted; readers default them.
    json::value& stats_value = record["stats"];
    if (!stats_value.is_object())
        stats_value = json::object();
    json::object& stats = stats_value.as_object();
    for (std::string_view counter : catalogue::STAT_COUNTERS)
        stats[counter] = std::max<std::int64_t>(0, int_field(stats, counter, 0));
    stats["streak"] = std::max<std::int64_t>(0, int_field(stats, "streak", 0));
    array_field(record, "achievements");
    unlock_by_level(catalogue::FRAMES, array_field(record, "frames"), level);
    unlock_by_level(catalogue::TITLES, array_field(record, "titles"), level);
    for (std::string_view slot : {"frame", "title"})
        if (!record.contains(slot) || !record[slot].is_string())
            record[slot] = "";
    return record;
}

json::object new_record() {
    return normalised(json::object());
}

Update apply_game(json::object record, const GameOutcome& outcome) {
    Update update;
    update.record = normalised(std::move(record));
    json::object& r = update.record;
    json::object& stats = r["stats"].as_object();
    auto bump = [&stats](std::string_view key, std::int64_t by) { stats[key] = stats[key].as_int64() + by; };

    bump("matches", 1);
    if (outcome.won) {
        bump("wins", 1);
        bump("streak", 1);
        stats["best_streak"] = std::max(stats["best_streak"].as_int64(), stats["streak"].as_int64());
    } else {
        bump("losses", 1);
        stats["streak"] = 0;
    }

    int level = static_cast<int>(r["level"].as_int64());
    std::int64_t xp = r["xp_in"].as_int64() + xp_for(outcome);
    int before = level;
    while (level < MAX_LEVEL && xp >= xp_need(level)) {
        xp -= xp_need(level);
        ++level;
    }
    if (level == MAX_LEVEL)
        xp = std::min<std::int64_t>(xp, xp_need(level) - 1);
    r["level"] = level;
    r["xp_in"] = xp;
    r["xp_need"] = xp_need(level);
    update.level_up = level > before;
    update.new_frames = unlock_by_level(catalogue::FRAMES, r["frames"].as_array(), level);
    update.new_titles = unlock_by_level(catalogue::TITLES, r["titles"].as_array(), level);
    return update;
}

json::object progress_message(const Update& update) {
    return json::object{
        {"t", "progress"},
        {"p", update.record},
        {"new", json::array()},
        {"new_frames", to_array(update.new_frames)},
        {"new_titles", to_array(update.new_titles)},
        {"level_up", update.level_up},
    };
}

} // namespace gt::progression
