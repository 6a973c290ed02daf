/*
 * Implements the cluster's shared bookkeeping as SQL on pooled PostgreSQL connections. A process
 * registers first; its rooms and sessions are then written under its id, and regular heartbeats
 * keep its row fresh while sweeping away processes that fell silent. Ownership is enforced inside
 * the SQL, through conflict clauses and conditions on `process`, so processes need no other lock
 * between them. The only state held in memory besides the pool is the registered address, which a
 * heartbeat needs to restore a lost row.
 */
#include "storage/cluster.h"

#include "storage/pool.h"
#include "storage/sql.h"

#include <algorithm>
#include <mutex>

namespace gt::storage {
namespace {

// With the five characters of "gt_p_" a channel name reaches at most 45, within PostgreSQL's
// 63-byte limit for names.
constexpr std::size_t MAX_PROCESS_ID = 40;

// A process id becomes part of a channel name, so it is held to what needs no quoting anywhere.
void check_process_id(const std::string& process) {
    bool safe = !process.empty() && process.size() <= MAX_PROCESS_ID &&
                std::all_of(process.begin(), process.end(), [](char c) {
                    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
                });
    if (!safe)
        throw StorageError("a process id is 1 to 40 lower-case letters, digits or '_'");
}

// How many accounts one query of `sessions` asks for; a shorter list repeats its last account.
constexpr int SESSIONS_PER_QUERY = 32;

// Builds one fixed text with placeholders ?1 to ?32, so the SQL does not vary with the number of
// accounts asked for.
std::string sessions_sql() {
    std::string sql = "SELECT account, process, show_online, allow_join, hosting, is_public, in_game, room, host "
                      "FROM sessions WHERE account IN (";
    for (int i = 1; i <= SESSIONS_PER_QUERY; ++i)
        sql += (i > 1 ? ", ?" : "?") + std::to_string(i);
    return sql + ")";
}

// The rows of running processes are rebuilt after a crash (a restarted process registers afresh, the others
// drop a silent one's rows), so their writes need not wait for the log to reach the disk: a player's
// presence changes with every game, and each such commit would otherwise take a disk flush.
class QuickTransaction {
public:
    // `SET LOCAL` lasts only until the end of the current transaction, so the transaction must be
    // open before it runs, and the pooled connection goes back with its usual setting. A database
    // crash may lose the latest of these commits but does not leave the data inconsistent.
    explicit QuickTransaction(Database& db)
        : transaction_(db) {
        db.exec("SET LOCAL synchronous_commit TO OFF");
    }
    void commit() { transaction_.commit(); }

private:
    Transaction transaction_;
};

// Opens no transaction itself: both callers run it inside theirs, so that the deletes take effect
// together with the change to the process row.
void drop_rows_of(Database& db, const std::string& process) {
    Statement(db, "DELETE FROM sessions WHERE process = ?1").bind(1, process).run();
    Statement(db, "DELETE FROM rooms WHERE process = ?1").bind(1, process).run();
}

// Each call leases a connection for its own duration, so nothing in the database session carries
// over from one call to the next.
class PostgresClusterStore final : public ClusterStore {
public:
    explicit PostgresClusterStore(std::shared_ptr<Pool> pool)
        : pool_(std::move(pool)) {}

    void register_process(const std::string& process, const std::string& public_url) override {
        check_process_id(process);
        {
            auto db = pool_->lease();
            Transaction transaction(*db);
            upsert_process(*db, process, public_url);
            // Runs in the same transaction as the upsert, so other processes do not see the new
            // address together with rooms from an earlier run.
            drop_rows_of(*db, process);
            transaction.commit();
        }
        std::lock_guard lock(mutex_);
        // Set only after the commit: if registration throws, a later heartbeat does not register
        // an address that was never stored.
        public_url_ = public_url;
    }

    GoneRows heartbeat(const std::string& process, std::int64_t gone_after_ms) override {
        check_process_id(process);
        GoneRows gone;
        auto db = pool_->lease();
        // The refresh commits on its own before the sweep: two processes sweeping each other while each
        // holds its own row locked would deadlock.
        Statement refresh(*db, "UPDATE processes SET updated = now() WHERE id = ?1");
        refresh.bind(1, process).run();
        // No row was updated, so this process has none. It is inserted again from the remembered
        // address, outside the sweep's transaction, while rooms and sessions are left to the
        // caller, who learns of it through `revived`.
        if (refresh.changes() == 0) {
            // Another process took this one as gone and dropped its rows (or it never registered).
            std::string url;
            {
                // The lock covers only the copy, so it is not held during a database call.
                std::lock_guard lock(mutex_);
                url = public_url_;
            }
            if (url.empty()) throw StorageError("heartbeat of a process that never registered");
            upsert_process(*db, process, url);
            gone.revived = true;
        }

        Transaction transaction(*db);
        // Locking the gone rows (in one order, so that sweepers never deadlock) makes a second sweeper wait
        // and then find them deleted: each gone process is reported by exactly one process.
        Statement stale(*db, "SELECT id FROM processes WHERE id <> ?1 AND updated < now() - ?2 * interval "
                             "'1 millisecond' ORDER BY id FOR UPDATE");
        stale.bind(1, process).bind(2, gone_after_ms);
        while (stale.step())
            gone.processes.push_back(stale.text(0));
        for (const auto& other : gone.processes) {
            // Deleting and reading in one statement means that the accounts reported are exactly
            // those whose rows were removed.
            Statement sessions(*db, "DELETE FROM sessions WHERE process = ?1 RETURNING account");
            sessions.bind(1, other);
            while (sessions.step())
                gone.accounts.push_back(sessions.text(0));
            Statement(*db, "DELETE FROM rooms WHERE process = ?1").bind(1, other).run();
            // The process row goes last, after the sessions and rooms that name it.
            Statement(*db, "DELETE FROM processes WHERE id = ?1").bind(1, other).run();
        }
        transaction.commit();
        return gone;
    }

    void unregister_process(const std::string& process) override {
        auto db = pool_->lease();
        Transaction transaction(*db);
        drop_rows_of(*db, process);
        Statement(*db, "DELETE FROM processes WHERE id = ?1").bind(1, process).run();
        transaction.commit();
    }

    // A code that is already held, even by this same process, conflicts and returns no row, so it
    // is left out. With candidates A, B, B and A taken, the result is just B. Rows start with
    // `open` 0, which keeps them out of `room_url`.
    std::vector<std::string> reserve_codes(const std::string& process,
                                           const std::vector<std::string>& candidates) override {
        std::vector<std::string> taken;
        auto db = pool_->lease();
        Transaction transaction(*db);
        for (const auto& code : candidates) {
            Statement reserve(*db, "INSERT INTO rooms (code, process, open, updated) VALUES (?1, ?2, 0, now()) "
                                   "ON CONFLICT (code) DO NOTHING RETURNING code");
            reserve.bind(1, code).bind(2, process);
            if (reserve.step()) taken.push_back(reserve.text(0));
        }
        transaction.commit();
        return taken;
    }

    // Inserts the room, or opens the row this process reserved earlier; opening it twice only
    // refreshes it. If another process holds the code, the `WHERE` on the conflict stops the
    // update and no row changes, which is how that case is told apart below.
    void open_room(const std::string& process, const std::string& code) override {
        auto db = pool_->lease();
        QuickTransaction transaction(*db);
        Statement open(*db, "INSERT INTO rooms (code, process, open, updated) VALUES (?1, ?2, 1, now()) "
                            "ON CONFLICT (code) DO UPDATE SET open = 1, updated = now() "
                            "WHERE rooms.process = excluded.process");
        open.bind(1, code).bind(2, process);
        // A false result from `run` is read as the process having no row, while zero changes means
        // a foreign code. Both throw before the commit.
        if (!open.run()) throw StorageError("a room was opened by a process that is not registered");
        if (open.changes() == 0) throw StorageError("the room code is another process's");
        transaction.commit();
    }

    void close_room(const std::string& process, const std::string& code) override {
        auto db = pool_->lease();
        QuickTransaction transaction(*db);
        // The condition on `process` keeps a late close from removing a code that another process
        // has since taken. A row that is merely reserved is removed as well, and a missing one is
        // no error.
        Statement(*db, "DELETE FROM rooms WHERE code = ?1 AND process = ?2").bind(1, code).bind(2, process).run();
        transaction.commit();
    }

    std::optional<std::string> room_url(const std::string& process, const std::string& code) override {
        auto db = pool_->lease();
        // Finds nothing for a room of the asking process or one that is only reserved, so an empty
        // result does not prove that the code is free.
        Statement find(*db, "SELECT p.public_url FROM rooms r JOIN processes p ON p.id = r.process "
                            "WHERE r.code = ?1 AND r.open = 1 AND r.process <> ?2");
        find.bind(1, code).bind(2, process);
        if (!find.step()) return std::nullopt;
        return find.text(0);
    }

    void put_session(const SessionRow& row) override {
        auto db = pool_->lease();
        QuickTransaction transaction(*db);
        // There is one row for each account, and the latest sign-in takes it over, whichever
        // process wrote it before.
        Statement put(*db, "INSERT INTO sessions (account, process, show_online, allow_join, hosting, is_public, "
                           "in_game, room, host, updated) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, now()) "
                           "ON CONFLICT (account) DO UPDATE SET process = excluded.process, "
                           "show_online = excluded.show_online, allow_join = excluded.allow_join, "
                           "hosting = excluded.hosting, is_public = excluded.is_public, "
                           "in_game = excluded.in_game, room = excluded.room, host = excluded.host, "
                           "updated = now()");
        put.bind(1, row.account)
            .bind(2, row.process)
            .bind(3, std::int64_t{row.show_online})
            .bind(4, std::int64_t{row.allow_join})
            .bind(5, std::int64_t{row.hosting})
            .bind(6, std::int64_t{row.is_public})
            .bind(7, std::int64_t{row.in_game})
            .bind(8, row.room)
            .bind(9, row.host);
        if (!put.run()) throw StorageError("a session was put by a process that is not registered");
        transaction.commit();
    }

    void drop_session(const std::string& process, const std::string& account) override {
        auto db = pool_->lease();
        QuickTransaction transaction(*db);
        // Suppose an account moves from process a to process b: b's `put_session` rewrites the
        // row, and a's later drop then matches nothing, so the new session survives.
        Statement(*db, "DELETE FROM sessions WHERE account = ?1 AND process = ?2")
            .bind(1, account)
            .bind(2, process)
            .run();
        transaction.commit();
    }

    std::vector<SessionRow> sessions(const std::vector<std::string>& accounts) override {
        static const std::string sql = sessions_sql();
        std::vector<SessionRow> rows;
        // Returns before a connection is leased for nothing.
        if (accounts.empty()) return rows;
        auto db = pool_->lease();
        for (std::size_t first = 0; first < accounts.size(); first += SESSIONS_PER_QUERY) {
            Statement select(*db, sql.c_str());
            for (int i = 0; i < SESSIONS_PER_QUERY; ++i)
                select.bind(i + 1, accounts[std::min(first + static_cast<std::size_t>(i), accounts.size() - 1)]);
            while (select.step()) {
                SessionRow row;
                row.account = select.text(0);
                row.process = select.text(1);
                row.show_online = select.integer(2) != 0;
                row.allow_join = select.integer(3) != 0;
                row.hosting = select.integer(4) != 0;
                row.is_public = select.integer(5) != 0;
                row.in_game = select.integer(6) != 0;
                row.room = select.text(7);
                row.host = select.text(8);
                rows.push_back(std::move(row));
            }
        }
        return rows;
    }

    std::optional<std::string> process_url(const std::string& process) override {
        auto db = pool_->lease();
        Statement find(*db, "SELECT public_url FROM processes WHERE id = ?1");
        find.bind(1, process);
        if (!find.step()) return std::nullopt;
        return find.text(0);
    }

    void notify(const std::string& channel, const std::string& payload) override {
        auto db = pool_->lease();
        // The `NOTIFY` statement takes no bound parameters, whereas the function does, so channel
        // and payload need no quoting. Being a `SELECT`, it has to be stepped to take effect.
        Statement send(*db, "SELECT pg_notify(?1, ?2)");
        send.bind(1, channel).bind(2, payload);
        send.step();
    }

private:
    // Leaves the rooms and sessions of an existing id alone; `register_process` clears them
    // separately. It also sets `updated`, so a row just written does not look stale to other
    // sweepers.
    static void upsert_process(Database& db, const std::string& process, const std::string& public_url) {
        Statement(db, "INSERT INTO processes (id, public_url, updated) VALUES (?1, ?2, now()) "
                      "ON CONFLICT (id) DO UPDATE SET public_url = excluded.public_url, updated = now()")
            .bind(1, process)
            .bind(2, public_url)
            .run();
    }

    std::shared_ptr<Pool> pool_;
    // Guards `public_url_` alone; database work needs no lock here.
    std::mutex mutex_;
    std::string public_url_; // as registered, to register again after being taken as gone
};

} // namespace

// Checks the id first, so a bad one throws instead of naming a channel. The id "a1" gives
// "gt_p_a1".
std::string process_channel(const std::string& process) {
    check_process_id(process);
    return "gt_p_" + process;
}

std::unique_ptr<ClusterStore> postgres_cluster_store(std::shared_ptr<Pool> pool) {
    return std::make_unique<PostgresClusterStore>(std::move(pool));
}

} // namespace gt::storage
