#include "app/server_app.h"

#include "app/engine_game.h"
#include "auth/credentials.h"

#include "core/clock.h"
#include "core/log.h"
#include "hub/hub.h"
#include "net/server.h"
#include "storage/sqlite_storage.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <csignal>
#include <thread>
#include <vector>

namespace asio = boost::asio;

namespace gt::app {
namespace {

constexpr auto TICK = std::chrono::milliseconds(50);
constexpr auto STOP_GRACE = std::chrono::seconds(2);

using Strand = asio::strand<asio::io_context::executor_type>;

// Hands connection events to the hub's strand.
class HubGate final : public gt::net::Sessions {
public:
    HubGate(gt::hub::Hub& hub, Strand& strand) : hub_(hub), strand_(strand) {}
    void opened(std::uint64_t id, std::shared_ptr<gt::hub::Peer> peer, std::string address) override {
        asio::post(strand_, [this, id, peer = std::move(peer), address = std::move(address)]() mutable {
            hub_.open(id, std::move(peer), std::move(address));
        });
    }
    void received(std::uint64_t id, boost::json::object message) override {
        asio::post(strand_, [this, id, message = std::move(message)]() mutable { hub_.message(id, std::move(message)); });
    }
    void closed(std::uint64_t id) override {
        asio::post(strand_, [this, id] { hub_.closed(id); });
    }

private:
    gt::hub::Hub& hub_;
    Strand& strand_;
};

std::unique_ptr<gt::storage::Storage> open_storage(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        throw std::runtime_error("cannot create the data directory " + dir.string() + ": " + ec.message());
    return gt::storage::open_sqlite(dir / "gloamtide.db");
}

} // namespace

struct ServerApp::Impl {
    explicit Impl(gt::config::Options opts)
        : options(std::move(opts)), storage(open_storage(options.data)), io(options.threads),
          strand(asio::make_strand(io)), storage_guard(asio::make_work_guard(storage_io)),
          hub(*storage, executors(), metrics, gt::core::steady_ms), gate(hub, strand),
          server(io, gate, metrics, {options.support_email}, net_limits()), tick_timer(strand), signals(io),
          game(hub, clock, engine_options()) {
        hub.set_game(&game);
    }

    gt::game::EngineOptions engine_options() const {
        std::uint64_t seed = 0;
        for (unsigned char byte : gt::auth::random_bytes(8))
            seed = seed << 8 | byte;
        return {options.bots, options.timescale, seed};
    }

    gt::hub::Executors executors() {
        return {[this](gt::hub::Job job) { asio::post(storage_io, std::move(job)); },
                [this](gt::hub::Job job) { asio::post(strand, std::move(job)); }};
    }

    gt::net::NetLimits net_limits() const {
        gt::net::NetLimits limits;
        limits.idle = std::chrono::seconds(options.idle_seconds);
        double rate = options.voice_rate;
        limits.rates.voice = {std::max(40.0, rate * 1.6), rate};
        return limits;
    }

    void tick() {
        tick_timer.expires_after(TICK);
        tick_timer.async_wait([this](boost::system::error_code ec) {
            if (ec || stopping)
                return;
            hub.tick();
            tick();
        });
    }

    void shut_down() {
        if (stopping)
            return;
        stopping = true;
        gt::core::log_event("stopping: closing connections");
        server.stop();
        tick_timer.cancel();
        boost::system::error_code ignored;
        signals.cancel(ignored);
        stop_deadline = std::chrono::steady_clock::now() + STOP_GRACE;
        wait_for_connections();
    }

    // Lets close frames go out, then ends the I/O threads (at the latest after STOP_GRACE).
    void wait_for_connections() {
        if (metrics.connections.load() <= 0 || std::chrono::steady_clock::now() >= stop_deadline) {
            io.stop();
            return;
        }
        tick_timer.expires_after(std::chrono::milliseconds(20));
        tick_timer.async_wait([this](boost::system::error_code) { wait_for_connections(); });
    }

    gt::config::Options options;
    gt::core::Metrics metrics;
    std::unique_ptr<gt::storage::Storage> storage;
    asio::io_context io;
    Strand strand;
    asio::io_context storage_io;
    asio::executor_work_guard<asio::io_context::executor_type> storage_guard;
    gt::hub::Hub hub;
    HubGate gate;
    gt::net::Server server;
    asio::steady_timer tick_timer;
    asio::signal_set signals;
    WallClock clock;
    EngineGame game;
    std::vector<std::thread> threads;
    std::thread storage_thread;
    std::chrono::steady_clock::time_point stop_deadline;
    bool stopping = false; // touched only on the strand
    bool joined = false;
};

ServerApp::ServerApp(gt::config::Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}

ServerApp::~ServerApp() {
    stop();
    join();
}

std::uint16_t ServerApp::start() {
    Impl& i = *impl_;
    std::uint16_t port = i.server.listen(i.options.host, i.options.port);
    i.storage_thread = std::thread([&i] { i.storage_io.run(); });
    asio::post(i.strand, [&i] { i.tick(); });
    for (int n = 0; n < i.options.threads; ++n)
        i.threads.emplace_back([&i] { i.io.run(); });
    return port;
}

void ServerApp::run_until_signal() {
    Impl& i = *impl_;
    i.signals.add(SIGINT);
    i.signals.add(SIGTERM);
    i.signals.async_wait([this](boost::system::error_code ec, int signal) {
        if (!ec) {
            gt::core::log_event(std::string("received ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
            stop();
        }
    });
    join();
}

void ServerApp::stop() {
    Impl& i = *impl_;
    if (i.threads.empty())
        return;
    asio::post(i.strand, [&i] { i.shut_down(); });
}

void ServerApp::join() {
    Impl& i = *impl_;
    if (i.joined || i.threads.empty())
        return;
    for (auto& thread : i.threads)
        thread.join();
    // Every write the hub queued before the stop is finished before the database closes.
    i.storage_guard.reset();
    if (i.storage_thread.joinable())
        i.storage_thread.join();
    i.joined = true;
    gt::core::log_event("stopped");
}

const gt::core::Metrics& ServerApp::metrics() const {
    return impl_->metrics;
}

} // namespace gt::app
