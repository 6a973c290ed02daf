/*
 * Copies the tables listed in copied_tables() from one store into another, empty one. copy_data
 * checks both ends, opens a transaction on each connection and goes through the list; for each
 * table copy_table builds a SELECT and an INSERT from the same column list and moves the rows page
 * by page, and the row counts of both sides are then compared. The list alone drives the SQL, so
 * its order, column kinds and sort keys decide what is written and when. A refused row or a
 * differing count throws before the commit.
 */
#include "storage/copy_data.h"

#include "storage/open_storage.h"

#include <filesystem>

namespace gt::storage {
namespace {

using K = ColumnKind;

constexpr std::int64_t PAGE_ROWS = 500; // rows read at once, so that photos never fill the memory

std::int64_t count_rows(Database& db, const CopiedTable& table) {
    // Table names are our own fixed texts.
    Statement count(db, (std::string("SELECT COUNT(*) FROM ") + table.name).c_str());
    return count.step() ? count.integer(0) : 0;
}

// Serves both the SELECT and the INSERT, so that the column read at position i is also the one
// written at position i.
std::string column_list(const CopiedTable& table) {
    std::string out;
    for (const auto& column : table.columns)
        out += (out.empty() ? "" : ", ") + std::string(column.name);
    return out;
}

void copy_table(Database& from, Database& to, const CopiedTable& table) {
    std::string columns = column_list(table);
    std::string select =
        "SELECT " + columns + " FROM " + table.name + " ORDER BY " + table.order + " LIMIT ?1 OFFSET ?2";
    std::string insert = "INSERT INTO " + std::string(table.name) + " (" + columns + ") VALUES (";
    // Parameters are numbered from 1 in column order: the three columns of blocks give "VALUES
    // (?1, ?2, ?3)".
    for (std::size_t i = 0; i < table.columns.size(); ++i)
        insert += (i ? ", ?" : "?") + std::to_string(i + 1);
    insert += ")";
    // A short page ends the loop: 1200 rows are read as 500, 500 and 200. With exactly 1000 rows a
    // third page is needed, which reads 0; an empty table stops after its first page.
    for (std::int64_t offset = 0;; offset += PAGE_ROWS) {
        Statement rows(from, select.c_str());
        rows.bind(1, PAGE_ROWS).bind(2, offset);
        std::int64_t read = 0;
        while (rows.step()) {
            ++read;
            // A new statement for each row, because a column skipped below as NULL must not keep
            // the value of the row before.
            Statement row(to, insert.c_str());
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                // Result columns count from 0 and parameters from 1, hence the column + 1 below.
                int column = static_cast<int>(i);
                if (rows.is_null(column)) continue; // unbound is NULL
                switch (table.columns[i].kind) {
                case K::text:
                    row.bind(column + 1, rows.text(column));
                    break;
                case K::integer:
                    row.bind(column + 1, rows.integer(column));
                    break;
                case K::blob:
                    row.bind_blob(column + 1, rows.blob(column));
                    break;
                }
            }
            if (!row.run()) throw StorageError(std::string("a row of ") + table.name + " was refused");
        }
        if (read < PAGE_ROWS) break;
    }
    // The rows came with their ids, which does not move the target's own id counter. Without this
    // step the next row added there could be given an id already in use.
    if (table.own_ids) to.ids_copied(table.name);
}

} // namespace

// The order text goes straight into ORDER BY and must identify a row uniquely: with ties, two
// pages could repeat one row and miss another. A column left out here is not copied, and the
// comparison of row counts does not notice it. The kind must fit the column, since it picks the
// calls that read and bind the value.
const std::vector<CopiedTable>& copied_tables() {
    static const std::vector<CopiedTable> tables = {
        {"accounts",
         "id",
         {{"id", K::text},
          {"salt", K::blob},
          {"secret_hash", K::blob},
          {"name", K::text},
          {"gender", K::text},
          {"country", K::text},
          {"avatar", K::integer},
          {"tag", K::integer},
          {"show_online", K::integer},
          {"allow_join", K::integer},
          {"photo", K::text},
          {"google", K::integer},
          {"created_ms", K::integer},
          {"name_key", K::text},
          {"google_subject", K::text}}},
        {"progress",
         "account_id",
         {{"account_id", K::text},
          {"record", K::text},
          {"level", K::integer},
          {"rp", K::integer},
          {"rank", K::integer},
          {"wins", K::integer},
          {"matches", K::integer},
          {"ranked_games", K::integer},
          {"season_games", K::integer},
          {"frame", K::text},
          {"title", K::text},
          {"country", K::text}}},
        {"friend_links",
         "account_id, other_id",
         {{"account_id", K::text}, {"other_id", K::text}, {"status", K::text}}},
        {"blocks",
         "blocker_id, blocked_id",
         {{"blocker_id", K::text}, {"blocked_id", K::text}, {"created_ms", K::integer}}},
        {"reports",
         "id",
         {{"id", K::integer},
          {"reporter_id", K::text},
          {"reported_id", K::text},
          {"reason", K::text},
          {"message_id", K::integer},
          {"created_ms", K::integer}},
         true},
        {"messages",
         "id",
         {{"id", K::integer},
          {"sender_id", K::text},
          {"receiver_id", K::text},
          {"body", K::text},
          {"image", K::blob},
          {"created_ms", K::integer},
          {"read", K::integer},
          {"hidden", K::integer}},
         true},
        {"photos", "account_id", {{"account_id", K::text}, {"data", K::blob}}},
        {"settings", "key", {{"key", K::text}, {"value", K::text}}},
        {"games",
         "id",
         {{"id", K::integer},
          {"code", K::text},
          {"started_ms", K::integer},
          {"ended_ms", K::integer},
          {"winner", K::text},
          {"rounds", K::integer},
          {"with_bots", K::integer},
          {"story", K::text}},
         true},
        {"game_seats",
         "game_id, seat",
         {{"game_id", K::integer},
          {"seat", K::integer},
          {"account_id", K::text},
          {"name", K::text},
          {"gender", K::text},
          {"country", K::text},
          {"avatar", K::integer},
          {"bot", K::integer},
          {"role", K::text},
          {"survived", K::integer},
          {"won", K::integer},
          {"deleted", K::integer}}},
        {"game_watchers", "account_id, game_id", {{"game_id", K::integer}, {"account_id", K::text}}},
    };
    return tables;
}

// Naming a table here does not keep it from being copied: copy_data goes by copied_tables() alone.
const std::vector<std::string>& process_tables() {
    static const std::vector<std::string> tables = {"processes", "rooms", "sessions"};
    return tables;
}

std::vector<TableCount> copy_data(const std::string& from, const std::string& to) {
    // Opening a missing SQLite file would make an empty one: a mistyped source would "copy" nothing.
    if (!is_postgres_location(from) && !std::filesystem::exists(from))
        throw StorageError("there is no database file " + from);
    auto source_pool = connect_store(from, 1);
    auto target_pool = connect_store(to, 1);
    // The leases are declared after their pools, so they give the connections back while the pools
    // still exist. Each is held to the end, and with a single connection a second lease from the
    // same pool would wait forever.
    auto source = source_pool->lease();
    auto target = target_pool->lease();
    for (const auto& table : copied_tables())
        if (count_rows(*target, table) > 0)
            throw StorageError("the target is not empty: " + std::string(table.name) +
                               " has rows; copy into a new database");

    // One transaction on each side: the source reads one state, the target gets all of it or nothing.
    Transaction reading(*source);
    Transaction writing(*target);
    std::vector<TableCount> counts;
    for (const auto& table : copied_tables()) {
        copy_table(*source, *target, table);
        std::int64_t expected = count_rows(*source, table), copied = count_rows(*target, table);
        // The target started empty, so its count is what this run has inserted; it is taken on the
        // writing connection and therefore sees the rows before they are committed.
        if (copied != expected)
            throw StorageError(std::string(table.name) + ": " + std::to_string(copied) + " rows copied of " +
                               std::to_string(expected));
        counts.push_back({table.name, copied});
    }
    // The target is committed first, as only that side holds copied rows.
    writing.commit();
    reading.commit();
    return counts;
}

} // namespace gt::storage
