#include "storage/sql_tables.h"

#include <cstdint>

namespace gt::storage {
namespace {

constexpr const char* GAME_COLUMNS = "id, code, started_ms, ended_ms, winner, rounds, with_bots";

GameRecord read_game(const Statement& row) {
    GameRecord game;
    game.id = row.integer(0);
    game.code = row.text(1);
    game.started_ms = row.integer(2);
    game.ended_ms = row.integer(3);
    game.winner = row.text(4);
    game.rounds = static_cast<int>(row.integer(5));
    game.with_bots = row.integer(6) != 0;
    return game;
}

} // namespace

bool GameTables::account_exists(std::string_view account) {
    Statement select(db_, "SELECT 1 FROM accounts WHERE id = ?1");
    select.bind(1, account);
    return select.step();
}

std::int64_t GameTables::add(const GameRecord& game) {
    Transaction transaction(db_);
    std::int64_t id = 0;
    {
        // Finished before the commit: SQLite cannot commit while a statement is still stepping.
        Statement insert(db_, "INSERT INTO games (code, started_ms, ended_ms, winner, rounds, with_bots, story) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id");
        insert.bind(1, game.code).bind(2, game.started_ms).bind(3, game.ended_ms).bind(4, game.winner);
        insert.bind(5, static_cast<std::int64_t>(game.rounds)).bind(6, std::int64_t{game.with_bots ? 1 : 0});
        insert.bind(7, game.story);
        if (!insert.step()) throw StorageError("game not stored");
        id = insert.integer(0);
    }
    for (GameSeatRecord seat : game.seats) {
        if (!seat.account.empty() && !account_exists(seat.account)) {
            // Deleted while the game was under way: the seat stays, unnamed, as any deleted player's.
            seat = GameSeatRecord{seat.seat, "", "", "", "", 0, false, seat.role, seat.survived, seat.won, true};
        }
        Statement row(db_, "INSERT INTO game_seats (game_id, seat, account_id, name, gender, country, avatar, "
                           "bot, role, survived, won, deleted) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
        row.bind(1, id).bind(2, static_cast<std::int64_t>(seat.seat));
        if (!seat.account.empty()) row.bind(3, seat.account); // unbound is NULL
        row.bind(4, seat.name).bind(5, seat.gender).bind(6, seat.country);
        row.bind(7, static_cast<std::int64_t>(seat.avatar)).bind(8, std::int64_t{seat.bot ? 1 : 0});
        row.bind(9, seat.role).bind(10, std::int64_t{seat.survived ? 1 : 0}).bind(11, std::int64_t{seat.won ? 1 : 0});
        row.bind(12, std::int64_t{seat.deleted ? 1 : 0});
        if (!row.run()) throw StorageError("a seat of the game was not stored");
    }
    for (const auto& watcher : game.watchers) {
        // A watcher whose account is gone since is simply not kept.
        if (!account_exists(watcher)) continue;
        Statement row(db_, "INSERT INTO game_watchers (game_id, account_id) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
        row.bind(1, id).bind(2, watcher);
        if (!row.run()) throw StorageError("a watcher of the game was not stored");
    }
    transaction.commit();
    return id;
}

std::vector<GameSeatRecord> GameTables::seats(std::int64_t game_id) {
    Statement select(db_, "SELECT seat, account_id, name, gender, country, avatar, bot, role, survived, won, "
                          "deleted FROM game_seats WHERE game_id = ?1 ORDER BY seat");
    select.bind(1, game_id);
    std::vector<GameSeatRecord> seats;
    while (select.step()) {
        GameSeatRecord seat;
        seat.seat = static_cast<int>(select.integer(0));
        seat.account = select.is_null(1) ? std::string() : select.text(1);
        seat.name = select.text(2);
        seat.gender = select.text(3);
        seat.country = select.text(4);
        seat.avatar = static_cast<int>(select.integer(5));
        seat.bot = select.integer(6) != 0;
        seat.role = select.text(7);
        seat.survived = select.integer(8) != 0;
        seat.won = select.integer(9) != 0;
        seat.deleted = select.integer(10) != 0;
        seats.push_back(std::move(seat));
    }
    return seats;
}

std::vector<std::string> GameTables::watchers(std::int64_t game_id) {
    Statement select(db_, "SELECT account_id FROM game_watchers WHERE game_id = ?1 ORDER BY account_id");
    select.bind(1, game_id);
    std::vector<std::string> accounts;
    while (select.step())
        accounts.push_back(select.text(0));
    return accounts;
}

std::vector<GameRecord> GameTables::of(std::string_view account, std::int64_t before, std::size_t limit,
                                       bool& more) {
    Statement select(db_, (std::string("SELECT ") + GAME_COLUMNS +
                           " FROM games WHERE id < ?2 AND (id IN (SELECT game_id FROM game_seats WHERE account_id = ?1) "
                           "OR id IN (SELECT game_id FROM game_watchers WHERE account_id = ?1)) "
                           "ORDER BY id DESC LIMIT ?3")
                              .c_str());
    select.bind(1, account).bind(2, before > 0 ? before : INT64_MAX);
    select.bind(3, static_cast<std::int64_t>(limit + 1));
    std::vector<GameRecord> page;
    while (select.step())
        page.push_back(read_game(select));
    more = page.size() > limit;
    if (more) page.pop_back();
    for (auto& game : page) {
        game.seats = seats(game.id);
        game.watchers = watchers(game.id);
    }
    return page;
}

std::optional<GameRecord> GameTables::find(std::int64_t id) {
    Statement select(db_, (std::string("SELECT ") + GAME_COLUMNS + ", story FROM games WHERE id = ?1").c_str());
    select.bind(1, id);
    if (!select.step()) return std::nullopt;
    GameRecord game = read_game(select);
    game.story = select.text(7);
    game.seats = seats(id);
    game.watchers = watchers(id);
    return game;
}

void GameTables::forget(std::string_view account) {
    Statement update(db_, "UPDATE game_seats SET name = '', gender = '', country = '', avatar = 0, deleted = 1, "
                          "account_id = NULL WHERE account_id = ?1");
    update.bind(1, account).run();
}

} // namespace gt::storage
