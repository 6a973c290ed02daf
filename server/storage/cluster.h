#pragma once

// Several server processes on one PostgreSQL database. A room lives on one process; which process holds
// which room and which signed-in account is kept in rows (`processes`, `rooms`, `sessions`), and what must
// reach another process goes as a NOTIFY on that process's channel, carrying ids only: the receiver reads
// the rows. A process that has not refreshed its `processes` row for a while is taken as gone and its rows
// are dropped by whichever process notices first.
//
// Every ClusterStore call runs on the storage thread and may block on the database; the hub never calls it
// directly. Each call throws StorageError when the database fails it (a broken connection is replaced on the
// next call). A process on SQLite has no cluster at all (the hub is given none).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gt::storage {

class Pool;

// What friends see of a signed-in account, as its process wrote it.
struct SessionRow {
    std::string account;
    std::string process;
    bool show_online = false;
    bool allow_join = true;
    bool hosting = false;
    bool is_public = false;
    bool in_game = false;
    std::string room; // code; "" when in no room
    std::string host; // the room host's player id; "" when in no room
};

// What a sweep dropped: the accounts signed in to gone processes, for their friends to hear.
struct GoneRows {
    std::vector<std::string> processes;
    std::vector<std::string> accounts;
    // This process itself had been taken as gone (silent too long) and its rows dropped: its row is back,
    // but its rooms and sessions must be written again.
    bool revived = false;
};

class ClusterStore {
public:
    virtual ~ClusterStore() = default;

    // This process's row: its id (a channel-safe name: lower-case letters, digits, '_') and the public
    // WebSocket address players are sent to. Replaces a row of the same id, with the rooms and sessions of
    // that id (left by an earlier run that did not stop cleanly). Throws StorageError for a bad id.
    virtual void register_process(const std::string& process, const std::string& public_url) = 0;
    // Refreshes this process's row, then drops every process (with its rooms and sessions) not refreshed
    // for `gone_after_ms`, by the database's clock.
    virtual GoneRows heartbeat(const std::string& process, std::int64_t gone_after_ms) = 0;
    // This process's own rows go (a clean stop).
    virtual void unregister_process(const std::string& process) = 0;

    // Takes those of the `candidates` that no process holds yet, unique across processes; returns those
    // taken. A reserved code is not a room until open_room, and is given back by close_room.
    virtual std::vector<std::string> reserve_codes(const std::string& process,
                                                   const std::vector<std::string>& candidates) = 0;
    // Throws StorageError when another process holds the code.
    virtual void open_room(const std::string& process, const std::string& code) = 0;
    virtual void close_room(const std::string& process, const std::string& code) = 0;
    // The public address of the other process holding an open room with this code, if any.
    virtual std::optional<std::string> room_url(const std::string& process, const std::string& code) = 0;

    virtual void put_session(const SessionRow& row) = 0;
    // Only the row of `process`: a newer sign-in elsewhere keeps its own.
    virtual void drop_session(const std::string& process, const std::string& account) = 0;
    // The rows of these accounts (those signed in somewhere), any process.
    virtual std::vector<SessionRow> sessions(const std::vector<std::string>& accounts) = 0;
    // The public address of the process with this id; nothing when it is gone.
    virtual std::optional<std::string> process_url(const std::string& process) = 0;

    // NOTIFY `channel` with `payload` (under 8,000 bytes); sent when the call returns.
    virtual void notify(const std::string& channel, const std::string& payload) = 0;
};

// The channel every process listens on (presence), and the one of each process (throws StorageError for an
// id that is not a channel-safe name of at most 40 characters).
inline const char* const SHARED_CHANNEL = "gt_all";
std::string process_channel(const std::string& process);

std::unique_ptr<ClusterStore> postgres_cluster_store(std::shared_ptr<Pool> pool);

} // namespace gt::storage
