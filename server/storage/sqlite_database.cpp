/*
 * Puts SQLite behind the generic Database and Query interfaces. A connection compiles SQL into
 * queries, and each query owns its compiled statement and borrows the connection, whose error text
 * it reports. Refused constraints come back from run() as false, while other failures become
 * StorageErrors. Schema versions are kept in SQLite's own user_version, and transactions take the
 * write lock at the start.
 */
#include "storage/sqlite_database.h"

#include <sqlite3.h>

namespace gt::storage {
namespace {

class SqliteQuery final : public Query {
public:
    // If compiling fails, SQLite leaves stmt_ null, so the throw leaks nothing even though the
    // destructor will not run.
    SqliteQuery(sqlite3* db, const char* sql)
        : db_(db) {
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail("prepare");
    }
    ~SqliteQuery() override { sqlite3_finalize(stmt_); }
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so callers may bind
    // temporaries such as a freshly built name key.
    void bind_text(int index, std::string_view text) override {
        // An empty view may have no data pointer, which SQLite would bind as NULL instead of ''.
        const char* data = text.data() ? text.data() : "";
        if (sqlite3_bind_text(stmt_, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail("bind");
    }
    void bind_integer(int index, std::int64_t value) override {
        if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) fail("bind");
    }
    void bind_blob(int index, std::string_view bytes) override {
        const char* data = bytes.data() ? bytes.data() : "";
        if (sqlite3_bind_blob(stmt_, index, data, static_cast<int>(bytes.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            fail("bind");
    }

    bool step() override {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail("step");
    }

    bool run() override {
        int rc = sqlite3_step(stmt_);
        // The count belongs to the connection and the next write replaces it, so it is saved now
        // for changes().
        changes_ = sqlite3_changes(db_);
        // A finished statement must not keep the transaction busy until it is destroyed.
        sqlite3_reset(stmt_);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        // Extended codes carry the detail in the higher bits: a unique violation is 2067, and 2067
        // & 0xff is 19, SQLITE_CONSTRAINT.
        if ((rc & 0xff) == SQLITE_CONSTRAINT) return false;
        fail("step");
    }

    int changes() const override { return changes_; }

    std::string text(int column) const override {
        // The value is fetched before its length, because fetching may convert it and change the
        // byte count. NULL reads as an empty string; is_null tells them apart.
        const unsigned char* value = sqlite3_column_text(stmt_, column);
        return value ? std::string(reinterpret_cast<const char*>(value),
                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                     : std::string();
    }
    std::string blob(int column) const override {
        const void* value = sqlite3_column_blob(stmt_, column);
        return value ? std::string(static_cast<const char*>(value),
                                   static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                     : std::string();
    }
    std::int64_t integer(int column) const override { return sqlite3_column_int64(stmt_, column); }
    bool is_null(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

private:
    // Reads the connection's latest error, so call it before any other SQLite call can replace it.
    [[noreturn]] void fail(const char* what) const {
        throw StorageError(std::string(what) + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int changes_ = 0;
};

class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and must be
            // closed; the text is copied first.
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StorageError("cannot open database " + file + ": " + message);
        }
        // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(db_, 5000);
        sqlite3_extended_result_codes(db_, 1);
    }
    ~SqliteDatabase() override { sqlite3_close_v2(db_); }
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    std::unique_ptr<Query> prepare(const char* sql) override {
        return std::make_unique<SqliteQuery>(db_, sql);
    }

    void exec(const char* sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw StorageError(message);
        }
    }

    // Taking the write lock at once means a tag found free stays free until the commit, and a read
    // never has to be upgraded to a write midway.
    void begin() override { exec("BEGIN IMMEDIATE"); }
    void lock_schema() override {} // BEGIN IMMEDIATE already holds the one write lock

    // A new database file reports 0, so migration starts at its first step.
    int schema_version() override {
        SqliteQuery version(db_, "PRAGMA user_version");
        return version.step() ? static_cast<int>(version.integer(0)) : 0;
    }
    void set_schema_version(int version) override {
        // PRAGMA takes no bound parameters; the value is our own integer.
        exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
    }

    // SQLite does not reorder the tables of a CROSS JOIN, so the written order is the one used.
    const char* ordered_join() const override { return "CROSS JOIN"; }
    // AUTOINCREMENT and rowids already continue after the highest id inserted.
    void ids_copied(const char*) override {}

private:
    sqlite3* db_ = nullptr;
};

} // namespace

std::unique_ptr<Database> connect_sqlite(const std::string& file) {
    return std::make_unique<SqliteDatabase>(file);
}

} // namespace gt::storage
