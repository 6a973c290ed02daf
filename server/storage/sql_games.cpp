/*
 * Writes a game with its seats and watchers in one transaction, and reads games back either as a
 * page of one account's games or singly by id. The row readers take columns by position, so each
 * column list and its reader have to change together. An account that is gone when the game is
 * stored and one forgotten later leave the same trace: a seat with a null account, blank personal
 * fields and the deleted mark. The story is loaded only when a single game is read; paged games
 * come without it.
 */
#include "storage/sql_tables.h"

#include <cstdint>
#include <unordered_map>

namespace gt::storage {
namespace {

// read_game() counts on this order, id at 0 to with_bots at 6. find() appends story behind it as
// column 7, so a column added here moves that index too.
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

// Read by offset from the first seat column: seats() starts at 0, of() at 1. The insert in add()
// spells out its own list, so a new column has to go into both.
constexpr const char* SEAT_COLUMNS =
    "seat, account_id, name, gender, country, avatar, bot, role, survived, won, deleted";

// A seat from the row's columns, SEAT_COLUMNS from `first` on.
GameSeatRecord read_seat(const Statement& row, int first) {
    GameSeatRecord seat;
    seat.seat = static_cast<int>(row.integer(first));
    // A null account becomes the empty string, the reverse of add(), which leaves the parameter
    // unbound for an empty account.
    seat.account = row.is_null(first + 1) ? std::string() : row.text(first + 1);
    seat.name = row.text(first + 2);
    seat.gender = row.text(first + 3);
    seat.country = row.text(first + 4);
    seat.avatar = static_cast<int>(row.integer(first + 5));
    seat.bot = row.integer(first + 6) != 0;
    seat.role = row.text(first + 7);
    seat.survived = row.integer(first + 8) != 0;
    seat.won = row.integer(first + 9) != 0;
    seat.deleted = row.integer(first + 10) != 0;
    return seat;
}

} // namespace

bool GameTables::account_exists(std::string_view account) {
    Statement select(db_, "SELECT 1 FROM accounts WHERE id = ?1");
    select.bind(1, account);
    return select.step();
}

std::int64_t GameTables::add(const GameRecord& game) {
    // Declared before every statement, so it is destroyed after them: when something below throws,
    // the statements are finished first, then the rollback removes the game and whatever seats and
    // watchers were already written.
    Transaction transaction(db_);
    std::int64_t id = 0;
    {
        // Finished before the commit: SQLite cannot commit while a statement is still stepping.
        Statement insert(db_, "INSERT INTO games (code, started_ms, ended_ms, winner, rounds, with_bots, story) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) RETURNING id");
        insert.bind(1, game.code).bind(2, game.started_ms).bind(3, game.ended_ms).bind(4, game.winner);
        insert.bind(5, static_cast<std::int64_t>(game.rounds)).bind(6, std::int64_t{game.with_bots ? 1 : 0});
        insert.bind(7, game.story);
        // RETURNING makes the insert produce a row, so it is stepped like a select and that row
        // holds the new id.
        if (!insert.step()) throw StorageError("game not stored");
        id = insert.integer(0);
    }
    // Taken by value because the seat may be replaced below, while the caller's game is const.
    for (GameSeatRecord seat : game.seats) {
        // A seat with no account skips the lookup and is stored as given.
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
        // run() reports a constraint violation as false instead of throwing; without this check
        // the game would be committed with a seat missing.
        if (!row.run()) throw StorageError("a seat of the game was not stored");
    }
    for (const auto& watcher : game.watchers) {
        // A watcher whose account is gone since is simply not kept.
        if (!account_exists(watcher)) continue;
        // A row that conflicts with one already stored is skipped, so it does not cost the whole
        // game.
        Statement row(db_, "INSERT INTO game_watchers (game_id, account_id) VALUES (?1, ?2) ON CONFLICT DO NOTHING");
        row.bind(1, id).bind(2, watcher);
        if (!row.run()) throw StorageError("a watcher of the game was not stored");
    }
    transaction.commit();
    return id;
}

std::vector<GameSeatRecord> GameTables::seats(std::int64_t game_id) {
    Statement select(db_, (std::string("SELECT ") + SEAT_COLUMNS + " FROM game_seats WHERE game_id = ?1 ORDER BY seat")
                              .c_str());
    select.bind(1, game_id);
    std::vector<GameSeatRecord> seats;
    while (select.step())
        seats.push_back(read_seat(select, 0));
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

// Pages backwards by id: `before` is exclusive, and zero or less starts at the newest game. The
// games are read first, then their seats and watchers are attached through a map from id to game.
// `more` tells whether older games remain.
std::vector<GameRecord> GameTables::of(std::string_view account, std::int64_t before, std::size_t limit,
                                       bool& more) {
    // The page's games, newest first: ?1 the account, ?2 below this id, ?3 how many.
    const std::string page_ids = "SELECT id FROM games WHERE id < ?2 AND (id IN (SELECT game_id FROM game_seats "
                                 "WHERE account_id = ?1) OR id IN (SELECT game_id FROM game_watchers WHERE "
                                 "account_id = ?1)) ORDER BY id DESC LIMIT ?3";
    auto bind_page = [&](Statement& statement, std::int64_t below, std::size_t count) {
        statement.bind(1, account).bind(2, below);
        statement.bind(3, static_cast<std::int64_t>(count));
    };
    Statement select(db_, (std::string("SELECT ") + GAME_COLUMNS + " FROM games WHERE id IN (" + page_ids +
                           ") ORDER BY id DESC")
                              .c_str());
    // One game more than the limit is asked for. With a limit of 20, a 21st row means there are
    // more; being the oldest, it sits last and is dropped again.
    bind_page(select, before > 0 ? before : INT64_MAX, limit + 1);
    std::vector<GameRecord> page;
    while (select.step())
        page.push_back(read_game(select));
    more = page.size() > limit;
    if (more) page.pop_back();
    // The code below takes the front of the page, which needs at least one game.
    if (page.empty()) return page;

    // Seats and watchers of the whole page in one query each, not two per game; counted down from the
    // page's newest game, so that a game stored meanwhile does not shift it.
    std::unordered_map<std::int64_t, GameRecord*> by_id;
    // The map points into the vector, so the page must not grow or shrink from here on.
    for (auto& game : page)
        by_id[game.id] = &game;
    // The bound is exclusive, hence the one added: for a page of games 90, 85 and 70 it is 91, and
    // with a count of 3 the subquery picks those three again, without the extra row.
    const std::int64_t below = page.front().id + 1;
    // The queries run one after another, so a later one may return a game that is not on the page;
    // its rows are skipped.
    auto game_of = [&](std::int64_t id) {
        auto found = by_id.find(id);
        return found == by_id.end() ? nullptr : found->second;
    };
    // game_id takes column 0 and shifts the seat columns by one. The order by seat lets each
    // game's seats simply be appended.
    Statement seat_rows(db_, (std::string("SELECT game_id, ") + SEAT_COLUMNS + " FROM game_seats WHERE game_id IN (" +
                              page_ids + ") ORDER BY game_id, seat")
                                 .c_str());
    bind_page(seat_rows, below, page.size());
    while (seat_rows.step())
        if (GameRecord* game = game_of(seat_rows.integer(0))) game->seats.push_back(read_seat(seat_rows, 1));
    Statement watcher_rows(db_, ("SELECT game_id, account_id FROM game_watchers WHERE game_id IN (" + page_ids +
                                 ") ORDER BY game_id, account_id")
                                    .c_str());
    bind_page(watcher_rows, below, page.size());
    while (watcher_rows.step())
        if (GameRecord* game = game_of(watcher_rows.integer(0))) game->watchers.push_back(watcher_rows.text(1));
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

// Role, survival and result stay, so the game still reads as it was played. Matched rows lose
// their account id, so a second call finds nothing to change.
void GameTables::forget(std::string_view account) {
    Statement update(db_, "UPDATE game_seats SET name = '', gender = '', country = '', avatar = 0, deleted = 1, "
                          "account_id = NULL WHERE account_id = ?1");
    update.bind(1, account).run();
}

} // namespace gt::storage
