#include "app/server_app.h"

#include "app/data_folder_lock.h"
#include "app/game_threads.h"
#include "app/google_desk.h"
#include "app/wall_clock.h"
#include "auth/credentials.h"

#include "core/clock.h"
#include "core/log.h"
#include "hub/cluster_link.h"
#include "hub/hub.h"
#include "net/server.h"
#include "storage/cluster.h"
#include "storage/open_storage.h"
#include "storage/postgres_listener.h"
#include "storage/sql_storage.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <csignal>
#include <pthread.h>
#include <thread>
#include <vector>

namespace asio = boost::asio;

namespace gt::app {
namespace {

constexpr auto TICK = std::chrono::milliseconds(50);
constexpr auto STOP_GRACE = std::chrono::seconds(2);

using Guard = asio::executor_work_guard<asio::io_context::executor_type>;

// Hands connection events to the hub thread.
class HubGate final : public gt::net::ConnectionEvents {
public:
    HubGate(gt::hub::Hub& hub, asio::io_context& hub_io)
        : hub_(hub)
        , hub_io_(hub_io) {}
    void opened(std::uint64_t id, std::shared_ptr<gt::hub::Connection> connection,
                std::string address) override {
        asio::post(hub_io_,
                   [this, id, connection = std::move(connection), address = std::move(address)]() mutable {
                       hub_.open(id, std::move(connection), std::move(address));
                   });
    }
    void received(std::uint64_t id, boost::json::object message) override {
        asio::post(hub_io_, [this, id, message = std::move(message)]() mutable {
            hub_.message(id, std::move(message));
        });
    }
    void closed(std::uint64_t id) override {
        asio::post(hub_io_, [this, id] { hub_.closed(id); });
    }

private:
    gt::hub::Hub& hub_;
    asio::io_context& hub_io_;
};

// Taken before the database is opened: a second server must not even migrate the schema under the first.
DataFolderLock lock_data_folder(const gt::config::Options& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.data, ec);
    if (ec)
        throw std::runtime_error("cannot create the data directory " + options.data.string() + ": " +
                                 ec.message());
    return DataFolderLock(options.data);
}

// Several processes share a PostgreSQL database once each has a public address to send players to.
bool in_cluster(const gt::config::Options& options) {
    return gt::storage::is_postgres_location(options.database) && !options.public_url.empty();
}

} // namespace

std::string database_location(const gt::config::Options& options) {
    return options.database.empty() ? (options.data / "gloamtide.db").string() : options.database;
}

struct ServerApp::Impl {
    explicit Impl(gt::config::Options opts)
        : options(std::move(opts))
        , data_lock(lock_data_folder(options))
        , pool(gt::storage::connect_store(database_location(options),
                                          static_cast<std::size_t>(options.database_pool)))
        , storage(gt::storage::open_sql_storage(pool))
        , cluster_store(in_cluster(options) ? gt::storage::postgres_cluster_store(pool) : nullptr)
        , net_ios(make_net_ios(options.threads))
        , game_guard(asio::make_work_guard(hub_io))
        , storage_guard(asio::make_work_guard(storage_io))
        , cluster_guard(asio::make_work_guard(cluster_io))
        , hub(*storage, executors(), metrics, gt::core::steady_ms, hub_options())
        , gate(hub, hub_io)
        , google(make_google())
        , server(contexts(), gate, metrics, site_info(), net_limits())
        , tick_timer(hub_io)
        , signals(hub_io)
        , game(clock, game_setup())
        , cluster(make_cluster()) {
        hub.set_engine(&game);
        for (auto& io : net_ios)
            net_guards.push_back(asio::make_work_guard(*io));
    }

    static std::vector<std::unique_ptr<asio::io_context>> make_net_ios(int count) {
        std::vector<std::unique_ptr<asio::io_context>> out;
        for (int n = 0; n < count; ++n)
            out.push_back(std::make_unique<asio::io_context>(1));
        return out;
    }

    std::vector<asio::io_context*> contexts() const {
        std::vector<asio::io_context*> out;
        for (const auto& io : net_ios)
            out.push_back(io.get());
        return out;
    }

    static std::uint64_t secure_random() {
        std::uint64_t value = 0;
        for (unsigned char byte : gt::auth::random_bytes(8))
            value = value << 8 | byte;
        return value;
    }

    GameThreads::Setup game_setup() {
        GameThreads::Setup setup;
        setup.threads = static_cast<std::size_t>(std::max(options.game_threads, 1));
        setup.engine = {options.bots, options.timescale, secure_random()};
        setup.secure_random = secure_random;
        setup.to_hub = [this](gt::hub::Job job) { asio::post(hub_io, std::move(job)); };
        setup.results = &hub;
        setup.metrics = &metrics;
        return setup;
    }

    gt::hub::HubOptions hub_options() const {
        gt::hub::HubOptions hub;
        hub.season_days = options.season_days;
        hub.google_sign_in = !options.google_client_id.empty();
        double accounts = options.new_accounts_per_hour;
        hub.new_accounts = {accounts, accounts / 3600};
        return hub;
    }

    std::unique_ptr<gt::hub::ClusterLink> make_cluster() {
        if (!cluster_store) return nullptr;
        gt::hub::ClusterLink::Options link;
        link.process = gt::hub::ClusterLink::new_process_id();
        link.public_url = options.public_url;
        link.heartbeat_ms = options.heartbeat_ms;
        link.gone_after_ms = options.gone_after_ms;
        return std::make_unique<gt::hub::ClusterLink>(*cluster_store, cluster_executors(), hub, game.shared_rooms(),
                                                      metrics, gt::core::steady_ms, link);
    }

    // The listening connection hands what it hears to the hub thread.
    void listen_to_others() {
        if (!cluster) return;
        gt::hub::ClusterLink* link = cluster.get();
        gt::storage::ListenerEvents events;
        events.notified = [this, link](gt::storage::Notification n) {
            asio::post(hub_io, [link, n = std::move(n)] { link->notified(n); });
        };
        events.caught_up = [this, link](bool reconnected) {
            asio::post(hub_io, [link, reconnected] { link->caught_up(reconnected); });
        };
        events.lost = [this, link] { asio::post(hub_io, [link] { link->lost(); }); };
        listener = std::make_unique<gt::storage::PostgresListener>(options.database, link->channels(),
                                                                   std::move(events));
        asio::post(hub_io, [link] { link->start(); });
    }

    std::unique_ptr<GoogleDesk> make_google() {
        if (options.google_client_id.empty()) return nullptr;
        return std::make_unique<GoogleDesk>(options, hub,
                                            [this](gt::hub::Job job) { asio::post(hub_io, std::move(job)); });
    }

    gt::web::SiteInfo site_info() {
        gt::web::SiteInfo site{options.support_email, options.google_client_id, options.metrics_token, {}};
        if (google)
            site.sign_in = [desk = google.get()](gt::web::SignInPost post, gt::web::SignInReply reply) {
                desk->post(std::move(post), std::move(reply));
            };
        return site;
    }

    gt::hub::Executors executors() {
        gt::hub::Executors run{[this](gt::hub::Job job) { asio::post(storage_io, std::move(job)); },
                               [this](gt::hub::Job job) { asio::post(hub_io, std::move(job)); }};
        if (in_cluster(options)) run.cluster = [this](gt::hub::Job job) { asio::post(cluster_io, std::move(job)); };
        return run;
    }
    // The cluster link's own rows and beats go on the cluster's thread too.
    gt::hub::Executors cluster_executors() {
        gt::hub::Executors run = executors();
        run.storage = run.cluster;
        return run;
    }

    gt::net::NetLimits net_limits() const {
        gt::net::NetLimits limits;
        limits.idle = std::chrono::seconds(options.idle_seconds);
        double rate = options.voice_rate;
        limits.rates.voice = {std::max(40.0, rate * 1.6), rate};
        double handshakes = options.handshakes_per_second;
        limits.addresses = {static_cast<std::size_t>(options.per_address),
                            {std::max(20.0, handshakes), handshakes},
                            static_cast<std::size_t>(options.max_connections),
                            static_cast<std::size_t>(options.connection_reserve)};
        return limits;
    }

    void tick() {
        tick_timer.expires_after(TICK);
        tick_timer.async_wait([this](boost::system::error_code ec) {
            if (ec || stopping) return;
            hub.tick();
            if (cluster) cluster->tick();
            tick();
        });
    }

    void shut_down() {
        if (stopping) return;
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
            for (auto& io : net_ios)
                io->stop();
            hub_io.stop();
            game.stop();
            return;
        }
        tick_timer.expires_after(std::chrono::milliseconds(20));
        tick_timer.async_wait([this](boost::system::error_code) { wait_for_connections(); });
    }

    gt::config::Options options;
    gt::core::Metrics metrics;
    DataFolderLock data_lock; // released after the database is closed
    std::shared_ptr<gt::storage::Pool> pool;
    std::unique_ptr<gt::storage::Storage> storage;
    // With other processes on the database: their rows, touched only on the storage thread.
    std::unique_ptr<gt::storage::ClusterStore> cluster_store;
    // One context per network thread; the hub runs on `hub_io`, a context with a thread of its own, and the
    // rooms on the game threads.
    std::vector<std::unique_ptr<asio::io_context>> net_ios;
    asio::io_context hub_io{1};
    Guard game_guard;
    std::vector<Guard> net_guards;
    asio::io_context storage_io;
    asio::executor_work_guard<asio::io_context::executor_type> storage_guard;
    // Rows for the other processes, when there are any (see Executors::cluster).
    asio::io_context cluster_io;
    asio::executor_work_guard<asio::io_context::executor_type> cluster_guard;
    gt::hub::Hub hub;
    HubGate gate;
    std::unique_ptr<GoogleDesk> google; // none while Google sign-in is not set up
    gt::net::Server server;
    asio::steady_timer tick_timer;
    asio::signal_set signals;
    bool catching_signals = false;
    WallClock clock;
    GameThreads game;
    std::unique_ptr<gt::hub::ClusterLink> cluster; // on the hub thread; none when alone
    std::unique_ptr<gt::storage::PostgresListener> listener;
    std::vector<std::thread> threads;
    std::thread storage_thread;
    std::thread cluster_thread;
    std::chrono::steady_clock::time_point stop_deadline;
    std::uint16_t metrics_port = 0; // 0 while the operator's listener is off
    bool stopping = false;          // touched only on the hub thread
    bool joined = false;
};

ServerApp::ServerApp(gt::config::Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

ServerApp::~ServerApp() {
    stop();
    join();
}

std::uint16_t ServerApp::start() {
    Impl& i = *impl_;
    std::uint16_t port = i.server.listen(i.options.host, i.options.port);
    if (i.options.metrics_listener)
        i.metrics_port = i.server.listen_operator(i.options.metrics_host, i.options.metrics_port);
    i.storage_thread = std::thread([&i] { i.storage_io.run(); });
    if (i.cluster) i.cluster_thread = std::thread([&i] { i.cluster_io.run(); });
    i.listen_to_others();
    asio::post(i.hub_io, [&i] { i.tick(); });
    i.threads.emplace_back([&i] { i.hub_io.run(); });
    i.game.start();
    for (auto& io : i.net_ios)
        i.threads.emplace_back([context = io.get()] { context->run(); });
    return port;
}

void ServerApp::catch_signals() {
    Impl& i = *impl_;
    if (i.catching_signals) return;
    i.catching_signals = true;
    i.signals.add(SIGINT);
    i.signals.add(SIGTERM);
    // Waited for on the hub thread: a signal that comes before it runs is held until then.
    i.signals.async_wait([this](boost::system::error_code ec, int signal) {
        if (!ec) {
            gt::core::log_event(std::string("received ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
            impl_->shut_down(); // already on the hub thread, and perhaps while start() is still starting
                                // threads
        }
    });
}

void ServerApp::run_until_signal() {
    catch_signals();
    // The threads that run the server hear the signals; a waiting caller must not take one that then sits
    // undelivered until the wait ends (as a sanitizer's deferred delivery would).
    sigset_t stops, before;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    join();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void ServerApp::stop() {
    Impl& i = *impl_;
    if (i.threads.empty()) return;
    asio::post(i.hub_io, [&i] { i.shut_down(); });
}

void ServerApp::join() {
    Impl& i = *impl_;
    if (i.joined || i.threads.empty()) return;
    for (auto& thread : i.threads)
        thread.join();
    i.game.join();
    i.listener.reset(); // nothing it hears can be handled any more
    // The others need not wait for this process to go silent. Its rows go after every storage job the
    // hub and the rooms have queued, so that none of those writes a row again behind the removal.
    if (i.cluster) i.cluster->stop();
    if (i.google) i.google->stop();
    // Every write the hub queued before the stop is finished before the database closes.
    i.storage_guard.reset();
    i.cluster_guard.reset();
    if (i.storage_thread.joinable()) i.storage_thread.join();
    if (i.cluster_thread.joinable()) i.cluster_thread.join();
    i.joined = true;
    gt::core::log_event("stopped");
}

std::uint16_t ServerApp::metrics_port() const {
    return impl_->metrics_port;
}

const gt::core::Metrics& ServerApp::metrics() const {
    return impl_->metrics;
}

} // namespace gt::app
