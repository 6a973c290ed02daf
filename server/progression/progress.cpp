/*
 * Keeps a player's progression in a JSON record: experience and levels, rating and rank, counters,
 * unlocks and what is equipped. normalised gives the fields used here known types and ranges,
 * which later code relies on when it reads them with as_int64, since that throws on another type.
 * apply_game normalises first, then counts the game, adds experience, changes the rating and calls
 * unlock last; progress_message turns its Update into a message. Nothing here locks, so the caller
 * must keep changes to one record from overlapping.
 */
#include "progression/progress.h"

#include "progression/rating.h"
#include "progression/unlocks.h"

#include "gloamtide/catalogue.h"

#include <algorithm>

namespace json = boost::json;

namespace gt::progression {
namespace {

constexpr std::string_view ROLES[] = {"mafia", "detective", "doctor", "citizen"};

// Friends remembered in `invited`: past the highest target that counts them, more change nothing shown.
constexpr std::size_t INVITED_KEPT = [] {
    // With no such achievement this stays 0, and count_invitation then records nobody.
    int most = 0;
    for (const auto& achievement : catalogue::ACHIEVEMENTS)
        if (achievement.counter == "invites") most = std::max(most, achievement.target);
    return static_cast<std::size_t>(most);
}();

// Boost.JSON holds a whole number as int64 or uint64, so both are accepted, and a uint64 too large
// is cut to INT64_MAX. Missing keys, strings and doubles give the fallback.
std::int64_t int_field(const json::object& object, std::string_view key, std::int64_t fallback) {
    const json::value* value = object.if_contains(key);
    if (value && value->is_int64()) return value->as_int64();
    if (value && value->is_uint64())
        return static_cast<std::int64_t>(std::min<std::uint64_t>(value->as_uint64(), INT64_MAX));
    return fallback;
}

json::array& array_field(json::object& object, std::string_view key) {
    json::value& value = object[key];
    if (!value.is_array()) value = json::array();
    return value.as_array();
}

bool contains(const json::array& list, std::string_view id) {
    return std::any_of(list.begin(), list.end(),
                       [id](const json::value& v) { return v.is_string() && v.as_string() == id; });
}

json::array to_array(const std::vector<std::string>& ids) {
    json::array out;
    for (const auto& id : ids)
        out.emplace_back(id);
    return out;
}

// rank, rank_min, rank_next and best_rank from rp.
void set_rank(json::object& record) {
    int rp = static_cast<int>(record["rp"].as_int64());
    int rank = catalogue::rank_for_rp(rp);
    record["rank"] = rank;
    record["rank_min"] = catalogue::RANKS[static_cast<std::size_t>(rank)].start_rp;
    record["rank_next"] = rank + 1 < static_cast<int>(catalogue::RANKS.size())
                              ? catalogue::RANKS[static_cast<std::size_t>(rank) + 1].start_rp
                              : -1;
    // The best rank does not fall: with 5 stored and a current rank of 3 it stays 5. A missing one
    // starts at the current rank.
    record["best_rank"] =
        std::max<std::int64_t>(rank, std::clamp<std::int64_t>(int_field(record, "best_rank", 0), 0, 11));
}

void count_game(json::object& record, const GameOutcome& o) {
    json::object& stats = record["stats"].as_object();
    auto bump = [&stats](std::string_view key, std::int64_t by = 1) {
        // The key must already hold an int64, or as_int64 throws. normalised fills in streak and
        // the counters in STAT_COUNTERS, so a new counter has to be listed there before it is
        // bumped.
        stats[key] = stats[key].as_int64() + by;
    };
    const bool mafia = o.role == "mafia";
    bump("matches");
    if (o.won) {
        bump("wins");
        bump("streak");
        stats["best_streak"] = std::max(stats["best_streak"].as_int64(), stats["streak"].as_int64());
    } else {
        bump("losses");
        stats["streak"] = 0;
    }
    bump("mafia_kills", mafia ? o.kills : 0);
    bump("correct_checks", o.role == "detective" ? o.correct_checks : 0);
    if (o.role == "detective" && o.all_mafia_found) bump("all_mafia_found");
    if (o.with_friend) bump("friend_games");
    if (!o.won) return;
    if (!o.lost_teammate) bump("perfect");
    if (o.last_of_team) bump("last_standing");
    if (mafia) {
        bump("mafia_wins");
        if (o.last_of_team) bump("last_mafia");
        if (o.votes_against == 0) bump("deceiver");
        if (o.protected_by_doctor) bump("mafia_healed_win");
    }
    if (o.role == "detective") {
        bump("det_role_wins");
        if (o.correct_checks > 0) bump("detective_wins");
    }
    if (o.role == "citizen" && o.players >= SHADOW_MIN_PLAYERS && o.votes_against == 0) bump("shadow_win");
    // normalised has already created roles_won, so nothing is inserted into the record here and
    // the stats reference stays valid.
    json::array& roles_won = array_field(record, "roles_won");
    if (std::find(std::begin(ROLES), std::end(ROLES), o.role) != std::end(ROLES) &&
        !contains(roles_won, o.role))
        roles_won.emplace_back(o.role);
    if (std::all_of(std::begin(ROLES), std::end(ROLES),
                    [&](std::string_view r) { return contains(roles_won, r); }))
        stats["all_roles"] = 1;
}

} // namespace

int xp_need(int level) {
    // Level 1 needs 100, level 2 needs 125 and level 3 needs 150; a level below 1 counts as 1.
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
    record["rp"] = std::clamp<std::int64_t>(int_field(record, "rp", START_RP), 0, 1'000'000);
    set_rank(record);
    if (!record.contains("season") || !(record["season"].is_string() || record["season"].is_int64()))
        record["season"] = "";
    record["season_games"] = std::max<std::int64_t>(0, int_field(record, "season_games", 0));
    record["ranked_games"] = std::max<std::int64_t>(0, int_field(record, "ranked_games", 0));
    json::value& stats_value = record["stats"];
    if (!stats_value.is_object()) stats_value = json::object();
    json::object& stats = stats_value.as_object();
    for (std::string_view counter : catalogue::STAT_COUNTERS)
        stats[counter] = std::max<std::int64_t>(0, int_field(stats, counter, 0));
    stats["streak"] = std::max<std::int64_t>(0, int_field(stats, "streak", 0));
    array_field(record, "achievements");
    array_field(record, "frames");
    array_field(record, "titles");
    array_field(record, "roles_won");
    array_field(record, "recent_groups");
    array_field(record, "invited");
    for (std::string_view slot : {"frame", "title"})
        if (!record.contains(slot) || !record[slot].is_string()) record[slot] = "";
    // The result is dropped, so apply_game reports only what its own later call to unlock returns.
    unlock(record);
    return record;
}

json::object new_record() {
    return normalised(json::object());
}

void enter_season(json::object& record, const std::string& label) {
    const json::value& current = record["season"];
    // Entering the same season again changes nothing. A season stored as a number does not match a
    // label and is replaced. rp and rank carry over; only the season's game count starts anew.
    if (current.is_string() && current.as_string() == label) return;
    record["season"] = label;
    record["season_games"] = 0;
}

Update apply_game(json::object record, const GameOutcome& outcome) {
    Update update;
    update.record = normalised(std::move(record));
    json::object& r = update.record;
    count_game(r, outcome);

    int level = static_cast<int>(r["level"].as_int64());
    std::int64_t xp = r["xp_in"].as_int64() + xp_for(outcome);
    int before = level;
    // Level 1 with 90 in hand and 60 gained has 150: 100 pays for level 2 and 50 stay. It is a
    // loop because a stored xp_in has no upper limit and may pay for several levels.
    while (level < MAX_LEVEL && xp >= xp_need(level)) {
        xp -= xp_need(level);
        ++level;
    }
    // There is no further level to pay for, so experience stops one short of the full amount.
    if (level == MAX_LEVEL) xp = std::min<std::int64_t>(xp, xp_need(level) - 1);
    r["level"] = level;
    r["xp_in"] = xp;
    r["xp_need"] = xp_need(level);
    update.level_up = level > before;

    update.rank.before = static_cast<int>(r["rank"].as_int64());
    update.rank.ranked = outcome.ranked;
    if (outcome.ranked) {
        std::int64_t rp = r["rp"].as_int64();
        std::int64_t after = std::max<std::int64_t>(0, rp + outcome.rp_change);
        // The change that took effect, not the one asked for: from 10 rp a change of -25 ends at
        // 0, with a delta of -10.
        update.rank.delta = static_cast<int>(after - rp);
        r["rp"] = after;
        r["ranked_games"] = r["ranked_games"].as_int64() + 1;
        r["season_games"] = r["season_games"].as_int64() + 1;
        set_rank(r);
    }
    update.rank.after = static_cast<int>(r["rank"].as_int64());

    // Comes last, so that unlock is given the counters, level and rank as this game left them.
    Unlocked unlocked = unlock(r);
    update.new_achievements = std::move(unlocked.achievements);
    update.new_frames = std::move(unlocked.frames);
    update.new_titles = std::move(unlocked.titles);
    return update;
}

bool count_invitation(json::object& record, std::string_view friend_account) {
    json::array& invited = array_field(record, "invited");
    // An account counts once, and a full list takes no more; false tells the caller that nothing
    // was added.
    if (contains(invited, friend_account) || invited.size() >= INVITED_KEPT) return false;
    invited.emplace_back(friend_account);
    json::value& stats = record["stats"];
    if (!stats.is_object()) stats = json::object();
    std::int64_t before = int_field(stats.as_object(), "invites", 0);
    stats.as_object()["invites"] = std::max<std::int64_t>(before, static_cast<std::int64_t>(invited.size()));
    return true;
}

bool equip(json::object& record, std::string_view frame, std::string_view title) {
    // Both choices are checked before either is stored, so a refused title leaves the old frame
    // equipped too. An empty string passes unchecked and clears its slot.
    if (!frame.empty() && !contains(array_field(record, "frames"), frame)) return false;
    if (!title.empty() && !contains(array_field(record, "titles"), title)) return false;
    record["frame"] = frame;
    record["title"] = title;
    return true;
}

json::object progress_message(const Update& update) {
    json::object rank{{"before", update.rank.before},
                      {"after", update.rank.after},
                      {"delta", update.rank.delta},
                      {"ranked", update.rank.ranked}};
    return json::object{
        {"t", "progress"},
        {"p", update.record},
        {"new", to_array(update.new_achievements)},
        {"new_frames", to_array(update.new_frames)},
        {"new_titles", to_array(update.new_titles)},
        {"level_up", update.level_up},
        {"rank", std::move(rank)},
    };
}

} // namespace gt::progression
