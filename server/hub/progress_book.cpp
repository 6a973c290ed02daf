/*
 * Loads an account's progress record, lets the progression code change it, and stores it again
 * together with the message that tells the player. record_game, equip and close_season all end in
 * save, which writes the record before it builds the result. The season label is a storage
 * setting: record_game brings each record into that season before it reads a rating, and
 * close_season moves the records on first and the label last. Storage errors pass through to the
 * caller.
 */
#include "hub/progress_book.h"

#include "hub/accounts.h"
#include "progression/progress.h"
#include "progression/rating.h"
#include "progression/unlocks.h"

#include "gloamtide/protocol.h"

#include <map>
#include <set>

namespace json = boost::json;
namespace pr = gt::progression;

namespace gt::hub {
namespace {

// A missing value, or one that is not a signed integer, counts as 0, so older or partial records
// can be read without a check at each call.
int int_of(const json::object& record, std::string_view key) {
    const json::value* value = record.if_contains(key);
    return value && value->is_int64() ? static_cast<int>(value->as_int64()) : 0;
}

// The message must carry the record as an object under `p`; that copy is what gets stored, so the
// player is told what was written.
ProgressResult save(gt::storage::Storage& storage, const std::string& account, json::object message) {
    const json::object& record = message.at("p").as_object();
    storage.save_progress(account, json::serialize(record), standing_of(record));
    ProgressResult result;
    result.account = account;
    result.level = level_of(record);
    result.frame = worn(record, "frame");
    result.title = worn(record, "title");
    // Moved last, because `record` refers into the message.
    result.message = std::move(message);
    return result;
}

// Earlier ranked games of the same group in the window; forgets entries that have left it, and adds this one.
int note_group(json::object& record, const std::string& key, std::int64_t now_ms) {
    // The record must already hold `recent_groups` as an array. With games of groups A, A and B in
    // the window and key A, the result is 2 and four entries are stored.
    json::array kept;
    int earlier = 0;
    for (const auto& entry : record["recent_groups"].as_array()) {
        if (!entry.is_object()) continue;
        const json::object& e = entry.as_object();
        const json::value* at = e.if_contains("at");
        const json::value* g = e.if_contains("g");
        // An entry exactly REPEAT_WINDOW_MS old has left the window. Malformed entries are dropped
        // here as well.
        if (!at || !at->is_int64() || !g || !g->is_string() ||
            now_ms - at->as_int64() >= pr::REPEAT_WINDOW_MS)
            continue;
        if (g->as_string() == key) ++earlier;
        kept.push_back(entry);
    }
    // Added after the count, so a group's first game in the window returns 0.
    kept.push_back(json::object{{"g", key}, {"at", now_ms}});
    record["recent_groups"] = std::move(kept);
    return earlier;
}

} // namespace

gt::storage::Standing standing_of(const json::object& record) {
    gt::storage::Standing s;
    s.level = level_of(record);
    s.rp = int_of(record, "rp");
    s.rank = int_of(record, "rank");
    const json::value* stats = record.if_contains("stats");
    if (stats && stats->is_object()) {
        s.wins = int_of(stats->as_object(), "wins");
        s.matches = int_of(stats->as_object(), "matches");
    }
    s.ranked_games = int_of(record, "ranked_games");
    s.season_games = int_of(record, "season_games");
    s.frame = worn(record, "frame");
    s.title = worn(record, "title");
    return s;
}

std::string current_season(gt::storage::Storage& storage) {
    std::string label = storage.setting("season");
    return label.empty() ? "1" : label;
}

// Works in passes: load the records, average both sides, then apply and save seat by seat. The
// averages are fixed before any record changes, so the order of the seats does not affect the
// ratings.
std::vector<ProgressResult> record_game(gt::storage::Storage& storage, const gt::game::GameResult& game,
                                        std::int64_t now_ms) {
    const std::string season = current_season(storage);
    std::map<std::string, json::object> records;
    std::vector<const gt::game::SeatResult*> seats;
    for (const auto& seat : game.seats) {
        // A second seat of the same account and a seat without a stored account are left out here,
        // and so from the averages, the group and the results too.
        if (records.contains(seat.account) || !storage.find_account(seat.account)) continue;
        json::object record = parse_record(storage.load_progress(seat.account));
        // Must come before `rp` is read below, so that the averages belong to the season under
        // way.
        pr::enter_season(record, season);
        records.emplace(seat.account, std::move(record));
        seats.push_back(&seat);
    }

    // Practice players are no opponents to be rated against.
    const bool ranked = !game.with_bots && pr::is_ranked(static_cast<int>(seats.size()), game.rounds);
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    std::vector<std::string> accounts;
    for (const auto* seat : seats) {
        // Index 1 is the mafia, 0 every other role; the same mapping is used again when the rating
        // changes.
        int team = seat->role == "mafia" ? 1 : 0;
        sum[team] += int_of(records[seat->account], "rp");
        ++count[team];
        accounts.push_back(seat->account);
    }
    double average[2];
    // Ratings of 1000 and 1200 average 1100. A side without a kept seat takes START_RP, which also
    // avoids dividing by zero.
    for (int team = 0; team < 2; ++team)
        average[team] = count[team] > 0 ? sum[team] / count[team] : pr::START_RP;
    const std::string group = pr::group_key(accounts);

    std::vector<ProgressResult> results;
    for (const auto* seat : seats) {
        json::object& record = records[seat->account];
        pr::GameOutcome outcome;
        outcome.won = seat->won;
        outcome.survived = seat->survived;
        outcome.role = seat->role;
        outcome.players = game.players;
        outcome.votes_against = seat->votes_against;
        outcome.kills = seat->kills;
        outcome.correct_checks = seat->correct_checks;
        outcome.all_mafia_found = seat->all_mafia_found;
        outcome.protected_by_doctor = seat->protected_by_doctor;
        outcome.last_of_team = seat->last_of_team;
        outcome.lost_teammate = seat->lost_teammate;
        // One storage query for each other kept seat.
        for (const auto* other : seats)
            if (other != seat &&
                storage.relation(seat->account, other->account) == gt::storage::Relation::friends)
                outcome.with_friend = true;
        if (ranked) {
            int team = seat->role == "mafia" ? 1 : 0;
            // note_group writes into the record, so it has to run before apply_game and save.
            // Unranked games are not noted and do not count as repeats.
            double factor = pr::repeat_factor(note_group(record, group, now_ms));
            outcome.ranked = true;
            // The player's own side goes first, the opponents second: a mafia seat passes
            // average[1], then average[0].
            outcome.rp_change = pr::rating_change(average[team], average[1 - team], seat->won, factor);
        }
        results.push_back(
            save(storage, seat->account, pr::progress_message(pr::apply_game(record, outcome))));
    }
    return results;
}

EquipResult equip(gt::storage::Storage& storage, const std::string& account, std::string_view frame,
                  std::string_view title) {
    EquipResult result;
    json::object record = parse_record(storage.load_progress(account));
    // A refusal returns before save, so the stored record stays as it was.
    if (!pr::equip(record, frame, title)) {
        result.error = std::string(gt::err::NOT_UNLOCKED);
        return result;
    }
    pr::Update update;
    update.record = std::move(record);
    // Equal ranks make the message report no change of rank.
    update.rank.before = update.rank.after = int_of(update.record, "rank");
    result.progress = save(storage, account, pr::progress_message(update));
    return result;
}

std::vector<ProgressResult> close_season(gt::storage::Storage& storage) {
    const std::string season = current_season(storage);
    std::string next;
    try {
        // "7" becomes "8". A label that does not start with a number, or one too large for it,
        // throws and gets a plus sign instead: "spring" becomes "spring+".
        next = std::to_string(std::stoll(season) + 1);
    } catch (const std::exception&) {
        next = season + "+";
    }
    std::vector<ProgressResult> results;
    for (const auto& account : storage.season_players()) {
        json::object record = parse_record(storage.load_progress(account));
        pr::Update update;
        // Games and rank are read while the record still belongs to the closing season;
        // enter_season below moves it to the next.
        if (int_of(record, "season_games") >= SEASON_REWARD_GAMES) {
            pr::Unlocked unlocked = pr::unlock_season(record, int_of(record, "rank"));
            update.new_frames = std::move(unlocked.frames);
            update.new_titles = std::move(unlocked.titles);
        }
        pr::enter_season(record, next);
        update.record = std::move(record);
        update.rank.before = update.rank.after = int_of(update.record, "rank");
        results.push_back(save(storage, account, pr::progress_message(update)));
    }
    // Set after the loop, so an exception while saving the records leaves the old label in place.
    storage.set_setting("season", next);
    return results;
}

} // namespace gt::hub
