#pragma once

// What the storage needs of a SQL database, so that one set of queries serves SQLite and PostgreSQL alike.
// Queries are written once, with numbered parameters (?1, ?2 ...) and bound values only; each database
// runs them in its own way.

#include "storage/storage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace gt::storage {

// One statement of one connection: its bound parameters, then its result rows.
class Query {
public:
    virtual ~Query() = default;
    virtual void bind_text(int index, std::string_view text) = 0;
    virtual void bind_integer(int index, std::int64_t value) = 0;
    virtual void bind_blob(int index, std::string_view bytes) = 0;
    // True while a row is available; false when done. Throws StorageError on errors.
    virtual bool step() = 0;
    // Runs a statement whose rows nobody reads; false on a constraint violation.
    virtual bool run() = 0;
    virtual int changes() const = 0; // rows changed by run()
    virtual std::string text(int column) const = 0;
    virtual std::string blob(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual bool is_null(int column) const = 0;
};

// One connection to a database.
class Database {
public:
    virtual ~Database() = default;

    virtual std::unique_ptr<Query> prepare(const char* sql) = 0;
    virtual void exec(const char* sql) = 0; // only for fixed SQL text without outside input

    // A transaction that takes the write lock at once.
    virtual void begin() = 0;
    // Inside a transaction: keeps other servers of the same database from migrating at the same time.
    virtual void lock_schema() = 0;
    virtual int schema_version() = 0;
    virtual void set_schema_version(int version) = 0;
    // The join that makes the planner read its left side first (SQLite plans it so, PostgreSQL on its own).
    virtual const char* ordered_join() const = 0;
    // After rows were copied in with their own ids: the next id handed out follows the highest.
    virtual void ids_copied(const char* table) = 0;
    // True when the connection is lost and must be replaced.
    virtual bool broken() const { return false; }
};

class Statement {
public:
    Statement(Database& db, const char* sql)
        : query_(db.prepare(sql)) {}

    Statement& bind(int index, std::string_view text) {
        query_->bind_text(index, text);
        return *this;
    }
    Statement& bind(int index, std::int64_t value) {
        query_->bind_integer(index, value);
        return *this;
    }
    Statement& bind_blob(int index, std::string_view bytes) {
        query_->bind_blob(index, bytes);
        return *this;
    }
    bool step() { return query_->step(); }
    bool run() { return query_->run(); }
    int changes() const { return query_->changes(); }

    std::string text(int column) const { return query_->text(column); }
    std::string blob(int column) const { return query_->blob(column); }
    std::int64_t integer(int column) const { return query_->integer(column); }
    bool is_null(int column) const { return query_->is_null(column); }

private:
    std::unique_ptr<Query> query_;
};

// Begins on construction, rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db)
        : db_(db) {
        db_.begin();
    }
    ~Transaction() {
        if (done_) return;
        try {
            db_.exec("ROLLBACK");
        } catch (const StorageError&) {
            // Nothing more can be done; the database rolls back by itself when the connection closes.
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        db_.exec("COMMIT");
        done_ = true;
    }

private:
    Database& db_;
    bool done_ = false;
};

} // namespace gt::storage
