/*
 * Runs the storage's SQL on a PostgreSQL connection through libpq. A PostgresQuery rewrites the ?1
 * placeholders to $1, collects the bound values as strings and, when executed, asks Prepared for
 * the server-side statement that fits its text and parameter types. step() executes on its first
 * call and then walks the rows of the finished result, while run() executes on every call and
 * reports a constraint violation as false. Queries use the connection and the Prepared of their
 * PostgresDatabase, so they must not outlive it.
 */
#include "storage/postgres_database.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace gt::storage {
namespace {

// Type oids from PostgreSQL's catalogue (pg_type.dat); stable across releases.
constexpr Oid INT8_OID = 20;
constexpr Oid TEXT_OID = 25;
constexpr Oid BYTEA_OID = 17;

// Any advisory lock key of our own; it only has to differ from other programs' keys on the same database.
constexpr const char* SCHEMA_LOCK_SQL = "SELECT pg_advisory_xact_lock(7407212918)";

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A null result, which libpq gives when it could not even make one, has the status of a fatal
// error and so counts as failed.
bool succeeded(const PGresult* result) {
    ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string error_text(PGconn* conn, const PGresult* result) {
    const char* message = result ? PQresultErrorMessage(result) : nullptr;
    // The result's own message comes first; the connection's is used when there is no result or
    // its message is empty.
    std::string text = message && *message ? message : PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Statements are prepared once per connection and kept: our SQL is a few dozen fixed texts.
class Prepared {
public:
    explicit Prepared(PGconn* conn)
        : conn_(conn) {}

    // The name of the statement for `sql` with these parameter types, preparing it on first use.
    const std::string& name(const std::string& sql, const std::vector<Oid>& types) {
        // The types are part of the key because a statement is prepared for fixed parameter types:
        // the same INSERT with one column left NULL has type 0 there and needs a statement of its
        // own. The NUL keeps the text and the numbers apart.
        std::string key = sql;
        for (Oid type : types)
            key += '\0' + std::to_string(type);
        auto found = names_.find(key);
        if (found != names_.end()) return found->second;
        // Entries are never removed, so the map's size gives a new name each time: gt0, gt1 and so
        // on.
        std::string name = "gt" + std::to_string(names_.size());
        Result result(
            PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data()));
        if (!succeeded(result.get())) throw StorageError("prepare: " + error_text(conn_, result.get()));
        // The reference stays valid when the map grows later, since an unordered_map does not move
        // its elements.
        return names_.emplace(std::move(key), std::move(name)).first->second;
    }

private:
    PGconn* conn_;
    std::unordered_map<std::string, std::string> names_;
};

class PostgresQuery final : public Query {
public:
    PostgresQuery(PGconn* conn, Prepared& prepared, const char* sql)
        : conn_(conn)
        , prepared_(prepared)
        , sql_(postgres_placeholders(sql)) {
        for (std::size_t at = sql_.find('$'); at != std::string::npos; at = sql_.find('$', at + 1))
            used_.push_back(std::atoi(sql_.c_str() + at + 1));
    }

    void bind_text(int index, std::string_view text) override { set(index, TEXT_OID, text); }
    void bind_integer(int index, std::int64_t value) override { set(index, INT8_OID, std::to_string(value)); }
    void bind_blob(int index, std::string_view bytes) override { set(index, BYTEA_OID, bytes); }

    bool step() override {
        // Executed only once: values bound after the first step() do not change the rows being
        // read. With two rows row_ becomes 0, 1 and then 2, where the answer is false.
        if (!result_) {
            execute();
            if (!succeeded(result_.get())) throw StorageError("step: " + error_text(conn_, result_.get()));
            row_ = -1;
        }
        return ++row_ < PQntuples(result_.get());
    }

    bool run() override {
        execute();
        if (!succeeded(result_.get())) {
            const char* state = PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE);
            // Class 23: integrity constraint violation (unique, foreign key, not null, check).
            if (state && state[0] == '2' && state[1] == '3') return false;
            throw StorageError("step: " + error_text(conn_, result_.get()));
        }
        const char* affected = PQcmdTuples(result_.get());
        changes_ = 0;
        // For a command without a row count the text is empty, and changes_ stays 0.
        std::from_chars(affected, affected + std::char_traits<char>::length(affected), changes_);
        // Makes the first row readable without a step(), as for an INSERT with a RETURNING clause.
        row_ = 0;
        return true;
    }

    int changes() const override { return changes_; }

    std::string text(int column) const override {
        // NULL, a missing column and a position outside the rows all read as empty; is_null()
        // tells NULL from a stored empty text.
        if (!has_value(column)) return {};
        return std::string(PQgetvalue(result_.get(), row_, column),
                           static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
    }

    std::string blob(int column) const override {
        if (!has_value(column)) return {};
        // Results arrive in text form, so the bytes are escaped: \x4869 decodes to the two bytes
        // "Hi". libpq allocates the decoded copy, which has to be released with PQfreemem.
        std::size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(
            reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row_, column)), &length);
        if (!bytes) throw StorageError("out of memory reading a blob");
        std::string out(reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
        return out;
    }

    bool is_null(int column) const override { return !has_value(column); }

    std::int64_t integer(int column) const override {
        if (!has_value(column)) return 0;
        const char* value = PQgetvalue(result_.get(), row_, column);
        if (value[0] == 't') return 1; // a boolean column
        // A false boolean arrives as "f", which does not parse as a number and leaves 0.
        std::int64_t out = 0;
        std::from_chars(value, value + PQgetlength(result_.get(), row_, column), out);
        return out;
    }

private:
    void set(int index, Oid type, std::string_view value) {
        // Indexes start at 1. Binding 3 first makes three slots, of which the first two stay
        // unbound.
        auto slot = static_cast<std::size_t>(index - 1);
        if (values_.size() <= slot) {
            values_.resize(slot + 1);
            types_.resize(slot + 1, 0);
            bound_.resize(slot + 1, false);
        }
        // An empty view may carry a null pointer. It is stored as an empty string and marked as
        // bound, so it is sent as an empty value and not as NULL.
        values_[slot].assign(value.data() ? value.data() : "", value.size());
        types_[slot] = type;
        bound_[slot] = true;
    }

    void execute() {
        // Parameters left unbound are NULL, also those after the last one bound: PostgreSQL wants a value
        // for every parameter the text refers to.
        if (!used_.empty()) {
            // With $1 and $3 in the text and only 1 bound, the lists grow to three slots. Slot 3
            // keeps type 0, which lets the server infer the type from its use; slot 2 appears
            // nowhere in the text, so nothing could be inferred and the loop below declares it.
            auto highest = static_cast<std::size_t>(*std::max_element(used_.begin(), used_.end()));
            if (values_.size() < highest) {
                values_.resize(highest);
                types_.resize(highest, 0);
                bound_.resize(highest, false);
            }
        }
        // PostgreSQL must know the type of every parameter up to the highest bound one, also of those the
        // text skips (as when one binding serves several queries): those are declared text.
        for (std::size_t i = 0; i < types_.size(); ++i)
            if (!bound_[i] && std::find(used_.begin(), used_.end(), static_cast<int>(i + 1)) == used_.end())
                types_[i] = TEXT_OID;
        // These pointers lead into values_, which must not change until the call below returns.
        std::vector<const char*> values(values_.size());
        std::vector<int> lengths(values_.size()), formats(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) {
            // Unbound parameters are NULL. Every value goes in binary form: its bytes exactly as given,
            // which for text means a NUL is refused by the server instead of cutting the text short.
            values[i] = bound_[i] ? values_[i].data() : nullptr;
            lengths[i] = static_cast<int>(values_[i].size());
            // Integers are the exception: bind_integer stored them as decimal digits, so they go
            // in text format (0), for which libpq ignores the length and reads up to the closing
            // NUL.
            formats[i] = types_[i] == INT8_OID ? 0 : 1;
        }
        const std::string& name = prepared_.name(sql_, types_);
        // The final 0 asks for results in text form, which integer() and blob() rely on.
        result_.reset(PQexecPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                     lengths.data(), formats.data(), 0));
    }

    // Guards every read: false before the first step(), after the last row, for a column the
    // result does not have and for NULL. libpq returns a null pointer for a position out of range,
    // which the readers could not use.
    bool has_value(int column) const {
        return result_ && row_ >= 0 && row_ < PQntuples(result_.get()) && column < PQnfields(result_.get()) &&
               !PQgetisnull(result_.get(), row_, column);
    }

    PGconn* conn_;
    Prepared& prepared_;
    std::string sql_;
    std::vector<std::string> values_;
    std::vector<Oid> types_;
    std::vector<bool> bound_;
    std::vector<int> used_; // the parameter numbers the text refers to
    Result result_;
    int row_ = -1;
    int changes_ = 0;
};

class PostgresDatabase final : public Database {
public:
    explicit PostgresDatabase(const std::string& conninfo)
        : conn_(PQconnectdb(conninfo.c_str()))
        , prepared_(conn_) {
        if (!conn_) throw StorageError("cannot connect to PostgreSQL: out of memory");
        // A constructor that throws does not run the destructor, so each failure from here on
        // closes the connection itself. The message is copied first, because it belongs to the
        // connection.
        if (PQstatus(conn_) != CONNECTION_OK) {
            std::string message = error_text(conn_, nullptr);
            PQfinish(conn_);
            throw StorageError("cannot connect to PostgreSQL: " + message);
        }
        // Notices (such as "already exists, skipping") are not for the server's log.
        PQsetNoticeProcessor(
            conn_, [](void*, const char*) {}, nullptr);
        if (PQsetClientEncoding(conn_, "UTF8") != 0) {
            PQfinish(conn_);
            throw StorageError("PostgreSQL refused the UTF8 client encoding");
        }
    }
    ~PostgresDatabase() override { PQfinish(conn_); }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    std::unique_ptr<Query> prepare(const char* sql) override {
        return std::make_unique<PostgresQuery>(conn_, prepared_, sql);
    }

    // Takes several statements in one string, as lock_schema() needs; a prepared statement can
    // hold only one.
    void exec(const char* sql) override {
        Result result(PQexec(conn_, sql));
        if (!succeeded(result.get())) throw StorageError(error_text(conn_, result.get()));
    }

    void begin() override { exec("BEGIN"); }

    // Must be called after begin(): the advisory lock lasts until the transaction ends, and
    // outside one it would be gone as soon as its own statement finished. While it is held,
    // another process calling this waits. The row with version 0 is added only to an empty table,
    // so that set_schema_version() has a row to update.
    void lock_schema() override {
        exec(SCHEMA_LOCK_SQL);
        exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
             "INSERT INTO schema_version SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM schema_version);");
    }

    // Needs the table that lock_schema() creates.
    int schema_version() override {
        Result result(PQexec(conn_, "SELECT version FROM schema_version"));
        if (!succeeded(result.get())) throw StorageError(error_text(conn_, result.get()));
        if (PQntuples(result.get()) == 0) return 0;
        int version = 0;
        const char* text = PQgetvalue(result.get(), 0, 0);
        std::from_chars(text, text + PQgetlength(result.get(), 0, 0), version);
        return version;
    }

    void set_schema_version(int version) override {
        // Without a WHERE clause, this relies on the table holding a single row.
        Statement update(*this, "UPDATE schema_version SET version = ?1");
        update.bind(1, std::int64_t{version}).run();
    }

    const char* ordered_join() const override { return "JOIN"; }

    // Sets the sequence behind the id column to the number the next row will get: with a highest
    // id of 41 that is 42, and with an empty table 1. The false means that this number itself has
    // not been handed out yet.
    void ids_copied(const char* table) override {
        // `table` is one of our own table names, never outside input.
        std::string sql = std::string("SELECT setval(pg_get_serial_sequence('") + table +
                          "', 'id'), COALESCE(MAX(id), 0) + 1, false) FROM " + table;
        exec(sql.c_str());
    }

    // Reports the state libpq last saw without asking the server, so a lost connection shows only
    // after a call on it has failed. Pool::give_back uses it to decide whether to keep the
    // connection.
    bool broken() const override { return PQstatus(conn_) != CONNECTION_OK; }

private:
    // Must stay declared before prepared_, whose initializer reads it.
    PGconn* conn_;
    Prepared prepared_;
};

} // namespace

// Turns "a = ?1 AND b = '?2'" into "a = $1 AND b = '?2'": the numbers stay as they are, and quoted
// text is left alone. A doubled quote inside a literal closes and reopens it at once, so the
// tracking stays right. A '?' without a digit after it is kept.
std::string postgres_placeholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 8);
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
            c = '$';
        }
        out += c;
    }
    return out;
}

std::unique_ptr<Database> connect_postgres(const std::string& conninfo) {
    return std::make_unique<PostgresDatabase>(conninfo);
}

} // namespace gt::storage
