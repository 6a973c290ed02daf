/*
 * Turns a finished game into a stored record and stored records back into the messages a player
 * asks for. keep runs first, at the end of a game: it flattens the story into seats, watchers and
 * a block of JSON text. history later sends short summaries a page at a time, and story sends one
 * summary with the parsed text merged into it. Both build on summary_json, so a game looks the
 * same in the list and in the full view.
 */
#include "hub/game_archive.h"

#include "game/story.h"
#include "gloamtide/protocol.h"

#include <algorithm>

namespace json = boost::json;

namespace gt::hub {
namespace {

json::object seat_json(const gt::storage::GameSeatRecord& seat, const std::string& me) {
    json::object out{{"seat", seat.seat},         {"name", seat.name},         {"gender", seat.gender},
                     {"country", seat.country},   {"avatar", seat.avatar},     {"account", seat.account},
                     {"bot", seat.bot},           {"deleted", seat.deleted},   {"role", seat.role},
                     {"survived", seat.survived}, {"won", seat.won}};
    // Seats without an account hold an empty string, so an empty me must not be compared: it would
    // mark each of them as the reader's own.
    if (!me.empty() && seat.account == me) out["you"] = true;
    return out;
}

// The pointer leads into game.seats and holds only while that record lives unchanged.
const gt::storage::GameSeatRecord* seat_of(const gt::storage::GameRecord& game, const std::string& account) {
    const auto it = std::find_if(game.seats.begin(), game.seats.end(),
                                 [&](const auto& s) { return s.account == account; });
    return it == game.seats.end() ? nullptr : &*it;
}

bool watched_by(const gt::storage::GameRecord& game, const std::string& account) {
    return std::find(game.watchers.begin(), game.watchers.end(), account) != game.watchers.end();
}

json::object summary_json(const gt::storage::GameRecord& game, const std::string& me) {
    json::array players;
    for (const auto& seat : game.seats)
        players.push_back(seat_json(seat, me));
    json::object out{{"id", game.id},         {"date", game.ended_ms},    {"code", game.code},
                     {"seats", game.seats.size()}, {"winner", game.winner}, {"rounds", game.rounds},
                     {"bots", game.with_bots}, {"players", std::move(players)}};
    // A seat counts before watching: an account found in both lists gets its role and result, and
    // no "watched".
    if (const auto* own = seat_of(game, me)) {
        out["role"] = own->role;
        out["won"] = own->won;
    } else if (watched_by(game, me)) {
        out["watched"] = true;
    }
    return out;
}

} // namespace

gt::storage::GameRecord game_record(const gt::game::GameStory& story) {
    gt::storage::GameRecord game;
    game.code = story.code;
    game.started_ms = story.started_ms;
    game.ended_ms = story.ended_ms;
    game.winner = story.winner;
    game.rounds = story.rounds;
    game.with_bots = story.with_bots;
    for (std::size_t i = 0; i < story.seats.size(); ++i) {
        const auto& s = story.seats[i];
        gt::storage::GameSeatRecord seat;
        // The seat number is the position in story.seats, so the order of that list must be kept
        // up to here.
        seat.seat = static_cast<int>(i);
        seat.account = s.account;
        seat.name = s.name;
        seat.gender = s.gender;
        seat.country = s.country;
        seat.avatar = s.avatar;
        seat.bot = s.bot;
        seat.role = std::string(gt::game::role_name(s.role));
        seat.survived = s.survived;
        seat.won = s.won;
        game.seats.push_back(std::move(seat));
    }
    // The events are stored as text; GameArchive::story parses them again and expects a JSON
    // object.
    game.story = json::serialize(gt::game::story_events_json(story));
    game.watchers = story.watcher_accounts;
    return game;
}

std::int64_t GameArchive::keep(const gt::game::GameResult& result) {
    // A result may come without a story; 0 then tells the caller that there is no game id to pass
    // on.
    if (!result.story) return 0;
    const bool someone_signed_in =
        !result.story->watcher_accounts.empty() ||
        std::any_of(result.story->seats.begin(), result.story->seats.end(),
                    [](const auto& s) { return !s.account.empty(); });
    // One signed-in watcher is enough to keep a game in which no seat has an account. Without any
    // account nobody could ask for it later.
    if (!someone_signed_in) return 0;
    return storage_.add_game(game_record(*result.story));
}

gt::social::Effects GameArchive::history(const std::string& me, std::int64_t before) {
    bool more = false;
    json::array games;
    // games_of also fills in more, so the reply can only be built after this loop.
    for (const auto& game : storage_.games_of(me, before, PAGE, more))
        games.push_back(summary_json(game, me));
    gt::social::Effects effects;
    effects.send(me, json::object{{"t", gt::msg::HISTORY}, {"games", std::move(games)}, {"before", before},
                                  {"more", more}});
    return effects;
}

gt::social::Effects GameArchive::story(const std::string& me, std::int64_t id) {
    const auto game = id > 0 ? storage_.game(id) : std::nullopt;
    if (!game || (seat_of(*game, me) == nullptr && !watched_by(*game, me)))
        return gt::social::Effects::refused(std::string(gt::err::NOT_ALLOWED));
    json::object out = summary_json(*game, me);
    out["t"] = gt::msg::GAME_STORY;
    out["started"] = game->started_ms;
    // parse throws on malformed text and as_object on anything but an object, so this relies on
    // what game_record wrote. Its keys are copied last and would replace keys of the same name set
    // above.
    json::value events = json::parse(game->story);
    for (auto& [key, value] : events.as_object())
        out[key] = value;
    gt::social::Effects effects;
    effects.send(me, std::move(out));
    return effects;
}

} // namespace gt::hub
