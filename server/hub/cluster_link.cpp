/*
 * Keeps this process's rows in the shared database and carries news between the hub and the other
 * processes. tick() drives it: it sends heartbeats and refills the stock of reserved room codes.
 * Database work runs as storage jobs, which post their outcome back to the hub, where the flags
 * and open_rooms_ are changed. Room openings and closings arrive from game threads and take the
 * same road. When the process was registered late or had been dropped, its rooms are written again
 * from open_rooms_.
 */
#include "hub/cluster_link.h"

#include "auth/credentials.h"
#include "core/log.h"
#include "game/room_code.h"

#include <boost/json.hpp>

#include <algorithm>
#include <random>

namespace json = boost::json;

namespace gt::hub {
namespace {

// Packs eight random bytes into one number, the first byte highest: 01 02 … ends up as 0x0102….
std::uint64_t random_seed() {
    std::uint64_t value = 0;
    for (unsigned char byte : gt::auth::random_bytes(8))
        value = value << 8 | byte;
    return value;
}

void log_failure(const char* what, const std::exception& e) {
    gt::core::log_event(std::string("storage error while ") + what + ": " + e.what());
}

} // namespace

// Keeps references to the store, hub, rooms and metrics, all of which must outlive this object.
ClusterLink::ClusterLink(gt::storage::ClusterStore& store, Executors executors, Hub& hub,
                         gt::game::SharedRooms& rooms, gt::core::Metrics& metrics,
                         std::function<std::int64_t()> now_ms, Options options)
    : store_(store)
    , executors_(std::move(executors))
    , hub_(hub)
    , rooms_(rooms)
    , metrics_(metrics)
    , now_ms_(std::move(now_ms))
    , options_(std::move(options)) {
    metrics_.cluster = true;
    hub_.set_cluster(&store_, options_.process);
    // Heard on a game thread: the row is a storage job, the record of it the hub thread's.
    rooms_.on_rooms([this, alive = alive_](const std::string& code, bool opened) {
        // Only posts: open_rooms_ belongs to the hub thread. `alive` is captured by value, so the
        // flag can still be read after this object is gone.
        executors_.hub([this, alive, code, opened] {
            if (*alive) room_heard(code, opened);
        });
    });
}

// Hub jobs still queued find the flag false and return without touching the members. Storage jobs
// use `this` without asking the flag, so they have to be finished before destruction.
ClusterLink::~ClusterLink() {
    *alive_ = false;
    rooms_.on_rooms({});
}

std::string ClusterLink::new_process_id() {
    return gt::auth::to_hex(gt::auth::random_bytes(8));
}

std::vector<std::string> ClusterLink::channels() const {
    return {gt::storage::SHARED_CHANNEL, gt::storage::process_channel(options_.process)};
}

// Setting last_beat_ms_ first makes tick() wait a full interval before the first beat.
// Registration is queued ahead of the reservation that is made in this process's name.
void ClusterLink::start() {
    gt::core::log_event("process " + options_.process + " joins the others on the database as " +
                        options_.public_url);
    last_beat_ms_ = now_ms_();
    enrol();
    top_up_codes();
}

// Shares beating_ with beat(), so a registration and a heartbeat are never under way together.
void ClusterLink::enrol() {
    beating_ = true;
    executors_.storage([this, alive = alive_] {
        // Example: the first try sees 0, so late is false; if it fails, the second sees 1 and is
        // late. A late success must also write the rooms opened in the meantime. attempts_ is
        // touched only in this job.
        bool late = attempts_++ > 0;
        bool done = false;
        try {
            store_.register_process(options_.process, options_.public_url);
            done = true;
        } catch (const std::exception& e) {
            log_failure("registering this process", e);
        }
        executors_.hub([this, alive, done, late] {
            if (!*alive) return;
            beating_ = false;
            if (!done) return; // tried again at the next beat
            registered_ = true;
            if (!late) return;
            // The database was out of reach at the start: whatever this process has is written now.
            gt::core::log_event("process " + options_.process + " is registered at last");
            rewrite_rooms();
            hub_.cluster_revived();
        });
    });
}

void ClusterLink::tick() {
    if (now_ms_() - last_beat_ms_ >= options_.heartbeat_ms) beat();
    // After a reservation that took nothing (a database out of reach) the next waits for a heartbeat.
    bool due = !codes_failed_ || now_ms_() - codes_tried_ms_ >= options_.heartbeat_ms;
    // Refills once less than half the stock is left: with 10 kept, 5 codes are still enough and 4
    // start a reservation.
    if (due && rooms_.reserved_count() * 2 < options_.codes_kept) top_up_codes();
    metrics_.cluster_rooms = static_cast<std::int64_t>(open_rooms_.size());
}

// A failure is only logged. The rows then stay until another process finds this one silent for too
// long.
void ClusterLink::stop() {
    executors_.storage([this] {
        try {
            store_.unregister_process(options_.process);
        } catch (const std::exception& e) {
            log_failure("unregistering this process", e);
        }
    });
}

void ClusterLink::beat() {
    if (beating_) return; // the last one is still under way (a slow database)
    // Set before the outcome is known, so a failed beat is tried again after a full interval, not
    // at the next tick.
    last_beat_ms_ = now_ms_();
    // Until registration has succeeded there is no row to refresh, so the beat becomes another
    // attempt to enrol.
    if (!registered_) return enrol();
    beating_ = true;
    executors_.storage([this, alive = alive_] {
        gt::storage::GoneRows gone;
        try {
            gone = store_.heartbeat(options_.process, options_.gone_after_ms);
        } catch (const std::exception& e) {
            log_failure("refreshing this process", e);
        }
        executors_.hub([this, alive, gone = std::move(gone)] {
            if (!*alive) return;
            beating_ = false;
            for (const auto& process : gone.processes)
                gt::core::log_event("process " + process + " went silent; its rows are dropped");
            metrics_.cluster_processes_dropped += gone.processes.size();
            // The accounts come with the rows of the silent processes; the hub has to hear of
            // them, as those processes can't announce it themselves.
            if (!gone.accounts.empty()) hub_.accounts_gone(gone.accounts);
            if (gone.revived) {
                // The others took this process for gone: its rows are written again.
                gt::core::log_event("this process had been taken as gone; its rows are written again");
                rewrite_rooms();
                hub_.cluster_revived();
                hub_.cluster_caught_up();
            }
        });
    });
}

// One reservation at a time: a second started before the first answers would count the same
// shortage twice.
void ClusterLink::top_up_codes() {
    if (reserving_) return;
    reserving_ = true;
    codes_tried_ms_ = now_ms_();
    // The min keeps the unsigned subtraction from wrapping: 10 kept and 4 reserved asks for 6, 10
    // kept and 12 reserved asks for 0.
    std::size_t wanted = options_.codes_kept - std::min(options_.codes_kept, rooms_.reserved_count());
    executors_.storage([this, alive = alive_, wanted] {
        std::mt19937_64 rng(random_seed());
        std::vector<std::string> candidates;
        while (candidates.size() < wanted) {
            // The test refuses codes this process already knows and those already in this batch.
            // An empty code means none was found, and the loop goes on with what it has.
            std::string code = gt::game::make_room_code(rng, [&](const std::string& c) {
                return rooms_.contains(c) ||
                       std::find(candidates.begin(), candidates.end(), c) != candidates.end();
            });
            if (code.empty()) break;
            candidates.push_back(std::move(code));
        }
        std::vector<std::string> taken;
        try {
            // The store answers with the codes it really reserved. Only those join the stock,
            // since a candidate may already belong to another process.
            taken = store_.reserve_codes(options_.process, candidates);
        } catch (const std::exception& e) {
            log_failure("reserving room codes", e);
        }
        // Before the hub job clears reserving_, so the next tick() already counts the new codes
        // and doesn't order them again.
        rooms_.add_reserved(taken);
        // No codes counts as a failure whether the store threw or granted none; tick() then holds
        // back for a heartbeat.
        executors_.hub([this, alive, failed = taken.empty()] {
            if (!*alive) return;
            reserving_ = false;
            codes_failed_ = failed;
        });
    });
}

// The set is changed first and whatever the database does, so rewrite_rooms() can later restore a
// room whose row couldn't be written now.
void ClusterLink::room_heard(const std::string& code, bool opened) {
    if (opened)
        open_rooms_.insert(code);
    else
        open_rooms_.erase(code);
    executors_.storage([this, code, opened] {
        try {
            if (opened)
                store_.open_room(options_.process, code);
            else
                store_.close_room(options_.process, code);
        } catch (const std::exception& e) {
            log_failure(opened ? "registering a room" : "closing a room", e);
        }
    });
}

void ClusterLink::rewrite_rooms() {
    // A copy, because the storage job must not read open_rooms_ while the hub thread changes it.
    std::vector<std::string> codes(open_rooms_.begin(), open_rooms_.end());
    executors_.storage([this, codes = std::move(codes)] {
        for (const auto& code : codes) {
            // Caught room by room, so one failure doesn't keep the remaining rooms from being
            // written.
            try {
                store_.reserve_codes(options_.process, {code});
                store_.open_room(options_.process, code);
            } catch (const std::exception& e) {
                log_failure("registering a room again", e);
            }
        }
    });
}

// Takes one notice from the listening connection. A payload that isn't a JSON object is dropped
// without a word; one without a text `p` can't be told from the others' and is passed on.
void ClusterLink::notified(const gt::storage::Notification& notification) {
    boost::system::error_code ec;
    json::value parsed = json::parse(notification.payload, ec);
    if (ec || !parsed.is_object()) return;
    const json::object& notice = parsed.as_object();
    // The shared channel brings this process's own announcements back too.
    if (const json::value* from = notice.if_contains("p");
        from && from->is_string() && from->as_string() == options_.process)
        return;
    ++metrics_.cluster_notices_received;
    hub_.cluster_notice(notice);
}

void ClusterLink::caught_up(bool reconnected) {
    // Until now nothing the others sent could be heard, not even by players who came before the first
    // time: what they would have heard is read from the rows.
    if (reconnected)
        gt::core::log_event("listening to the other processes again; reading their rows again");
    else
        gt::core::log_event("process " + options_.process + " hears the others");
    hub_.cluster_caught_up();
    metrics_.cluster_listening = true;
}

// Nothing is read again here. What is missed from now on is made up for when caught_up(true) is
// called.
void ClusterLink::lost() {
    ++metrics_.cluster_listen_lost;
    metrics_.cluster_listening = false;
    gt::core::log_event("the connection listening to the other processes broke");
}

} // namespace gt::hub
