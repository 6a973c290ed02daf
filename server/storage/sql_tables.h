/*
 * Declares the table classes that share out the SQL work of the storage, plus the card query
 * pieces that several of them use. Each object holds only a reference to a connection, so it is
 * cheap to create for a single call and must not outlive that connection. The classes keep no
 * cache: what one writes, another sees by querying the same database.
 */
#pragma once

// The tables behind Storage, one small class per concern, each working on the connection it is given.

#include "storage/sql.h"
#include "storage/storage.h"

#include <string>
#include <vector>

namespace gt::storage {

// Columns and reading of a PlayerCard; the query must select CARD_COLUMNS from CARD_FROM.
extern const char* const CARD_COLUMNS;
extern const char* const CARD_FROM;
// first is the column where the card begins, for queries that select values of their own before
// CARD_COLUMNS. The row must already have been stepped to.
PlayerCard read_card(const Statement& row, int first = 0);

// Relations and blocks are directed: the first id is the player whose view is read or who acts,
// the second the other player.
class RelationTables {
public:
    explicit RelationTables(Database& db)
        : db_(db) {}
    std::optional<PlayerCard> card(std::string_view id);
    Relation relation(std::string_view a, std::string_view b);
    void set_relation(std::string_view a, std::string_view b, Relation relation);
    std::vector<FriendRow> friend_rows(std::string_view id);
    std::vector<std::string> friend_ids(std::string_view id);
    void block(std::string_view by, std::string_view whom, std::int64_t now_ms);
    void unblock(std::string_view by, std::string_view whom);
    bool blocks(std::string_view by, std::string_view whom);
    std::vector<PlayerCard> blocked_by(std::string_view id);
    std::vector<std::string> blockers_of(std::string_view id);
    bool add_report(std::string_view by, std::string_view whom, std::string_view reason,
                    std::int64_t message_id, std::int64_t now_ms);
    std::vector<PlayerCard> search(std::string_view searcher, std::string_view prefix, int tag,
                                   std::size_t limit);

private:
    // Needs a transaction opened by the caller, since it changes two rows; set_relation and block
    // both provide one.
    void write_relation(std::string_view a, std::string_view b, Relation relation);
    // Borrowed, not owned.
    Database& db_;
};

class MessageTables {
public:
    explicit MessageTables(Database& db)
        : db_(db) {}
    ChatRecord add(ChatRecord record, std::string_view image);
    std::vector<ChatRecord> history(std::string_view a, std::string_view b, std::int64_t before,
                                    std::size_t limit, bool& more);
    int mark_read(std::string_view reader, std::string_view sender);
    std::optional<ChatRecord> find(std::int64_t id);
    void hide(std::int64_t id);
    std::string image(std::int64_t id);
    std::int64_t picture_bytes_since(std::string_view sender, std::int64_t since_ms);

private:
    Database& db_;
};

class GameTables {
public:
    explicit GameTables(Database& db)
        : db_(db) {}
    std::int64_t add(const GameRecord& game);
    std::vector<GameRecord> of(std::string_view account, std::int64_t before, std::size_t limit, bool& more);
    std::optional<GameRecord> find(std::int64_t id);
    // The account's seats lose its name and looks; its games stay for the others.
    void forget(std::string_view account);

private:
    std::vector<GameSeatRecord> seats(std::int64_t game_id);
    bool account_exists(std::string_view account);
    std::vector<std::string> watchers(std::int64_t game_id);
    Database& db_;
};

// A board page carries the best rows of a scope and also the asking player's own place, which may
// lie beyond the limit.
class BoardTables {
public:
    explicit BoardTables(Database& db)
        : db_(db) {}
    BoardPage board(BoardScope scope, std::string_view id, std::size_t limit);

private:
    Database& db_;
};

} // namespace gt::storage
