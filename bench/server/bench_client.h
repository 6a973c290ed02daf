#pragma once

// What the server benchmarks share: a WebSocket test client that signs in, joins rooms and speaks stamped
// voice frames, the thread pool that runs the clients, and small helpers.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include <netinet/in.h>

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

namespace gt::bench {

constexpr std::size_t FRAME = 720;
constexpr double NOMINAL_FPS = 1000.0 / 60.0;

struct Measure {
    std::atomic<bool> on{false};
    std::atomic<std::uint64_t> delivered{0};
    std::atomic<std::uint64_t> sent{0};
    // Only frames stamped inside this window count, so that none in flight at its ends is lost or added.
    std::atomic<std::int64_t> from_ns{0};
    std::atomic<std::int64_t> to_ns{INT64_MAX};
    bool counts(std::int64_t stamp) const { return on && stamp >= from_ns && stamp <= to_ns; }
};

inline std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

class Client : public std::enable_shared_from_this<Client> {
public:
    explicit Client(asio::io_context& io)
        : ws_(io) {}

    // Synchronous set-up, before the client's asynchronous life starts.
    // From `source`, any loopback address: the server's caps are per address.
    void open(int port, const std::string& source = "127.0.0.1") {
        auto& socket = beast::get_lowest_layer(ws_).socket();
        socket.open(tcp::v4());
        // The port is chosen at connect, per destination: a port bound first is held against every
        // destination, and two servers' worth of clients would run out of them.
        socket.set_option(asio::detail::socket_option::boolean<IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT>(true));
        socket.bind(tcp::endpoint(asio::ip::make_address(source), 0));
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
                if (self->measure_->counts(stamp)) ++self->measure_->sent;
            }
            if (!self->writing_) self->write_next();
        });
    }
    std::vector<std::int64_t> take_latencies() {
        std::lock_guard lock(mutex_);
        return std::exchange(latencies_us_, {});
    }
    // A reset, not a closing handshake: tens of thousands of sockets in TIME_WAIT would use up the
    // ephemeral ports that the next run needs.
    void close() {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(ws_).socket();
        socket.set_option(asio::socket_base::linger(true, 0), ignored);
        socket.close(ignored);
    }
    asio::any_io_executor executor() { return ws_.get_executor(); }

private:
    void read() {
        buffer_.consume(buffer_.size());
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec) return;
            if (!self->ws_.got_text() && self->buffer_.size() == FRAME + 8) {
                std::int64_t stamp = 0;
                std::memcpy(&stamp, static_cast<const char*>(self->buffer_.data().data()) + 8, sizeof stamp);
                if (self->measure_->counts(stamp)) {
                    ++self->measure_->delivered;
                    std::lock_guard lock(self->mutex_);
                    self->latencies_us_.push_back((now_ns() - stamp) / 1000);
                }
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

inline long rss_kib(int pid) {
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

inline std::string account_id(std::uint64_t run, std::uint64_t n) {
    char out[40];
    std::snprintf(
        out, sizeof out, "%08llx-%04llx-4%03llx-8%03llx-%012llx", static_cast<unsigned long long>(run >> 32),
        static_cast<unsigned long long>(run & 0xffff), static_cast<unsigned long long>((run >> 16) & 0xfff),
        static_cast<unsigned long long>(n >> 48), static_cast<unsigned long long>(n & 0xffffffffffffULL));
    return out;
}

// A fresh account for each client of a run: rooms are for signed-in players.
inline void sign_in(Client& client, std::uint64_t run, int n) {
    std::string secret(64, "0123456789abcdef"[n % 16]);
    client.send({{"t", "auth"},
                 {"account", account_id(run, static_cast<std::uint64_t>(n))},
                 {"secret", secret},
                 {"name", "bench" + std::to_string(n)}});
    client.read_until("me");
}

inline std::uint64_t fresh_run() {
    return std::random_device{}() * 0x100000001ULL;
}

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

// One speaker per room, each on its own re-arming timer, sending at `step` times the nominal rate.
class Speakers {
public:
    Speakers(const std::vector<std::shared_ptr<Client>>& speakers, double step)
        : running_(std::make_shared<std::atomic<bool>>(true)) {
        // At high rates each tick sends several frames.
        auto tick = std::chrono::microseconds(step <= 1 ? 60'000 : 10'000);
        double per_tick = NOMINAL_FPS * step * std::chrono::duration<double>(tick).count();
        const auto count = speakers.size();
        for (std::size_t room = 0; room < count; ++room) {
            auto speaker = speakers[room];
            auto timer = std::make_shared<asio::steady_timer>(speaker->executor());
            timers_.push_back(timer);
            auto carry = std::make_shared<double>(static_cast<double>(room % 10) / 10.0);
            auto next = std::make_shared<Clock::time_point>(Clock::now() + tick * room / count);
            auto arm = std::make_shared<std::function<void()>>();
            *arm = [timer, speaker, carry, next, tick, per_tick, running = running_,
                    weak = std::weak_ptr(arm)] {
                timer->expires_at(*next);
                timer->async_wait([=](beast::error_code ec) {
                    if (ec || !*running) return;
                    *carry += per_tick;
                    int frames = static_cast<int>(*carry);
                    *carry -= frames;
                    if (frames > 0) speaker->speak(frames);
                    *next += tick;
                    if (auto again = weak.lock()) (*again)();
                });
            };
            (*arm)();
            arms_.push_back(arm);
        }
    }
    ~Speakers() { stop(); }
    void stop() {
        *running_ = false;
        for (auto& timer : timers_)
            asio::post(timer->get_executor(), [timer] { timer->cancel(); });
    }

private:
    std::shared_ptr<std::atomic<bool>> running_;
    std::vector<std::shared_ptr<asio::steady_timer>> timers_;
    std::vector<std::shared_ptr<std::function<void()>>> arms_; // keep the re-arming callbacks alive
};

} // namespace gt::bench
