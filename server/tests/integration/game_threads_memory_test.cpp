// The game threads free each text they hand out themselves, once every connection it went to has let it go.

#include "app/game_threads.h"
#include "app/wall_clock.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace json = boost::json;

// Takes every text as a transport would, and lets go of it when told that it was written.
class WritingConnection final : public gt::hub::Connection {
public:
    void send_text(std::string) override {}
    void send_batch(std::vector<std::shared_ptr<const std::string>> texts) override {
        std::lock_guard lock(mutex_);
        for (auto& text : texts) {
            if (text->find(R"("t":"room")") != std::string::npos) ++rooms_;
            // The weak copy must be taken before the move, which leaves `text` empty. It watches
            // the text without keeping it alive, while queued_ owns a share as a transport's write
            // queue would.
            sent_.push_back(text);
            queued_.push_back(std::move(text));
        }
    }
    void close_after_flush() override {}
    void set_voice_route(std::shared_ptr<const gt::hub::VoiceRoute>) override {}
    void deliver_voice(std::shared_ptr<const std::string>) override {}

    int rooms() {
        std::lock_guard lock(mutex_);
        return rooms_;
    }
    void written() {
        std::lock_guard lock(mutex_);
        // Gives up this connection's shares only; sent_ stays, so kept() can tell whether another
        // owner remains.
        queued_.clear();
    }
    // Texts sent to this connection that some owner still keeps.
    std::size_t kept() {
        std::lock_guard lock(mutex_);
        std::size_t alive = 0;
        for (const auto& text : sent_)
            alive += text.expired() ? 0 : 1;
        return alive;
    }

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<const std::string>> sent_;
    std::vector<std::shared_ptr<const std::string>> queued_;
    int rooms_ = 0;
};

// Checks at once and then about every 5 ms for 20 s. The last call covers a condition that came
// true during the final sleep.
template <typename Condition> bool eventually(Condition condition) {
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(5)))
        if (condition()) return true;
    return condition();
}

class GameThreadsMemoryTest : public ::testing::Test {
protected:
    GameThreadsMemoryTest() {
        gt::app::GameThreads::Setup setup;
        setup.threads = 2;
        setup.engine = {false, 1.0, 7};
        // Jobs for the hub are queued and run on hub_thread_, not on the game thread that hands
        // them over.
        setup.to_hub = [this](std::function<void()> job) { asio::post(hub_, std::move(job)); };
        game_ = std::make_unique<gt::app::GameThreads>(clock_, std::move(setup));
        game_->start();
        hub_thread_ = std::thread([this] { hub_.run(); });
    }
    // The order matters: stop() runs through the hub, so the hub thread must still be running. The
    // guard is released after the game threads have ended, which lets run() return once its queue
    // is empty; released earlier, run() could return first and on_hub would wait for ever.
    ~GameThreadsMemoryTest() override {
        on_hub([this] { game_->stop(); });
        game_->join();
        guard_.reset();
        hub_thread_.join();
    }
    // Runs `step` on the hub thread, where the hub calls the game threads, and waits for it.
    void on_hub(std::function<void()> step) {
        // Waiting keeps the locals captured by reference alive until the step is done. Calling
        // this from the hub thread itself would block the only thread that could run the step.
        std::promise<void> done;
        asio::post(hub_, [&] {
            step();
            done.set_value();
        });
        done.get_future().wait();
    }

    gt::app::WallClock clock_;
    asio::io_context hub_{1};
    // Without it run() would return as soon as the queue is empty.
    asio::executor_work_guard<asio::io_context::executor_type> guard_ = asio::make_work_guard(hub_);
    std::unique_ptr<gt::app::GameThreads> game_;
    std::thread hub_thread_;
};

TEST_F(GameThreadsMemoryTest, TextsAreFreedOnceWrittenWhileTheirRoomsGoOn) {
    std::vector<std::shared_ptr<WritingConnection>> links;
    for (int n = 0; n < 4; ++n) {
        auto link = std::make_shared<WritingConnection>();
        const std::string id = "player0" + std::to_string(n);
        on_hub([&] {
            game_->attach(id, link);
            game_->set_identity(id, {"account-" + id, 1, "", "", ""});
            game_->handle(id, json::object{{"t", "create"}, {"isPublic", false}, {"name", "p" + id}});
        });
        links.push_back(link);
    }
    // Each link must have been sent a text before written() is called, or kept() could be 0 with
    // nothing tested.
    for (auto& link : links)
        ASSERT_TRUE(eventually([&] { return link->rooms() >= 1; }));
    for (auto& link : links)
        link->written();
    for (auto& link : links)
        EXPECT_TRUE(eventually([&] { return link->kept() == 0; })) << "texts still held after they were written";
}

} // namespace
