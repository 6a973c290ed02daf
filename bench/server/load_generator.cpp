// Load generator for the voice relay: drives gloamtide-server and a baseline relay with the same clients,
// one after the other in one run, and prints the figures side by side.
//
//  relay: ROOMS rooms of SEATS clients, one speaker per room sending 720-byte frames. At the nominal rate
//         (one frame every 60 ms) it reports median and p99 latency from send to delivery; then it raises
//         the rate step by step and reports the most frames delivered per second (saturation).
//  idle:  IDLE connections that signed in and then stay silent; the server's resident memory per connection.

#include "bench_client.h"
#include "bench_options.h"

#include <cstdio>

namespace {

using namespace gt::bench;

// A port left at 0 counts as not given, and main then refuses to run. Each value in steps
// multiplies the nominal frame rate.
struct Config {
    int ours = 0, ours_pid = 0, baseline = 0, baseline_pid = 0;
    int rooms = 100, seats = 15, idle = 10000, threads = 6;
    double seconds = 4;
    std::vector<double> steps = {1, 4, 16, 48, 96};
};

// The nominal fields are filled only by a step of exactly 1 and stay 0 when --steps leaves it out.
// saturation_fps is the highest delivery rate seen over all steps.
struct RelayFigures {
    double nominal_p50_ms = 0, nominal_p99_ms = 0, nominal_fps = 0;
    double saturation_fps = 0;
};

// Fills every room first, then runs one measurement per step over the same open connections, so
// sign-in costs stay out of the figures.
RelayFigures relay(const Config& config, int port, const char* name) {
    Pool pool(config.threads);
    Measure measure;
    std::vector<std::shared_ptr<Client>> clients(static_cast<std::size_t>(config.rooms * config.seats));
    const std::uint64_t run = fresh_run();
    // The seats of one room must be taken in order: the others can join only with the code that
    // seat 0 reads from the answer to its "create".
    parallel(config.rooms, 8, [&](int room) {
        std::string code;
        for (int seat = 0; seat < config.seats; ++seat) {
            auto client = std::make_shared<Client>(pool.next());
            client->open(port);
            sign_in(*client, run, room * config.seats + seat);
            if (seat == 0) {
                client->send({{"t", "create"}, {"isPublic", false}, {"name", "bench"}});
                code = std::string(client->read_until("room").at("code").as_string());
            } else {
                client->send({{"t", "join"}, {"code", code}, {"name", "bench"}});
                client->read_until("room");
            }
            // Each client has its own slot, so rooms set up at the same time never write to the
            // same element. With 15 seats, room 2 seat 3 lands in slot 33.
            clients[static_cast<std::size_t>(room * config.seats + seat)] = client;
        }
    });
    // Reading for the measurement starts only when every room is full, since the setup above reads
    // its answers itself through read_until.
    for (auto& client : clients)
        client->start_reading(measure);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    RelayFigures figures;
    std::fprintf(stderr, "%s: %d rooms of %d, one speaker each\n", name, config.rooms, config.seats);
    for (double step : config.steps) {
        std::vector<std::shared_ptr<Client>> speakers;
        // Seat 0 of each room speaks. With 15 seats these are slots 0, 15, 30 and so on.
        for (int room = 0; room < config.rooms; ++room)
            speakers.push_back(clients[static_cast<std::size_t>(room * config.seats)]);
        Speakers speaking(speakers, step);
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // warm up
        // The result is dropped on purpose: latencies gathered during the warm-up must not enter
        // this step's percentiles.
        for (auto& client : clients)
            client->take_latencies();
        // Both counters are zeroed before measuring is switched on, so that nothing counted for
        // this step is wiped and nothing from the last step is carried over.
        measure.delivered = 0;
        measure.sent = 0;
        measure.on = true;
        auto started = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(config.seconds));
        measure.on = false;
        // The rates divide by the time that really passed, because a sleep may last longer than
        // asked.
        double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        speaking.stop();
        std::vector<std::int64_t> all;
        for (auto& client : clients) {
            auto part = client->take_latencies();
            all.insert(all.end(), part.begin(), part.end());
        }
        double delivered = static_cast<double>(measure.delivered) / elapsed;
        // A frame is due at every seat but the speaker's, which makes this figure comparable with
        // delivered. At the nominal rate 100 speakers send about 1667 frames a second, and with 14
        // listeners each that offers about 23333.
        double offered = static_cast<double>(measure.sent) * (config.seats - 1) / elapsed;
        double p50 = 0, p99 = 0;
        if (!all.empty()) {
            std::sort(all.begin(), all.end());
            p50 = static_cast<double>(all[all.size() / 2]) / 1000.0;
            // The samples are in microseconds and the result in milliseconds. With 1000 samples
            // the index is 990, with a single one it is 0. When nothing arrived both percentiles
            // stay 0.
            p99 = static_cast<double>(all[std::min(all.size() - 1, all.size() * 99 / 100)]) / 1000.0;
        }
        std::fprintf(
            stderr, "  %6.1fx nominal: offered %9.0f, delivered %9.0f frames/s, p50 %7.2f ms, p99 %7.2f ms\n",
            step, offered, delivered, p50, p99);
        if (step == 1) {
            figures.nominal_p50_ms = p50;
            figures.nominal_p99_ms = p99;
            figures.nominal_fps = delivered;
        }
        // The maximum is kept rather than the last step's rate, because an overloaded server may
        // deliver less at a higher step.
        figures.saturation_fps = std::max(figures.saturation_fps, delivered);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // drain
    }
    // Each close is posted to the client's own executor, so it runs where that client's other work
    // runs. The lambda holds a copy of the shared pointer, which keeps the client alive until
    // then, and the sleep below gives the closes time to run before the pool is destroyed.
    for (auto& client : clients)
        asio::post(client->executor(), [client] { client->close(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return figures;
}

// held counts the connections that signed in, which can be fewer than were asked for.
struct IdleFigures {
    int held = 0;
    double kib_per_connection = 0;
};

// Takes the server's resident memory before the first connection and again once all have signed
// in, and spreads the growth over the connections held.
IdleFigures idle(const Config& config, int port, int pid, const char* name) {
    Pool pool(1);
    const std::uint64_t run = fresh_run();
    long before = rss_kib(pid);
    std::vector<std::shared_ptr<Client>> clients(static_cast<std::size_t>(config.idle));
    std::atomic<int> held{0};
    parallel(config.idle, 8, [&](int n) {
        // A failed connection does not end the run: its slot stays null and it is not counted in
        // held. The once flag keeps thousands of failures from printing thousands of lines.
        try {
            auto client = std::make_shared<Client>(pool.next());
            client->open(port);
            sign_in(*client, run, n);
            clients[static_cast<std::size_t>(n)] = client;
            ++held;
        } catch (const std::exception& e) {
            static std::once_flag once;
            std::call_once(once,
                           [&] { std::fprintf(stderr, "%s: idle connection failed: %s\n", name, e.what()); });
        }
    });
    // Gives the server a moment to finish its sign-in work before the second reading.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    long after = rss_kib(pid);
    IdleFigures figures;
    figures.held = held;
    // Without a held connection or a usable reading on both sides the figure stays 0. Growing from
    // 100000 to 300000 KiB with 10000 held gives 20 KiB each.
    if (held > 0 && before > 0 && after > 0)
        figures.kib_per_connection = static_cast<double>(after - before) / held;
    std::fprintf(stderr, "%s: %d signed-in idle connections, RSS %ld -> %ld KiB (%.1f MiB for them)\n", name,
                 figures.held, before, after, static_cast<double>(after - before) / 1024.0);
    for (auto& client : clients)
        if (client) client->close();
    return figures;
}

} // namespace

// Runs the servers in turn, so the two loads do not compete. Returns 2 for bad or missing options
// and 1 when a run throws.
int main(int argc, char** argv) {
    Config config;
    using gt::bench::into;
    if (!gt::bench::read_options(argc, argv,
                                 {{"--ours", into(config.ours)},
                                  {"--ours-pid", into(config.ours_pid)},
                                  {"--baseline", into(config.baseline)},
                                  {"--baseline-pid", into(config.baseline_pid)},
                                  {"--rooms", into(config.rooms)},
                                  {"--seats", into(config.seats)},
                                  {"--idle", into(config.idle)},
                                  {"--seconds", into(config.seconds)},
                                  {"--threads", into(config.threads)},
                                  {"--steps", gt::bench::list_into(config.steps)}}))
        return 2;
    if (!config.ours || !config.baseline) {
        std::fprintf(
            stderr,
            "usage: gloamtide_relay_bench --ours PORT --ours-pid PID --baseline PORT --baseline-pid PID"
            " [--rooms 100 --seats 15 --idle 10000 --seconds 4 --threads 6 --steps 1,4,16,48,96]\n");
        return 2;
    }
    try {
        RelayFigures ours = relay(config, config.ours, "gloamtide-server");
        RelayFigures theirs = relay(config, config.baseline, "node ws");
        IdleFigures ours_idle, theirs_idle;
        // With --idle 0 both idle figures keep their zeros, and the table prints them as such.
        if (config.idle > 0) {
            ours_idle = idle(config, config.ours, config.ours_pid, "gloamtide-server");
            theirs_idle = idle(config, config.baseline, config.baseline_pid, "node ws");
        }
        // Divides the first server's figure by the second's, so above 1 is better for connections
        // held and saturation, below 1 for memory and latency. A zero divisor prints as 0.00.
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("\n%-44s %16s %16s %8s\n", "", "gloamtide-server", "node ws", "ratio");
        std::printf("%-44s %16d %16d %8.2f\n", "idle signed-in connections held", ours_idle.held,
                    theirs_idle.held, ratio(ours_idle.held, theirs_idle.held));
        std::printf("%-44s %16.1f %16.1f %8.2f\n", "memory per idle connection (KiB)",
                    ours_idle.kib_per_connection, theirs_idle.kib_per_connection,
                    ratio(ours_idle.kib_per_connection, theirs_idle.kib_per_connection));
        // Multiplies back by the connections held: 20 KiB for each of 10000 comes to 195.3 MiB.
        std::printf("%-44s %16.1f %16.1f\n", "memory for all idle connections (MiB)",
                    ours_idle.kib_per_connection * ours_idle.held / 1024,
                    theirs_idle.kib_per_connection * theirs_idle.held / 1024);
        std::printf("%-44s %16.0f %16.0f %8.2f\n", "saturation (voice frames relayed per second)",
                    ours.saturation_fps, theirs.saturation_fps,
                    ratio(ours.saturation_fps, theirs.saturation_fps));
        std::printf("%-44s %16.2f %16.2f %8.2f\n", "nominal rate: median latency (ms)", ours.nominal_p50_ms,
                    theirs.nominal_p50_ms, ratio(ours.nominal_p50_ms, theirs.nominal_p50_ms));
        std::printf("%-44s %16.2f %16.2f %8.2f\n", "nominal rate: p99 latency (ms)", ours.nominal_p99_ms,
                    theirs.nominal_p99_ms, ratio(ours.nominal_p99_ms, theirs.nominal_p99_ms));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
