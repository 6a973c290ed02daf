// The hub's memory per idle signed-in connection: N connections sign in to a real hub (with the real game
// engine behind it) over a SQLite store, and the heap in use is read before and after.
//
// The accounts are made in a first pass by another hub, so that the store's caches are warm and only what
// the measured hub keeps for its connections is counted. The fake connections are made before the first
// reading, and throw away what they are sent: the transport's share is not the hub's.

#include "bench_options.h"

#include "app/engine_adapter.h"
#include "core/log.h"
#include "core/metrics.h"
#include "hub/hub.h"
#include "storage/sqlite_storage.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace json = boost::json;

class SilentConnection final : public gt::hub::Connection {
public:
    void send_text(std::string) override {}
    void close_after_flush() override {}
    void set_voice_route(std::shared_ptr<const gt::hub::VoiceRoute>) override {}
    void deliver_voice(std::shared_ptr<const std::string>) override {}
};

// A hub and its engine whose storage and game-thread jobs run when `settle` is called.
class BenchHub {
public:
    BenchHub(gt::storage::Storage& storage, std::size_t accounts) {
        gt::hub::HubOptions options;
        options.new_accounts = {static_cast<double>(accounts) + 1, 0};
        gt::hub::Executors executors{[this](gt::hub::Job job) { jobs_.push_back(std::move(job)); },
                                     [this](gt::hub::Job job) { jobs_.push_back(std::move(job)); }};
        hub_ = std::make_unique<gt::hub::Hub>(
            storage, executors, metrics_, [this] { return now_ms_; }, options);
        engine_ = std::make_unique<gt::app::EngineAdapter>(*hub_, clock_, gt::game::EngineOptions{false},
                                                           [] { return std::random_device{}(); });
        hub_->set_engine(engine_.get());
    }
    ~BenchHub() {
        hub_->set_engine(nullptr);
        engine_.reset();
        hub_.reset();
    }

    gt::hub::Hub& hub() { return *hub_; }
    std::int64_t signed_in() const { return metrics_.signed_in.load(); }
    void settle() {
        while (!jobs_.empty()) {
            gt::hub::Job job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
        }
        jobs_.shrink_to_fit();
    }
    // Enough ticks for every periodic look at the connections to have happened once.
    void tick_a_while() {
        for (int i = 0; i < 40; ++i) {
            now_ms_ += 50;
            hub_->tick();
            settle();
        }
    }

private:
    gt::core::Metrics metrics_;
    gt::app::WallClock clock_;
    std::int64_t now_ms_ = 1000;
    std::deque<gt::hub::Job> jobs_;
    std::unique_ptr<gt::hub::Hub> hub_;
    std::unique_ptr<gt::app::EngineAdapter> engine_;
};

std::string account_of(std::size_t n) {
    char text[64];
    std::snprintf(text, sizeof text, "%08zx-0000-4000-8000-%012zx", n % 0x100000000, n);
    return text;
}

// Signs connections 1..N in, one account each, and leaves them open and idle.
void sign_in_all(BenchHub& bench, const std::vector<std::shared_ptr<SilentConnection>>& links) {
    const std::string secret(64, 'a');
    for (std::size_t i = 0; i < links.size(); ++i) {
        bench.hub().open(i + 1, links[i], "10.0.0.1");
        bench.hub().message(i + 1, json::object{{"t", "auth"},
                                                {"account", account_of(i + 1)},
                                                {"secret", secret},
                                                {"name", "Player" + std::to_string(i % 1000)},
                                                {"gender", i % 2 ? "f" : "m"},
                                                {"country", "DE"},
                                                {"avatar", 1}});
        if (i % 256 == 255) bench.settle();
    }
    bench.settle();
    bench.tick_a_while();
}

// Large blocks (such as big index tables) are mapped apart from the heap and counted too.
std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t connections = 10'000;
    if (!gt::bench::read_options(argc, argv, {{"--connections", gt::bench::into(connections)}})) return 2;
    if (connections == 0) return 2;
    gt::core::set_log_enabled(false);

    fs::path dir = fs::temp_directory_path() / ("gt_hub_memory_" + std::to_string(getpid()));
    if (const char* work = std::getenv("GLOAMTIDE_BENCH_WORK"))
        dir = fs::path(work) / ("gt_hub_memory_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        auto storage = gt::storage::open_sqlite(dir / "server.db");
        std::vector<std::shared_ptr<SilentConnection>> links;
        for (std::size_t i = 0; i < connections; ++i)
            links.push_back(std::make_shared<SilentConnection>());
        {
            BenchHub first(*storage, connections); // makes the accounts
            sign_in_all(first, links);
        }
        for (auto& link : links)
            link = std::make_shared<SilentConnection>();

        auto bench = std::make_unique<BenchHub>(*storage, connections);
        const std::size_t before = heap_in_use();
        sign_in_all(*bench, links);
        const std::size_t after = heap_in_use();
        std::printf("connections: %zu, signed in: %lld\n", bench->hub().live_connections(),
                    static_cast<long long>(bench->signed_in()));
        std::printf("heap in use before: %zu bytes, after: %zu bytes\n", before, after);
        std::printf("hub memory per idle signed-in connection: %.0f bytes\n",
                    static_cast<double>(after - before) / static_cast<double>(connections));
        bench.reset();
    }
    fs::remove_all(dir);
    return 0;
}
