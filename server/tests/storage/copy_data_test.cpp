/*
 * Checks that copying a store, between SQLite and PostgreSQL in either direction, keeps the rows
 * and columns and leaves the process tables behind. populate fills a store through the Storage
 * interface, copy_data moves it, and dump turns each database into comparable text. schema_columns
 * asks the database itself for its columns, which guards the hand-kept list in copied_tables. The
 * ids expected at the end of the round trip depend on the order in which populate adds its
 * messages and its game.
 */
#include "storage/copy_data.h"
#include "storage/open_storage.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <unistd.h>

using namespace gt::storage;
using gt::testing::Backend;

namespace {

// Every row of every table as text, blobs in hex and NULL marked, in key order.
std::map<std::string, std::vector<std::string>> dump(const std::string& location) {
    // The pool is declared before the lease and the statement, so it is destroyed after them.
    auto pool = connect_store(location, 1);
    auto db = pool->lease();
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& table : copied_tables()) {
        std::string columns;
        // Built from the same list that is indexed below, so result column i is described by
        // table.columns[i].
        for (const auto& column : table.columns)
            columns += (columns.empty() ? "" : ", ") + std::string(column.name);
        // Without a fixed order, two databases with equal content could return their rows
        // differently and the dumps would not match.
        Statement rows(*db,
                       ("SELECT " + columns + " FROM " + table.name + " ORDER BY " + table.order).c_str());
        // Creates the entry even when the table has no rows, so an empty table still shows up in
        // the comparison.
        auto& lines = out[table.name];
        while (rows.step()) {
            std::string line;
            for (std::size_t i = 0; i < table.columns.size(); ++i) {
                int c = static_cast<int>(i);
                line += "|";
                // Tested before the kind, so that a NULL cannot pass for an empty string or a 0
                // after a copy.
                if (rows.is_null(c)) {
                    line += "NULL";
                } else if (table.columns[i].kind == ColumnKind::integer) {
                    line += std::to_string(rows.integer(c));
                } else if (table.columns[i].kind == ColumnKind::blob) {
                    // The unsigned type matters: as a negative char, 0x89 would give an index
                    // outside the digits. Here it is written as "89".
                    for (unsigned char byte : rows.blob(c))
                        line += "0123456789abcdef"[byte >> 4], line += "0123456789abcdef"[byte & 15];
                } else {
                    line += rows.text(c);
                }
            }
            lines.push_back(line);
        }
    }
    return out;
}

// The columns the database itself reports for our tables.
std::map<std::string, std::set<std::string>> schema_columns(const std::string& location) {
    auto pool = connect_store(location, 1);
    auto db = pool->lease();
    // SQLite's own sqlite_ tables and PostgreSQL's schema_version are left out, since neither
    // belongs to the copied data.
    const char* sql = is_postgres_location(location)
                          ? "SELECT table_name, column_name FROM information_schema.columns "
                            "WHERE table_schema = 'public' AND table_name <> 'schema_version'"
                          : "SELECT t.name, c.name FROM sqlite_master t, pragma_table_info(t.name) c "
                            "WHERE t.type = 'table' AND t.name NOT LIKE 'sqlite_%'";
    Statement select(*db, sql);
    std::map<std::string, std::set<std::string>> out;
    while (select.step())
        out[select.text(0)].insert(select.text(1));
    return out;
}

// Fills a store with values a careless copy would damage: zero bytes, bytes that are not UTF-8,
// non-ASCII text and NULLs.
void populate(Storage& storage) {
    for (const char* id : {"a", "b", "c"}) {
        Account account;
        account.id = id;
        // The length is given because a literal read as a C string would end at the zero byte.
        account.salt = std::string("s\0\xff", 3) + id;
        account.secret_hash = std::string("h\0", 2) + id;
        account.profile = {std::string("Özlem_") + id, "f", "TR", 2};
        account.created_ms = 1700000000000;
        storage.create_account(account, R"({"level":1})");
    }
    storage.set_privacy("b", {false, true});
    storage.link_google("c", "google-sub-c"); // the others keep no Google account (NULL)
    Standing standing;
    standing.rp = 1234;
    standing.ranked_games = 3;
    standing.frame = "ember";
    storage.save_progress("a", R"({"level":3})", standing);
    storage.set_relation("a", "b", Relation::friends);
    storage.set_relation("a", "c", Relation::outgoing);
    storage.block("c", "b", 42);
    storage.add_report("b", "c", "spam", 0, 43);
    // In a new store the three messages get ids 1 to 3, the picture being 2. The round trip test
    // counts on this when it reads image(2) and expects 4 as the next id.
    storage.add_message({0, "a", "b", "hi", false, 50, false, false}, "");
    auto picture =
        storage.add_message({0, "b", "a", "", true, 51, false, false}, std::string("\x89PNG\0", 5));
    auto hidden = storage.add_message({0, "b", "a", "rude", false, 52, false, false}, "");
    storage.hide_message(hidden.id);
    storage.mark_read("b", "a");
    storage.set_photo("a", "v1", std::string("jpeg\0bytes", 10));
    storage.set_setting("season", "3");
    GameRecord game{0, "QWER", 70, 80, "mafia", 2, true, {}, R"({"nights":[]})", {"b"}};
    game.seats.push_back({0, "a", "Özlem_a", "f", "TR", 2, false, "mafia", true, true, false});
    game.seats.push_back({1, "", "Iris", "f", "DE", 4, true, "citizen", false, false, false}); // NULL account
    storage.add_game(game);
    EXPECT_GT(picture.id, 0);
}

class CopyDataTest : public gt::testing::StoreTest {};
INSTANTIATE_TEST_SUITE_P(Backends, CopyDataTest, ::testing::Values(Backend::sqlite, Backend::postgres),
                         gt::testing::backend_name);

TEST_P(CopyDataTest, TheCopiedTablesAreEveryTableWithEveryColumn) {
    // Opening the store creates the tables that schema_columns reads below.
    open_store();
    std::map<std::string, std::set<std::string>> copied;
    for (const auto& table : copied_tables())
        for (const auto& column : table.columns)
            copied[table.name].insert(column.name);
    auto schema = schema_columns(location_);
    // erase returns 1 when the table was there, so a process table missing from the schema fails
    // too. What remains must equal the copied list, which catches a column absent from either
    // side.
    for (const auto& table : process_tables())
        EXPECT_EQ(schema.erase(table), 1u) << table;
    EXPECT_EQ(schema, copied);
}

// Which process holds which room and session is true only while those processes run: a copy starts
// without any.
TEST_P(CopyDataTest, TheProcessTablesStayBehind) {
    auto source = open_store();
    add_accounts(*source, {"a"});
    {
        // These rows must exist in the source, or finding none in the target would prove nothing.
        // The process goes in first because the other two rows refer to it.
        auto pool = connect_store(location_, 1);
        auto db = pool->lease();
        db->exec("INSERT INTO processes (id, public_url) VALUES ('p1', 'wss://one.example/ws')");
        db->exec("INSERT INTO rooms (code, process, open) VALUES ('QWER', 'p1', 1)");
        db->exec("INSERT INTO sessions (account, process, show_online, allow_join, hosting, is_public, in_game, "
                 "room, host) VALUES ('a', 'p1', 1, 1, 0, 0, 0, '', '')");
    }
    std::string target = other_location();
    copy_data(location_, target);
    auto pool = connect_store(target, 1);
    auto db = pool->lease();
    for (const auto& table : process_tables()) {
        Statement count(*db, ("SELECT COUNT(*) FROM " + table).c_str());
        ASSERT_TRUE(count.step());
        EXPECT_EQ(count.integer(0), 0) << table;
    }
    // Shows that the copy did run: the process tables are not empty merely because nothing was
    // copied.
    Statement accounts(*db, "SELECT COUNT(*) FROM accounts");
    ASSERT_TRUE(accounts.step());
    EXPECT_EQ(accounts.integer(0), 1);
}

// Into a store of the other kind and back: the same content, and the target goes on handing out new ids.
TEST_P(CopyDataTest, RoundTripKeepsEveryRowAndRefusesAFullTarget) {
    // A SQLite run still needs a PostgreSQL server for the middle store, so the cluster is fetched
    // here before it is used below.
    if (GetParam() == Backend::sqlite) {
        cluster_ = gt::testing::PostgresCluster::shared();
        if (!cluster_) GTEST_SKIP() << gt::testing::postgres_skip_message();
    }
    // The process id and the suffix keep parallel runs and the two backends from sharing a file.
    std::string sqlite_file =
        (std::filesystem::temp_directory_path() /
         ("gt_copy_" + std::to_string(::getpid()) + (GetParam() == Backend::sqlite ? "_s" : "_p")))
            .string();
    std::filesystem::remove(sqlite_file);
    // The first store is the parameter's kind; the middle one is the other kind.
    std::string first = location_;
    // The SQLite run goes SQLite, PostgreSQL, SQLite; the other goes PostgreSQL, SQLite,
    // PostgreSQL.
    std::string middle = GetParam() == Backend::sqlite ? cluster_->create_database() : sqlite_file;
    std::string last = GetParam() == Backend::sqlite ? other_location() : cluster_->create_database();
    populate(*open_store());

    auto counts = copy_data(first, middle);
    ASSERT_EQ(counts.size(), copied_tables().size());
    EXPECT_EQ(counts[0].table, "accounts");
    EXPECT_EQ(counts[0].rows, 3);
    copy_data(middle, last);
    auto original = dump(first);
    // Both hops are compared with the first store, so a loss on the way out cannot be hidden by
    // the way back.
    EXPECT_EQ(dump(middle), original);
    EXPECT_EQ(dump(last), original);
    EXPECT_EQ(original.at("messages").size(), 3u);

    // The middle store already has rows. The copy must refuse it and leave its content as it was,
    // which the next line checks.
    EXPECT_THROW(copy_data(first, middle), StorageError);
    EXPECT_EQ(dump(middle), original);
    // SQLite by default creates a file that does not exist when it is opened, so a wrong source
    // path could otherwise pass for an empty store.
    std::string mistyped = sqlite_file + ".missing";
    EXPECT_THROW(copy_data(mistyped, other_location()), StorageError);
    EXPECT_FALSE(std::filesystem::exists(mistyped)); // and it made no empty file either

    // Rows inserted with explicit ids do not advance a PostgreSQL sequence, so a copy has to move
    // it on itself. With messages 1 to 3 and game 1 copied, the next ids must be 4 and 2, not ones
    // already taken.
    auto copied = open_storage(last, 1);
    auto next = copied->add_message({0, "a", "b", "again", false, 60, false, false}, "");
    EXPECT_EQ(next.id, 4);
    EXPECT_EQ(copied->add_game(GameRecord{0, "ZXCV", 90, 95, "town", 1, false, {}, "{}", {}}), 2);
    EXPECT_EQ(copied->game(1)->seats.size(), 2u);
    EXPECT_EQ(copied->image(2), std::string("\x89PNG\0", 5));
    EXPECT_EQ(copied->find_account("a")->secret_hash, std::string("h\0a", 3));
    std::filesystem::remove(sqlite_file);
    // SQLite keeps these two files beside the database in write-ahead mode. Removing a file that
    // is not there is no error.
    std::filesystem::remove(sqlite_file + "-wal");
    std::filesystem::remove(sqlite_file + "-shm");
}

} // namespace
