// One run: a fresh hub and engine over a fresh database, six connections, and the input read line by line:
//   "0".."5" then JSON   a message from that connection
//   "T" then a number    the clock moves on by that many milliseconds (at most a minute) and the hub ticks
//   "X" then "0".."5"    that connection closes and a new one takes its place
// Anything else is skipped. Every storage job runs at once, as the storage thread would, between lines.

#include "app/engine_adapter.h"
#include "core/log.h"
#include "hub/hub.h"
#include "storage/sqlite_storage.h"

#include <boost/json.hpp>

#include <charconv>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace json = boost::json;

namespace {

// Stands in for a client: it discards what the hub sends and keeps only a byte count, so a run
// needs no network.
class Connection final : public gt::hub::Connection {
public:
    void send_text(std::string text) override { sent += text.size(); }
    void close_after_flush() override {}
    void set_voice_route(std::shared_ptr<const gt::hub::VoiceRoute>) override {}
    void deliver_voice(std::shared_ptr<const std::string>) override {}
    std::size_t sent = 0;
};

// Time stands still unless a "T" line moves it, so the same input sees the same times on every
// replay.
class ManualClock final : public gt::game::Clock {
public:
    std::int64_t now_ms() const override { return now; }
    std::int64_t now = 1'700'000'000'000;
};

constexpr int CONNECTIONS = 6;

// The process id in the name keeps fuzzers running side by side off each other's database.
std::filesystem::path database() {
    std::filesystem::path dir =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return dir / ("gt_hub_fuzz_" + std::to_string(getpid()) + ".db");
}

// SQLite may leave side files next to the database, so they go with it. Removing a file that does
// not exist is not an error here.
void remove_database(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + suffix);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gt::core::set_log_enabled(false);
    const std::filesystem::path file = database();
    // A run that crashed never reached the removal at the end, so leftovers under this name are
    // cleared first.
    remove_database(file);
    {
        auto storage = gt::storage::open_sqlite(file);
        std::deque<gt::hub::Job> jobs;
        // Both executors feed one queue, so their jobs run in the order they were posted, on this
        // thread.
        gt::hub::Executors executors{[&](gt::hub::Job job) { jobs.push_back(std::move(job)); },
                                     [&](gt::hub::Job job) { jobs.push_back(std::move(job)); }};
        gt::core::Metrics metrics;
        ManualClock clock;
        std::int64_t steady = 1000;
        gt::hub::Hub hub(*storage, executors, metrics, [&] { return steady; });
        gt::app::EngineAdapter game(hub, clock, {true, 0.01, 7}, {});
        hub.set_engine(&game);
        // Each job leaves the queue before it runs, and the loop goes on until the queue is empty,
        // so jobs that a job adds run too.
        auto settle = [&] {
            while (!jobs.empty()) {
                gt::hub::Job job = std::move(jobs.front());
                jobs.pop_front();
                job();
            }
        };
        std::uint64_t connection[CONNECTIONS];
        // Ids are not reused: the first six connections get 1 to 6, and the first replacement gets
        // 7.
        std::uint64_t next_connection = 1;
        auto open = [&](int n) {
            connection[n] = next_connection++;
            hub.open(connection[n], std::make_shared<Connection>(), "10.0.0." + std::to_string(n));
        };
        for (int n = 0; n < CONNECTIONS; ++n)
            open(n);

        std::string_view input(reinterpret_cast<const char*>(data), size);
        while (!input.empty()) {
            const std::size_t end = std::min(input.find('\n'), input.size());
            std::string_view line = input.substr(0, end);
            // The last line may lack a newline: for "T5" end is 2, and end + 1 would run past the
            // input without the min.
            input.remove_prefix(std::min(end + 1, input.size()));
            if (line.empty()) continue;
            const char kind = line.front();
            line.remove_prefix(1);
            if (kind >= '0' && kind < '0' + CONNECTIONS) {
                boost::system::error_code ec;
                json::value value = json::parse(line, ec);
                if (!ec && value.is_object())
                    hub.message(connection[kind - '0'], std::move(value.as_object()));
            } else if (kind == 'T') {
                std::int64_t ms = 0;
                std::from_chars(line.data(), line.data() + line.size(), ms);
                // Text without a number, or a number too big for the type, leaves ms at 0. "-5"
                // becomes 0 and "90000" becomes 60000; the hub ticks in each case.
                ms = std::clamp<std::int64_t>(ms, 0, 60'000);
                clock.now += ms;
                steady += ms;
                hub.tick();
            } else if (kind == 'X' && !line.empty() && line.front() >= '0' &&
                       line.front() < '0' + CONNECTIONS) {
                const int n = line.front() - '0';
                // The old id must be closed first, because open() overwrites it in the array.
                hub.closed(connection[n]);
                open(n);
            }
            // Runs after skipped lines too, but not after empty ones. Jobs queued while the six
            // connections opened also wait for the first of these calls.
            settle();
        }
    }
    remove_database(file);
    return 0;
}
