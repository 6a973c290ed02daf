/*
 * Keeps process, room and session rows in maps, so what one hub writes is there for the next call
 * of another. Rooms and sessions belong to a process: they go when it registers, unregisters or is
 * swept. Ages are measured against now_ms, which no method here advances, and only heartbeat
 * compares them. A process has to register before its first heartbeat, because a revival takes its
 * address from that registration.
 */
#pragma once

// The rows several processes share, kept in memory, and the notifications between them: two hubs in one
// test talk through this as through PostgreSQL, and a test decides when what was sent is heard.

#include "storage/cluster.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace hub_test {

class FakeCluster final : public gt::storage::ClusterStore {
public:
    std::int64_t now_ms = 0; // the database's clock

    void register_process(const std::string& process, const std::string& public_url) override {
        if (refused_registrations > 0) {
            // Counts down before throwing and changes no row: with 2 set, two calls fail and the
            // third registers.
            --refused_registrations;
            throw std::runtime_error("the database is out of reach");
        }
        processes[process] = {public_url, now_ms};
        registered_[process] = public_url;
        // A process that registers again under the same name starts without the rows of its
        // earlier run.
        drop_rows_of(process);
    }
    gt::storage::GoneRows heartbeat(const std::string& process, std::int64_t gone_after_ms) override {
        gt::storage::GoneRows gone;
        auto self = processes.find(process);
        if (self == processes.end()) {
            // Taken for gone by another: back, with its rooms and sessions to write again.
            self = processes.try_emplace(process, Process{registered_.at(process), now_ms}).first;
            gone.revived = true;
        }
        // Refreshed before the sweep, so with a positive gone_after_ms the caller never sweeps
        // itself.
        self->second.updated_ms = now_ms;
        for (auto it = processes.begin(); it != processes.end();) {
            // Gone at exactly the limit: with 30000 allowed and a last beat at 1000, the process
            // stays at 30999 and goes at 31000.
            if (now_ms - it->second.updated_ms < gone_after_ms) {
                ++it;
                continue;
            }
            gone.processes.push_back(it->first);
            // The accounts are gathered before drop_rows_of erases the sessions that name them.
            for (const auto& [key, row] : sessions_)
                if (key.second == it->first) gone.accounts.push_back(row.account);
            drop_rows_of(it->first);
            it = processes.erase(it);
        }
        return gone;
    }
    void unregister_process(const std::string& process) override {
        processes.erase(process);
        drop_rows_of(process);
    }
    std::vector<std::string> reserve_codes(const std::string& process,
                                           const std::vector<std::string>& candidates) override {
        // Refused calls count too.
        ++reservations;
        if (refused_reservations > 0) {
            --refused_reservations;
            throw std::runtime_error("the database is out of reach");
        }
        std::vector<std::string> taken;
        // A code that already has a row, even one of this process, is left out, as is a repeat
        // among the candidates. The new row stays closed until open_room, so room_url does not
        // give it out yet.
        for (const auto& code : candidates)
            if (rooms.try_emplace(code, Room{process, false}).second) taken.push_back(code);
        return taken;
    }
    void open_room(const std::string& process, const std::string& code) override {
        auto [it, fresh] = rooms.try_emplace(code, Room{process, true});
        // The process's own reservation is opened and a missing row is created, but another's room
        // throws before anything changes.
        if (!fresh && it->second.process != process) throw std::runtime_error("held by another process");
        it->second.open = true;
    }
    void close_room(const std::string& process, const std::string& code) override {
        auto it = rooms.find(code);
        // Closing an unknown code or another process's room does nothing.
        if (it != rooms.end() && it->second.process == process) rooms.erase(it);
    }
    std::optional<std::string> room_url(const std::string& process, const std::string& code) override {
        auto it = rooms.find(code);
        // The asking process gets no address for its own room, just as for an unknown or merely
        // reserved code.
        if (it == rooms.end() || !it->second.open || it->second.process == process) return std::nullopt;
        return process_url(it->second.process);
    }
    void put_session(const gt::storage::SessionRow& row) override {
        sessions_[{row.account, row.process}] = row;
    }
    void drop_session(const std::string& process, const std::string& account) override {
        sessions_.erase({account, process});
    }
    std::vector<gt::storage::SessionRow> sessions(const std::vector<std::string>& accounts) override {
        ++session_reads;
        std::vector<gt::storage::SessionRow> out;
        // Rows come in the map's order, by account and then process, whatever order was asked for;
        // an account has one row per process it is on.
        for (const auto& [key, row] : sessions_)
            if (std::find(accounts.begin(), accounts.end(), key.first) != accounts.end()) out.push_back(row);
        return out;
    }
    std::optional<std::string> process_url(const std::string& process) override {
        auto it = processes.find(process);
        return it == processes.end() ? std::nullopt : std::optional(it->second.url);
    }
    void notify(const std::string& channel, const std::string& payload) override {
        // PostgreSQL's default limit for a NOTIFY payload: 7999 bytes pass, 8000 do not.
        if (payload.size() >= 8000) throw std::runtime_error("payload too long");
        sent.emplace_back(channel, payload);
    }

    bool has_session(const std::string& account, const std::string& process) const {
        return sessions_.contains({account, process});
    }
    const gt::storage::SessionRow* session(const std::string& account, const std::string& process) const {
        auto it = sessions_.find({account, process});
        // Points into the map, so it is valid only until that row is erased.
        return it == sessions_.end() ? nullptr : &it->second;
    }

    struct Process {
        std::string url;
        std::int64_t updated_ms = 0;
    };
    struct Room {
        std::string process;
        bool open = false;
    };
    std::map<std::string, Process> processes;
    std::map<std::string, Room> rooms;
    std::deque<std::pair<std::string, std::string>> sent; // notifications not yet heard: channel, payload
    int session_reads = 0;
    int refused_registrations = 0; // the next registrations that fail
    int refused_reservations = 0;  // ... and reservations of codes
    int reservations = 0;

    // Taken for gone by another process: its rows are dropped, as a sweep does.
    void drop_process(const std::string& process) {
        processes.erase(process);
        drop_rows_of(process);
    }

private:
    void drop_rows_of(const std::string& process) {
        std::erase_if(sessions_, [&](const auto& entry) { return entry.first.second == process; });
        std::erase_if(rooms, [&](const auto& entry) { return entry.second.process == process; });
    }
    std::map<std::pair<std::string, std::string>, gt::storage::SessionRow> sessions_; // by account, process
    // Kept when a process is dropped, so that heartbeat can write its row again.
    std::map<std::string, std::string> registered_; // every process's address, as it registered
};

} // namespace hub_test
