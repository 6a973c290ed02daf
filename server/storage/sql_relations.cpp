/*
 * Reads and writes what ties players to each other: friend links, blocks, reports and name search,
 * on the one connection the object was given. Queries that return players select one shared list
 * of card columns, so a single reader turns their rows into PlayerCards. A friendship or request
 * is stored as two rows, one as each side sees it, and both are written in one transaction. A
 * block is a single directed row, and making one removes both friendship rows in the same
 * transaction.
 */
#include "storage/sql_tables.h"

#include "storage/name_key.h"

namespace gt::storage {

const char* const CARD_COLUMNS =
    "a.id, a.name, a.gender, a.country, a.avatar, a.show_online, a.allow_join, a.tag, a.photo, "
    "COALESCE(p.level, 1), COALESCE(p.rp, 1000), COALESCE(p.rank, 0), COALESCE(p.wins, 0), "
    "COALESCE(p.matches, 0), COALESCE(p.ranked_games, 0), COALESCE(p.season_games, 0), "
    "COALESCE(p.frame, ''), COALESCE(p.title, '')";
// LEFT JOIN keeps accounts without a progress row. The blank at each end lets callers append WHERE
// or JOIN directly.
const char* const CARD_FROM = " FROM accounts a LEFT JOIN progress p ON p.account_id = a.id ";

PlayerCard read_card(const Statement& row, int c) {
    auto integer = [&row](int column) { return static_cast<int>(row.integer(column)); };
    PlayerCard card;
    card.id = row.text(c);
    card.profile = {row.text(c + 1), row.text(c + 2), row.text(c + 3), integer(c + 4)};
    card.privacy = {row.integer(c + 5) != 0, row.integer(c + 6) != 0};
    card.tag = integer(c + 7);
    card.photo = row.text(c + 8);
    card.standing.level = integer(c + 9);
    card.standing.rp = integer(c + 10);
    card.standing.rank = integer(c + 11);
    card.standing.wins = integer(c + 12);
    card.standing.matches = integer(c + 13);
    card.standing.ranked_games = integer(c + 14);
    card.standing.season_games = integer(c + 15);
    card.standing.frame = row.text(c + 16);
    card.standing.title = row.text(c + 17);
    return card;
}

namespace {

const char* status_text(Relation relation) {
    switch (relation) {
    case Relation::friends:
        return "friend";
    case Relation::incoming:
        return "incoming";
    case Relation::outgoing:
        return "outgoing";
    case Relation::none:
        break;
    }
    return "";
}

Relation relation_of(std::string_view text) {
    if (text == "friend") return Relation::friends;
    if (text == "incoming") return Relation::incoming;
    if (text == "outgoing") return Relation::outgoing;
    return Relation::none;
}

// Turns one side's view into the other's: an outgoing request for one player is an incoming one
// for the other. Friends and none look the same from both sides.
Relation mirrored(Relation relation) {
    if (relation == Relation::incoming) return Relation::outgoing;
    if (relation == Relation::outgoing) return Relation::incoming;
    return relation;
}

std::vector<PlayerCard> cards(Statement& select) {
    std::vector<PlayerCard> out;
    while (select.step())
        out.push_back(read_card(select));
    return out;
}

// LIKE treats % and _ as wildcards; a name prefix must match them literally.
std::string like_prefix(std::string_view prefix) {
    std::string out;
    for (char ch : prefix) {
        // The backslash is escaped as well, because search names it as the ESCAPE character: the
        // prefix a_b becomes a\_b%.
        if (ch == '%' || ch == '_' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + '%';
}

} // namespace

std::optional<PlayerCard> RelationTables::card(std::string_view id) {
    Statement select(db_, (std::string("SELECT ") + CARD_COLUMNS + CARD_FROM + "WHERE a.id = ?1").c_str());
    select.bind(1, id);
    if (!select.step()) return std::nullopt;
    return read_card(select);
}

// Reads only a's row, so the answer is as a sees it; swapping the arguments turns incoming into
// outgoing.
Relation RelationTables::relation(std::string_view a, std::string_view b) {
    Statement select(db_, "SELECT status FROM friend_links WHERE account_id = ?1 AND other_id = ?2");
    select.bind(1, a).bind(2, b);
    return select.step() ? relation_of(select.text(0)) : Relation::none;
}

// Writes both directed rows but opens no transaction, so the caller must hold one or a failure
// could leave half a link. For (x, y, outgoing) the first pass stores x to y as outgoing and the
// second y to x as incoming. With none, both passes delete, and rows that are already gone do no
// harm.
void RelationTables::write_relation(std::string_view a, std::string_view b, Relation relation) {
    for (int side = 0; side < 2; ++side) {
        std::string_view from = side == 0 ? a : b, to = side == 0 ? b : a;
        Relation own = side == 0 ? relation : mirrored(relation);
        if (own == Relation::none) {
            Statement erase(db_, "DELETE FROM friend_links WHERE account_id = ?1 AND other_id = ?2");
            erase.bind(1, from).bind(2, to).run();
        } else {
            Statement upsert(db_,
                             "INSERT INTO friend_links (account_id, other_id, status) VALUES (?1, ?2, ?3) "
                             "ON CONFLICT (account_id, other_id) DO UPDATE SET status = excluded.status");
            upsert.bind(1, from).bind(2, to).bind(3, status_text(own));
            // run() returns false when a constraint refuses the row; the throw then leaves before
            // the caller commits.
            if (!upsert.run()) throw StorageError("no such account");
        }
    }
}

void RelationTables::set_relation(std::string_view a, std::string_view b, Relation relation) {
    Transaction transaction(db_);
    write_relation(a, b, relation);
    transaction.commit();
}

// Lists requests in both directions as well as friends, since the status is not filtered. The
// unread count covers messages the other player sent to id that are neither read nor hidden.
std::vector<FriendRow> RelationTables::friend_rows(std::string_view id) {
    Statement select(
        db_, (std::string("SELECT f.status, (SELECT COUNT(*) FROM messages m WHERE m.receiver_id = ?1 "
                          "AND m.sender_id = a.id AND m.read = 0 AND m.hidden = 0), ") +
              CARD_COLUMNS + CARD_FROM +
              "JOIN friend_links f ON f.other_id = a.id WHERE f.account_id = ?1 ORDER BY a.name_key")
                 .c_str());
    select.bind(1, id);
    std::vector<FriendRow> rows;
    while (select.step()) {
        FriendRow row;
        row.relation = relation_of(select.text(0));
        row.unread = static_cast<int>(select.integer(1));
        // The status and the unread count take columns 0 and 1, so the card starts at 2.
        row.card = read_card(select, 2);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> RelationTables::friend_ids(std::string_view id) {
    Statement select(db_, "SELECT other_id FROM friend_links WHERE account_id = ?1 AND status = 'friend'");
    select.bind(1, id);
    std::vector<std::string> ids;
    while (select.step())
        ids.push_back(select.text(0));
    return ids;
}

// Blocking again keeps the first created_ms, because a conflict does nothing, but the links are
// still cleared. It calls write_relation and not set_relation, which would open a second
// transaction inside this one.
void RelationTables::block(std::string_view by, std::string_view whom, std::int64_t now_ms) {
    Transaction transaction(db_);
    Statement insert(db_, "INSERT INTO blocks (blocker_id, blocked_id, created_ms) VALUES (?1, ?2, ?3) "
                          "ON CONFLICT DO NOTHING");
    insert.bind(1, by).bind(2, whom).bind(3, now_ms);
    if (!insert.run()) throw StorageError("no such account");
    write_relation(by, whom, Relation::none);
    transaction.commit();
}

// Removes only the block; the friend links that block deleted do not come back.
void RelationTables::unblock(std::string_view by, std::string_view whom) {
    Statement erase(db_, "DELETE FROM blocks WHERE blocker_id = ?1 AND blocked_id = ?2");
    erase.bind(1, by).bind(2, whom).run();
}

bool RelationTables::blocks(std::string_view by, std::string_view whom) {
    Statement select(db_, "SELECT 1 FROM blocks WHERE blocker_id = ?1 AND blocked_id = ?2");
    select.bind(1, by).bind(2, whom);
    return select.step();
}

std::vector<PlayerCard> RelationTables::blocked_by(std::string_view id) {
    Statement select(db_,
                     (std::string("SELECT ") + CARD_COLUMNS + CARD_FROM +
                      "JOIN blocks b ON b.blocked_id = a.id WHERE b.blocker_id = ?1 ORDER BY b.created_ms")
                         .c_str());
    select.bind(1, id);
    return cards(select);
}

std::vector<std::string> RelationTables::blockers_of(std::string_view id) {
    Statement select(db_, "SELECT blocker_id FROM blocks WHERE blocked_id = ?1");
    select.bind(1, id);
    std::vector<std::string> ids;
    while (select.step())
        ids.push_back(select.text(0));
    return ids;
}

// Returns true when a new report was stored. The conflict rule applies to message ids above 0, so
// a second report of message 7 by the same player returns false, while reports with message id 0
// can repeat.
bool RelationTables::add_report(std::string_view by, std::string_view whom, std::string_view reason,
                                std::int64_t message_id, std::int64_t now_ms) {
    Statement insert(db_, "INSERT INTO reports (reporter_id, reported_id, reason, message_id, created_ms) "
                          "VALUES (?1, ?2, ?3, ?4, ?5) "
                          "ON CONFLICT (reporter_id, message_id) WHERE message_id > 0 DO NOTHING");
    insert.bind(1, by).bind(2, whom).bind(3, reason).bind(4, message_id).bind(5, now_ms);
    if (!insert.run()) throw StorageError("no such account");
    return insert.changes() > 0;
}

// With a positive tag the whole folded name and the tag must match; otherwise the text is a
// prefix. The searcher is left out, and so is anyone with a block in either direction between
// them.
std::vector<PlayerCard> RelationTables::search(std::string_view searcher, std::string_view prefix, int tag,
                                               std::size_t limit) {
    std::string sql =
        std::string("SELECT ") + CARD_COLUMNS + CARD_FROM +
        (tag > 0 ? "WHERE a.name_key = ?2 AND a.tag = ?3 " : "WHERE a.name_key LIKE ?2 ESCAPE '\\' ") +
        "AND a.id <> ?1 "
        "AND NOT EXISTS (SELECT 1 FROM blocks b WHERE (b.blocker_id = ?1 AND b.blocked_id = a.id) "
        "OR (b.blocker_id = a.id AND b.blocked_id = ?1)) "
        "ORDER BY a.name_key, a.tag LIMIT ?4";
    Statement select(db_, sql.c_str());
    std::string key = name_key(prefix);
    // Parameter 3 is bound even when the prefix form does not mention it; the ?4 in the LIMIT
    // keeps that index within range.
    select.bind(1, searcher).bind(2, tag > 0 ? key : like_prefix(key)).bind(3, std::int64_t{tag});
    select.bind(4, static_cast<std::int64_t>(limit));
    return cards(select);
}

} // namespace gt::storage
