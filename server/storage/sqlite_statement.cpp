/*
 * Wraps SQLite's C calls so that destructors release the handles and errors surface as
 * StorageError. Statements and transactions keep a reference to their Database, which must outlive
 * them. Parameters are bound first; then step() walks the rows while the column readers fetch from
 * the current one, or run() executes a write and leaves the statement ready for another use.
 */
#include "storage/sqlite_statement.h"

#include <sqlite3.h>

namespace gt::storage {

Database::Database(const std::string& file) {
    // NOMUTEX means SQLite does not serialize calls on this connection, so two threads must not
    // use it at once.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle. It holds the message and must be closed
        // here, because a throwing constructor never reaches the destructor.
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StorageError("cannot open database " + file + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_extended_result_codes(db_, 1);
}

Database::~Database() {
    sqlite3_close_v2(db_);
}

void Database::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError(message);
    }
}

void Database::fail(const char* what) const {
    throw StorageError(std::string(what) + ": " + sqlite3_errmsg(db_));
}

std::int64_t Database::last_insert_id() const {
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
    return sqlite3_changes(db_);
}

Statement::Statement(Database& db, const char* sql)
    : db_(db) {
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) db.fail("prepare");
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

// Parameter indexes start at 1, column indexes at 0. SQLITE_TRANSIENT makes SQLite copy the bytes,
// so the view may die before the statement runs.
Statement& Statement::bind(int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would bind as NULL instead of ''.
    const char* data = text.data() ? text.data() : "";
    if (sqlite3_bind_text(stmt_, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        db_.fail("bind");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.fail("bind");
    return *this;
}

Statement& Statement::bind_blob(int index, std::string_view bytes) {
    const char* data = bytes.data() ? bytes.data() : "";
    if (sqlite3_bind_blob(stmt_, index, data, static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        db_.fail("bind");
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_.fail("step");
}

bool Statement::run() {
    int rc = sqlite3_step(stmt_);
    // A finished statement must not keep the transaction busy until it is destroyed.
    sqlite3_reset(stmt_);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    // Extended codes keep the primary code in the low byte: a unique violation is 2067, and 2067 &
    // 0xff gives 19, SQLITE_CONSTRAINT.
    if ((rc & 0xff) == SQLITE_CONSTRAINT) return false;
    db_.fail("step");
}

std::string Statement::text(int column) const {
    // The value is fetched before its length, since fetching may convert it and change the byte
    // count. NULL reads as "".
    const unsigned char* value = sqlite3_column_text(stmt_, column);
    return value ? std::string(reinterpret_cast<const char*>(value),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
}

std::string Statement::blob(int column) const {
    const void* value = sqlite3_column_blob(stmt_, column);
    return value ? std::string(static_cast<const char*>(value),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

Transaction::Transaction(Database& db)
    : db_(db) {
    // IMMEDIATE takes the write lock now, waiting up to the 5-second busy time-out, rather than
    // failing at a later write.
    db_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            db_.exec("ROLLBACK");
        } catch (const StorageError&) {
            // Nothing more can be done; the connection rolls back by itself when closed.
        }
    }
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Set only after COMMIT succeeds, so a commit that throws still leads to a rollback in the
    // destructor.
    done_ = true;
}

} // namespace gt::storage
