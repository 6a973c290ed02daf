// Load generator for the voice relay: drives gloamtide-server and a baseline relay with the same clients,
// one after the other in one run, and prints the figures side by side.
//
//  relay: ROOMS rooms of SEATS clients, one speaker per room sending 720-byte frames. At the nominal rate
//         (one frame every 60 ms) it reports median and p99 latency from send to delivery; then it raises
//         the rate step by step and reports the most frames delivered per second (saturation).
//  idle:  IDLE connections that signed in and then stay silent; the server's resident memory per connection.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t FRAME = 720;
constexpr double NOMINAL_FPS = 1000.0 / 60.0;

struct Config {
    int ours = 0, ours_pid = 0, baseline = 0, baseline_pid = 0;
    int rooms = 100, seats = 15, idle = 10000, threads = 6;
    double seconds = 4;
    std::vector<double> steps = {1, 4, 16, 48, 96};
};

struct Measure {
    std::atomic<bool> on{false};
    std::atomic<std::uint64_t> delivered{0};
    std::atomic<std::uint64_t> sent{0};
};

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

class Client : public std::enable_shared_from_this<Client> {
public:
    explicit Client(asio::io_context& io)
        : ws_(io) {}

    // Synchronous set-up, before the client's asynchronous life starts.
    void open(int port) {
        beast::get_lowest_layer(ws_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
        ws_.handshake("127.0.0.1:" + std::to_string(port), "/ws");
        welcome_ = read_until("welcome");
    }
    void send(const json::object& message) {
        ws_.text(true);
        ws_.write(asio::buffer(json::serialize(message)));
    }
    json::object read_until(std::string_view type) {
        for (;;) {
            buffer_.consume(buffer_.size());
            ws_.read(buffer_);
            if (!ws_.got_text()) continue;
            json::value value = json::parse(beast::buffers_to_string(buffer_.data()));
            if (value.is_object() && value.as_object().contains("t") && value.at("t").as_string() == type)
                return value.as_object();
            if (value.is_object() && value.at("t").as_string() == "error")
                throw std::runtime_error("server refused: " + json::serialize(value));
        }
    }

    void start_reading(Measure& measure) {
        measure_ = &measure;
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->read(); });
    }
    // Sends `count` frames stamped with the send time; frames the socket cannot take yet wait in a short
    // queue.
    void speak(int count) {
        asio::post(ws_.get_executor(), [self = shared_from_this(), count] {
            for (int i = 0; i < count; ++i) {
                if (self->queue_.size() >= 64)
                    return; // the generator itself is saturated; do not count this frame as offered
                auto frame = std::make_shared<std::string>(FRAME, '\0');
                std::int64_t stamp = now_ns();
                std::memcpy(frame->data(), &stamp, sizeof stamp);
                self->queue_.push_back(frame);
                if (self->measure_->on) ++self->measure_->sent;
            }
            if (!self->writing_) self->write_next();
        });
    }
    std::vector<std::int64_t> take_latencies() {
        std::lock_guard lock(mutex_);
        return std::exchange(latencies_us_, {});
    }
    void close() {
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }
    asio::any_io_executor executor() { return ws_.get_executor(); }

private:
    void read() {
        buffer_.consume(buffer_.size());
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            if (!self->ws_.got_text() && self->buffer_.size() == FRAME + 8 && self->measure_->on) {
                std::int64_t stamp = 0;
                std::memcpy(&stamp, static_cast<const char*>(self->buffer_.data().data()) + 8, sizeof stamp);
                ++self->measure_->delivered;
                std::lock_guard lock(self->mutex_);
                self->latencies_us_.push_back((now_ns() - stamp) / 1000);
            }
            self->read();
        });
    }
    void write_next() {
        writing_ = true;
        ws_.binary(true);
        ws_.async_write(asio::buffer(*queue_.front()),
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                            self->writing_ = false;
                            self->queue_.pop_front();
                            if (!ec && !self->queue_.empty()) self->write_next();
                        });
    }

    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    json::object welcome_;
    Measure* measure_ = nullptr;
    std::deque<std::shared_ptr<std::string>> queue_;
    bool writing_ = false;
    std::mutex mutex_;
    std::vector<std::int64_t> latencies_us_;
};

long rss_kib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs `work(i)` for i in [0, n) on `threads` set-up threads.
template <typename Work> void parallel(int n, int threads, Work work) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i = next++; i < n; i = next++)
                work(i);
        });
    for (auto& thread : pool)
        thread.join();
}

std::string account_id(std::uint64_t run, std::uint64_t n) {
    char out[40];
    std::snprintf(
        out, sizeof out, "%08llx-%04llx-4%03llx-8%03llx-%012llx", static_cast<unsigned long long>(run >> 32),
        static_cast<unsigned long long>(run & 0xffff), static_cast<unsigned long long>((run >> 16) & 0xfff),
        static_cast<unsigned long long>(n >> 48), static_cast<unsigned long long>(n & 0xffffffffffffULL));
    return out;
}

// A fresh account for each client of a run: rooms are for signed-in players.
void sign_in(Client& client, std::uint64_t run, int n) {
    std::string secret(64, "0123456789abcdef"[n % 16]);
    client.send({{"t", "auth"},
                 {"account", account_id(run, static_cast<std::uint64_t>(n))},
                 {"secret", secret},
                 {"name", "bench" + std::to_string(n)}});
    client.read_until("me");
}

std::uint64_t fresh_run() {
    return std::random_device{}() * 0x100000001ULL;
}

// Keeps each speaker's re-arming timer callback alive for the length of a step.
std::vector<std::shared_ptr<std::function<void()>>> arms_;

struct RelayFigures {
    double nominal_p50_ms = 0, nominal_p99_ms = 0, nominal_fps = 0;
    double saturation_fps = 0;
};

// One I/O context per thread, clients dealt out in turn: the generator's threads share no handler queue.
struct Pool {
    explicit Pool(int threads) {
        for (int i = 0; i < threads; ++i) {
            contexts.push_back(std::make_unique<asio::io_context>(1));
            guards.push_back(asio::make_work_guard(*contexts.back()));
        }
        for (auto& context : contexts)
            workers.emplace_back([c = context.get()] { c->run(); });
    }
    ~Pool() {
        guards.clear();
        for (auto& context : contexts)
            context->stop();
        for (auto& w : workers)
            w.join();
    }
    asio::io_context& next() { return *contexts[dealt++ % contexts.size()]; }
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    std::vector<std::thread> workers;
    std::atomic<std::size_t> dealt{0};
};

RelayFigures relay(const Config& config, int port, const char* name) {
    Pool pool(config.threads);
    Measure measure;
    std::vector<std::shared_ptr<Client>> clients(static_cast<std::size_t>(config.rooms * config.seats));
    const std::uint64_t run = fresh_run();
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
            clients[static_cast<std::size_t>(room * config.seats + seat)] = client;
        }
    });
    for (auto& client : clients)
        client->start_reading(measure);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    RelayFigures figures;
    std::fprintf(stderr, "%s: %d rooms of %d, one speaker each\n", name, config.rooms, config.seats);
    for (double step : config.steps) {
        double fps = NOMINAL_FPS * step;
        // One timer per speaker; at high rates each tick sends several frames.
        auto tick = std::chrono::microseconds(step <= 1 ? 60'000 : 10'000);
        double per_tick = fps * std::chrono::duration<double>(tick).count();
        std::vector<std::shared_ptr<asio::steady_timer>> timers;
        std::atomic<bool> running{true};
        for (int room = 0; room < config.rooms; ++room) {
            auto speaker = clients[static_cast<std::size_t>(room * config.seats)];
            auto timer = std::make_shared<asio::steady_timer>(speaker->executor());
            timers.push_back(timer);
            auto carry = std::make_shared<double>(static_cast<double>(room % 10) / 10.0);
            auto next = std::make_shared<Clock::time_point>(Clock::now() + tick * room / config.rooms);
            auto arm_ptr = std::make_shared<std::function<void()>>();
            *arm_ptr = [timer, speaker, carry, next, tick, per_tick, &running,
                        weak = std::weak_ptr(arm_ptr)] {
                timer->expires_at(*next);
                timer->async_wait([=, &running](beast::error_code ec) {
                    if (ec || !running) return;
                    *carry += per_tick;
                    int count = static_cast<int>(*carry);
                    *carry -= count;
                    if (count > 0) speaker->speak(count);
                    *next += tick;
                    if (auto again = weak.lock()) (*again)();
                });
            };
            (*arm_ptr)();
            arms_.push_back(arm_ptr);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300)); // warm up
        for (auto& client : clients)
            client->take_latencies();
        measure.delivered = 0;
        measure.sent = 0;
        measure.on = true;
        auto started = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(config.seconds));
        measure.on = false;
        double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        running = false;
        for (auto& timer : timers)
            asio::post(timer->get_executor(), [timer] { timer->cancel(); });
        std::vector<std::int64_t> all;
        for (auto& client : clients) {
            auto part = client->take_latencies();
            all.insert(all.end(), part.begin(), part.end());
        }
        double delivered = static_cast<double>(measure.delivered) / elapsed;
        double offered = static_cast<double>(measure.sent) * (config.seats - 1) / elapsed;
        double p50 = 0, p99 = 0;
        if (!all.empty()) {
            std::sort(all.begin(), all.end());
            p50 = static_cast<double>(all[all.size() / 2]) / 1000.0;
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
        figures.saturation_fps = std::max(figures.saturation_fps, delivered);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // drain
        arms_.clear();
    }
    for (auto& client : clients)
        asio::post(client->executor(), [client] { client->close(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return figures;
}

struct IdleFigures {
    int held = 0;
    double kib_per_connection = 0;
};

IdleFigures idle(const Config& config, int port, int pid, const char* name) {
    Pool pool(1);
    const std::uint64_t run = fresh_run();
    long before = rss_kib(pid);
    std::vector<std::shared_ptr<Client>> clients(static_cast<std::size_t>(config.idle));
    std::atomic<int> held{0};
    parallel(config.idle, 8, [&](int n) {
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
    std::this_thread::sleep_for(std::chrono::seconds(1));
    long after = rss_kib(pid);
    IdleFigures figures;
    figures.held = held;
    if (held > 0 && before > 0 && after > 0)
        figures.kib_per_connection = static_cast<double>(after - before) / held;
    std::fprintf(stderr, "%s: %d signed-in idle connections, RSS %ld -> %ld KiB (%.1f MiB for them)\n", name,
                 figures.held, before, after, static_cast<double>(after - before) / 1024.0);
    for (auto& client : clients)
        if (client) client->close();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    Config config;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i], value = argv[i + 1];
        if (key == "--ours")
            config.ours = std::stoi(value);
        else if (key == "--ours-pid")
            config.ours_pid = std::stoi(value);
        else if (key == "--baseline")
            config.baseline = std::stoi(value);
        else if (key == "--baseline-pid")
            config.baseline_pid = std::stoi(value);
        else if (key == "--rooms")
            config.rooms = std::stoi(value);
        else if (key == "--seats")
            config.seats = std::stoi(value);
        else if (key == "--idle")
            config.idle = std::stoi(value);
        else if (key == "--seconds")
            config.seconds = std::stod(value);
        else if (key == "--threads")
            config.threads = std::stoi(value);
        else if (key == "--steps") {
            config.steps.clear();
            for (std::size_t at = 0; at < value.size();) {
                std::size_t comma = value.find(',', at);
                config.steps.push_back(std::stod(value.substr(at, comma - at)));
                at = comma == std::string::npos ? value.size() : comma + 1;
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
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
        if (config.idle > 0) {
            ours_idle = idle(config, config.ours, config.ours_pid, "gloamtide-server");
            theirs_idle = idle(config, config.baseline, config.baseline_pid, "node ws");
        }
        auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
        std::printf("\n%-44s %16s %16s %8s\n", "", "gloamtide-server", "node ws", "ratio");
        std::printf("%-44s %16d %16d %8.2f\n", "idle signed-in connections held", ours_idle.held,
                    theirs_idle.held, ratio(ours_idle.held, theirs_idle.held));
        std::printf("%-44s %16.1f %16.1f %8.2f\n", "memory per idle connection (KiB)",
                    ours_idle.kib_per_connection, theirs_idle.kib_per_connection,
                    ratio(ours_idle.kib_per_connection, theirs_idle.kib_per_connection));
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
