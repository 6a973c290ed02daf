#include "net/server.h"

#include "core/clock.h"
#include "core/log.h"
#include "gloamtide/protocol.h"
#include "gloamtide/version.h"
#include "limits/failure_gate.h"
#include "net/send_queue.h"
#include "net/websocket_frames.h"
#include "net/websocket_handshake.h"

#include <boost/asio/bind_allocator.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;
// Sockets bound to their io_context's own executor type: no type-erased executor in every socket and in
// every pending operation, which an idle connection would pay for.
using Socket = tcp::socket::rebind_executor<asio::io_context::executor_type>::other;
using HttpStream = beast::basic_stream<tcp, asio::io_context::executor_type>;

namespace gt::net {
namespace {

constexpr std::int64_t RATE_ERROR_EVERY_MS = 1000; // at most one rate-limit error per second
constexpr std::size_t HTTP_BODY_LIMIT = 64u << 10;
constexpr std::size_t HTTP_HEADER_LIMIT = 8u << 10; // the request line and the header fields together
constexpr std::size_t REFUSED_DRAIN_MAX = 1u << 20; // bytes read and dropped after a refusal, at most
constexpr auto REFUSED_DRAIN_TIME = std::chrono::seconds(2);
constexpr auto HTTP_TIMEOUT = std::chrono::seconds(30);
constexpr std::size_t VOICE_INBOX_MAX = 256;        // frames waiting to be queued for one listener
constexpr std::size_t READ_BUFFER_SIZE = 64u << 10; // one per network thread
constexpr std::size_t WRITE_BATCH = 16;             // queued frames written in one system call
constexpr std::int64_t REFUSAL_LOG_EVERY_MS = 1000; // a flood of refusals logs one line a second

std::string describe(limits::Admission admission) {
    switch (admission) {
    case limits::Admission::address_full:
        return "too many open";
    case limits::Admission::too_fast:
        return "opening too fast";
    case limits::Admission::server_full:
        return "the server is full";
    case limits::Admission::admitted:
        break;
    }
    return "admitted";
}

std::string server_name() {
    return std::string("gloamtide-server/") + gt::VERSION;
}

class WebSocketConnection;

// Every refusal is worth a line, but a flood of them from many connections writes only a few a second.
class RefusalLog {
public:
    void write(const std::string& line) {
        std::uint64_t unlogged = 0;
        {
            std::lock_guard lock(mutex_);
            if (!budget_.take(gt::core::steady_ms())) {
                ++unlogged_;
                return;
            }
            unlogged = std::exchange(unlogged_, 0);
        }
        gt::core::log_event(unlogged == 0 ? line
                                          : line + " (and " + std::to_string(unlogged) + " more not logged)");
    }

private:
    std::mutex mutex_;
    limits::TokenBucket budget_{{10, 2}};
    std::uint64_t unlogged_ = 0;
};

// What the listener and every connection share. Connections register here only when they open and close.
struct Shared {
    ConnectionEvents& events;
    gt::core::Metrics& metrics;
    gt::web::SiteInfo site;
    NetLimits limits;
    std::atomic<std::uint64_t> next_id{1};
    std::mutex mutex;
    std::unordered_map<std::uint64_t, std::weak_ptr<WebSocketConnection>> open;
    bool stopping = false;
    RefusalLog refusal_log;
    limits::FailureGate token_failures{limits.token_failures};
};

// One read buffer per network thread: a connection reads into it only once bytes are there, so an idle
// connection holds none, and a frame that arrived whole is handled where it lies.
char* thread_read_buffer() {
    thread_local std::unique_ptr<char[]> buffer(new char[READ_BUFFER_SIZE]);
    return buffer.get();
}

// The pending wait is most of what an idle connection holds. Asio's default allocator recycles blocks per
// thread, so the wait could sit in the larger block of the finished HTTP read; this one asks for its size.
template <typename T> struct ExactAllocator {
    using value_type = T;
    ExactAllocator() = default;
    template <typename U> ExactAllocator(const ExactAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { ::operator delete(p); }
    friend bool operator==(const ExactAllocator&, const ExactAllocator&) { return true; }
    friend bool operator!=(const ExactAllocator&, const ExactAllocator&) { return false; }
};

// Up to WRITE_BATCH frames and their headers, written in one system call.
struct GatherWrite {
    using value_type = asio::const_buffer;
    using const_iterator = const asio::const_buffer*;
    std::array<asio::const_buffer, 2 * WRITE_BATCH> parts;
    std::size_t count = 0;
    void add(asio::const_buffer part) { parts[count++] = part; }
    const_iterator begin() const { return parts.data(); }
    const_iterator end() const { return parts.data() + count; }
};

ws::Opcode opcode_of(const Outgoing& out) {
    switch (out.kind) {
    case Outgoing::Kind::close:
        return ws::Opcode::close;
    case Outgoing::Kind::pong:
        return ws::Opcode::pong;
    default:
        return out.binary ? ws::Opcode::binary : ws::Opcode::text;
    }
}

class WebSocketConnection final : public hub::Connection,
                                  private ws::FrameHandler,
                                  public std::enable_shared_from_this<WebSocketConnection> {
public:
    WebSocketConnection(Socket socket, std::shared_ptr<Shared> shared, std::string address,
                        limits::AddressGate::Ticket slot)
        : socket_(std::move(socket))
        , shared_(std::move(shared))
        , address_(std::move(address))
        , slot_(std::move(slot))
        , limiter_(shared_->limits.rates)
        , patience_(shared_->limits.patience)
        , reader_(shared_->limits.max_message)
        , id_(shared_->next_id++)
        , last_heard_ms_(gt::core::steady_ms()) {}

    // `answer`: the handshake's 101, written before anything else. `early`: what the client sent right after
    // its request, in the same read; it is the start of its first frames.
    void start(std::string answer, std::string early) {
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->stopping) return cut();
            shared_->open[id_] = weak_from_this();
        }
        ++shared_->metrics.connections;
        ++shared_->metrics.connections_total;
        opened_ = true;
        beast::error_code ignored;
        socket_.non_blocking(true, ignored); // reads happen when the socket is readable, and never wait
        push_frame({std::make_shared<const std::string>(std::move(answer)), false, Outgoing::Kind::raw});
        shared_->events.opened(id_, shared_from_this(), address_);
        if (!early.empty()) consume(early.data(), early.size());
        if (phase_ == Phase::cut) return finished();
        wait_readable();
    }

    // hub::Connection, called from any thread.
    void send_text(std::string text) override {
        send_shared(std::make_shared<const std::string>(std::move(text)));
    }
    void send_shared(std::shared_ptr<const std::string> text) override {
        asio::post(socket_.get_executor(), [self = shared_from_this(), text = std::move(text)] {
            self->enqueue({text, false});
        });
    }
    void send_batch(std::vector<std::shared_ptr<const std::string>> texts) override {
        asio::post(socket_.get_executor(), [self = shared_from_this(), texts = std::move(texts)] {
            for (const auto& text : texts)
                self->enqueue({text, false});
        });
    }
    // Frames from many speakers gather in a small inbox and move to the write queue in one hop, so that a
    // busy listener costs one handler per batch rather than one per frame.
    void deliver_voice(std::shared_ptr<const std::string> frame) override {
        {
            std::lock_guard lock(inbox_mutex_);
            if (inbox_.size() >= VOICE_INBOX_MAX) {
                ++shared_->metrics.voice_dropped;
                return;
            }
            inbox_.push_back(std::move(frame));
            if (flush_posted_) return;
            flush_posted_ = true;
        }
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->flush_inbox(); });
    }
    void close_after_flush() override {
        asio::post(socket_.get_executor(), [self = shared_from_this()] {
            if (self->phase_ != Phase::open) return;
            self->phase_ = Phase::draining;
            if (!self->writing_) self->send_close(ws::close_code::normal);
        });
    }
    void set_voice_route(std::shared_ptr<const hub::VoiceRoute> route) override {
        asio::post(socket_.get_executor(), [self = shared_from_this(), route = std::move(route)] {
            self->route_ = std::move(route);
        });
    }

    void shut_down() {
        asio::post(socket_.get_executor(),
                   [self = shared_from_this()] { self->close_now(ws::close_code::normal); });
    }

    // Asked by the sweep, from another thread: silent too long, or our close unanswered too long.
    bool overdue(std::int64_t now) const {
        std::int64_t closing_since = closing_since_ms_.load(std::memory_order_relaxed);
        if (closing_since != 0) return now - closing_since >= shared_->limits.close_answer.count();
        return now - last_heard_ms_.load(std::memory_order_relaxed) >= shared_->limits.idle.count();
    }
    void expire() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] {
            std::int64_t now = gt::core::steady_ms();
            if (!self->overdue(now)) return;
            if (self->phase_ == Phase::closing) return self->cut();
            self->close_now(ws::close_code::normal);
        });
    }

private:
    // open → (draining: the queue goes out first) → closing: our close is queued, the peer's awaited → cut.
    enum class Phase : std::uint8_t { open, draining, closing, cut };

    void wait_readable() {
        socket_.async_wait(
            tcp::socket::wait_read,
            asio::bind_allocator(ExactAllocator<void>(), [self = shared_from_this()](beast::error_code ec) {
                self->on_readable(ec);
            }));
    }

    void on_readable(beast::error_code ec) {
        if (ec) return finished();
        char* buffer = thread_read_buffer();
        std::size_t size = socket_.read_some(asio::buffer(buffer, READ_BUFFER_SIZE), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) return wait_readable();
        if (ec) return finished();
        last_heard_ms_.store(gt::core::steady_ms(), std::memory_order_relaxed);
        consume(buffer, size);
        if (phase_ == Phase::cut) return finished();
        wait_readable();
    }

    // After a fault or the peer's close the reader is done, and the rest is read only to see the end.
    void consume(char* data, std::size_t size) {
        if (reader_.done()) return;
        if (std::uint16_t fault = reader_.read(std::span<char>(data, size), *this)) close_now(fault);
    }

    // ws::FrameHandler
    bool on_message(bool text, std::string_view payload) override {
        if (phase_ == Phase::open || phase_ == Phase::draining) {
            if (text)
                handle_text(payload);
            else
                relay_voice(payload);
        }
        return phase_ != Phase::cut;
    }
    bool on_ping(std::string_view payload) override {
        if (phase_ == Phase::open || phase_ == Phase::draining)
            push_frame({std::make_shared<const std::string>(payload), false, Outgoing::Kind::pong});
        return true;
    }
    bool on_close(std::uint16_t code, std::string_view) override {
        peer_closed_ = true;
        if (phase_ == Phase::closing) {
            if (!writing_ && queue_.empty()) cut(); // ours went out already: the handshake is complete
        } else {
            close_now(code); // echoed; once it is written the socket closes
        }
        return false;
    }

    void handle_text(std::string_view text) {
        ++shared_->metrics.messages_in;
        std::int64_t now = gt::core::steady_ms();
        // The overall budget comes before the parse: a flood beyond it costs no parsing.
        if (limiter_.any_text(now) == limits::Verdict::refused) return over_budget(now);
        boost::system::error_code ec;
        json::value value = json::parse(text, ec);
        if (ec || !value.is_object()) {
            refuse(gt::err::BAD_VALUE);
            return misbehaved(now);
        }
        json::object& message = value.as_object();
        const json::value* type = message.if_contains("t");
        std::string_view name =
            type && type->is_string() ? std::string_view(type->as_string()) : std::string_view();
        if (limiter_.of_type(name, now) == limits::Verdict::refused) return over_budget(now);
        shared_->events.received(id_, std::move(message));
    }

    void over_budget(std::int64_t now) {
        if (now - last_rate_error_ms_ >= RATE_ERROR_EVERY_MS) {
            last_rate_error_ms_ = now;
            refuse(gt::err::NOT_ALLOWED);
        }
        misbehaved(now);
    }

    void misbehaved(std::int64_t now) {
        if (patience_.take(now) || phase_ == Phase::cut) return;
        ++shared_->metrics.flood_disconnects;
        gt::core::log_event("cutting a connection from " + address_ + ": it sends far beyond its budgets");
        // No closing handshake: it would go on reading the flood until the peer answered it.
        cut();
    }

    void relay_voice(std::string_view voice) {
        ++shared_->metrics.voice_in;
        std::int64_t now = gt::core::steady_ms();
        if (voice.size() != shared_->limits.voice_frame || limiter_.voice(now) == limits::Verdict::refused) {
            ++shared_->metrics.voice_dropped;
            return misbehaved(now);
        }
        if (!route_) {
            ++shared_->metrics.voice_dropped; // the speaker may not talk now: a client a moment behind
            return;
        }
        auto frame = std::make_shared<std::string>();
        frame->reserve(8 + voice.size());
        frame->append(route_->speaker.substr(0, 8));
        frame->resize(8, ' ');
        frame->append(voice);
        std::shared_ptr<const std::string> shared_frame = std::move(frame);
        for (const auto& listener : route_->listeners)
            if (auto sink = listener.lock()) sink->deliver_voice(shared_frame);
    }

    void flush_inbox() {
        std::vector<std::shared_ptr<const std::string>> frames;
        {
            std::lock_guard lock(inbox_mutex_);
            frames.swap(inbox_);
            flush_posted_ = false;
        }
        for (auto& frame : frames) {
            if (queued_bytes_ > shared_->limits.voice_backlog) {
                ++shared_->metrics.voice_dropped;
                continue;
            }
            ++shared_->metrics.voice_out;
            enqueue({std::move(frame), true});
        }
    }

    void refuse(std::string_view code) {
        shared_->metrics.count_error(code);
        enqueue({std::make_shared<const std::string>(
                     json::serialize(json::object{{"t", "error"}, {"code", code}})),
                 false});
    }

    void enqueue(Outgoing out) {
        if (phase_ != Phase::open) return;
        if (!out.binary) {
            ++shared_->metrics.messages_out;
            if (text_bytes_ + out.data->size() > shared_->limits.text_backlog) {
                ++shared_->metrics.slow_disconnects;
                gt::core::log_event("closing a connection from " + address_ +
                                    ": it does not read its messages");
                return cut(); // it would not read a close either
            }
            // A backed-up reader loses its queued voice before any text waits behind it.
            if (queued_bytes_ > shared_->limits.voice_backlog)
                drop_waiting([](const Outgoing& o) { return o.is_voice(); });
        }
        push_frame(std::move(out));
    }

    void push_frame(Outgoing out) {
        queued_bytes_ += out.data->size();
        if (out.is_text()) text_bytes_ += out.data->size();
        queue_.push(std::move(out));
        if (!writing_) write_next();
    }

    // Removes the frames `drop` picks among those not being written.
    template <typename Pick> void drop_waiting(Pick drop) {
        std::size_t voice = 0, text = 0;
        queued_bytes_ -= queue_.remove_if(in_flight_, [&](const Outgoing& out) {
            if (!drop(out)) return false;
            voice += out.is_voice();
            if (out.is_text()) text += out.data->size();
            return true;
        });
        text_bytes_ -= text;
        shared_->metrics.voice_dropped += voice;
    }

    void write_next() {
        if (!headers_) headers_ = std::make_unique<std::array<ws::FrameHeader, WRITE_BATCH>>();
        GatherWrite gather;
        in_flight_ = std::min(queue_.size(), WRITE_BATCH);
        for (std::size_t i = 0; i < in_flight_; ++i) {
            const Outgoing& out = queue_.at(i);
            if (out.kind != Outgoing::Kind::raw) {
                (*headers_)[i] = ws::frame_header(opcode_of(out), out.data->size());
                gather.add(asio::buffer((*headers_)[i].bytes.data(), (*headers_)[i].size));
            }
            gather.add(asio::buffer(*out.data));
        }
        writing_ = true;
        asio::async_write(socket_, gather, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->on_write(ec);
        });
    }

    void on_write(beast::error_code ec) {
        writing_ = false;
        for (; in_flight_ > 0; --in_flight_) {
            const Outgoing& done = queue_.front();
            queued_bytes_ -= done.data->size();
            if (done.is_text()) text_bytes_ -= done.data->size();
            queue_.pop();
        }
        if (ec || phase_ == Phase::cut) return cut();
        if (!queue_.empty()) return write_next();
        headers_.reset(); // a connection that has nothing to send holds nothing for sending
        if (phase_ == Phase::draining) return send_close(ws::close_code::normal);
        if (phase_ != Phase::closing) return;
        if (peer_closed_) return cut();
        // Nothing follows our close. After a fault the reader cannot find the peer's answer in the stream,
        // so the end of ours is what tells the peer to close its side.
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
    }

    // Drops what waits (not what is being written) and sends the close frame.
    void close_now(std::uint16_t code) {
        if (phase_ == Phase::closing || phase_ == Phase::cut) return;
        drop_waiting([](const Outgoing&) { return true; });
        send_close(code);
    }

    void send_close(std::uint16_t code) {
        phase_ = Phase::closing;
        closing_since_ms_.store(std::max<std::int64_t>(gt::core::steady_ms(), 1), std::memory_order_relaxed);
        push_frame(
            {std::make_shared<const std::string>(ws::close_payload(code)), false, Outgoing::Kind::close});
    }

    // Closes the socket: a pending wait or write then ends with an error, and the read side reports the end.
    void cut() {
        if (phase_ != Phase::cut) {
            phase_ = Phase::cut;
            closing_since_ms_.store(0, std::memory_order_relaxed);
            beast::error_code ignored;
            socket_.close(ignored);
        }
        if (!writing_) {
            queue_.clear();
            queued_bytes_ = text_bytes_ = 0;
            headers_.reset();
        }
    }

    void finished() {
        cut();
        if (!opened_ || reported_) return;
        reported_ = true;
        --shared_->metrics.connections;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->open.erase(id_);
        }
        shared_->events.closed(id_);
    }

    Socket socket_;
    std::shared_ptr<Shared> shared_;
    std::string address_;
    limits::AddressGate::Ticket slot_; // held while the connection lives
    limits::ConnectionLimiter limiter_;
    limits::TokenBucket patience_;
    ws::FrameReader reader_;
    std::uint64_t id_;
    std::atomic<std::int64_t> last_heard_ms_;
    std::atomic<std::int64_t> closing_since_ms_{0}; // 0 until our close is queued
    SendQueue queue_;
    std::unique_ptr<std::array<ws::FrameHeader, WRITE_BATCH>> headers_; // only while writing
    std::size_t in_flight_ = 0; // frames of the queue's front in the write under way
    std::size_t queued_bytes_ = 0;
    std::size_t text_bytes_ = 0;
    std::shared_ptr<const hub::VoiceRoute> route_;
    std::mutex inbox_mutex_; // the only lock on the relay path, and only this listener's
    std::vector<std::shared_ptr<const std::string>> inbox_;
    bool flush_posted_ = false;
    std::int64_t last_rate_error_ms_ = INT64_MIN / 2;
    Phase phase_ = Phase::open;
    bool writing_ = false;
    bool peer_closed_ = false;
    bool opened_ = false;
    bool reported_ = false;
};

// Plain HTTP until a request asks for the WebSocket at /ws. HTTP and WebSocket connections run on the
// executor of the context that accepted their socket; that context runs on one thread, so their handlers
// never overlap.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // `address`: the caller's, as the per-address limits count it. `operator_port`: the operator's own
    // listener, which serves the metrics and no WebSocket.
    HttpConnection(Socket socket, std::shared_ptr<Shared> shared, std::string address,
                   limits::AddressGate::Ticket slot, bool operator_port)
        : stream_(std::move(socket))
        , shared_(std::move(shared))
        , address_(std::move(address))
        , slot_(std::move(slot))
        , operator_port_(operator_port) {}

    void start() { read(); }

private:
    // A request the server will not read whole: the answer that says why.
    struct Refusal {
        int status;
        const char* reason; // for the log
        const char* body;
    };

    void read() {
        parser_.emplace();
        parser_->header_limit(HTTP_HEADER_LIMIT);
        parser_->body_limit(HTTP_BODY_LIMIT);
        stream_.expires_after(HTTP_TIMEOUT);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&HttpConnection::on_read, shared_from_this()));
    }

    // The parser takes the request line as soon as it is whole: a header over the limit without a target
    // yet means that the request line alone did not fit.
    std::optional<Refusal> refusal_for(beast::error_code ec) const {
        if (ec == http::error::body_limit) return Refusal{413, "a body over 64 KiB", "Content Too Large\n"};
        if (ec != http::error::header_limit) return std::nullopt;
        if (parser_->get().target().empty())
            return Refusal{414, "a request line over 8 KiB", "URI Too Long\n"};
        return Refusal{431, "a header over 8 KiB", "Request Header Fields Too Large\n"};
    }

    void refuse(const Refusal& refusal) {
        shared_->metrics.count_http_refusal(refusal.status);
        shared_->refusal_log.write("refused an HTTP request from " + address_ + ": " + refusal.reason + " (" +
                                   std::to_string(refusal.status) + ")");
        drain_after_reply_ = true;
        write_reply({refusal.status, "text/plain; charset=utf-8", refusal.body}, parser_->get().version(),
                    false);
    }

    // The peer may still be sending what was refused, and closing with its bytes unread would reset the
    // connection, which can destroy the answer before the peer reads it. So what comes is read and dropped
    // until the peer closes, for a short while at most.
    void drain() {
        buffer_.clear();
        stream_.expires_after(REFUSED_DRAIN_TIME);
        stream_.async_read_some(buffer_.prepare(16u << 10),
                                [self = shared_from_this()](beast::error_code ec, std::size_t size) {
                                    self->drained_ += size;
                                    if (!ec && self->drained_ <= REFUSED_DRAIN_MAX) self->drain();
                                });
    }

    void on_read(beast::error_code ec, std::size_t) {
        if (ec) {
            if (auto refusal = refusal_for(ec)) return refuse(*refusal);
            beast::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        http::request<http::string_body> request = parser_->release();
        std::string_view target(request.target().data(), request.target().size());
        std::string_view path = target.substr(0, target.find('?'));
        if (!operator_port_ && websocket::is_upgrade(request) && path == "/ws") return upgrade(request);
        ++shared_->metrics.http_requests;
        unsigned version = request.version();
        bool keep_alive = request.keep_alive();
        if (request.method() == http::verb::post && path == gt::web::SIGN_IN_POST_PATH) {
            // Answered once the token is checked, possibly from another thread.
            std::string content_type(request[http::field::content_type]);
            auto self = shared_from_this();
            gt::web::post_sign_in(
                shared_->site, address_, content_type, request.body(),
                [self, version, keep_alive](gt::web::Reply reply) {
                    asio::post(self->stream_.get_executor(),
                               [self, version, keep_alive, reply = std::move(reply)]() mutable {
                                   self->write_reply(std::move(reply), version, keep_alive);
                               });
                },
                request[http::field::accept_language]);
            return;
        }
        std::string_view method(request.method_string().data(), request.method_string().size());
        bool for_operator = operator_port_;
        if (!for_operator && path == "/metrics") {
            auto authorization = request[http::field::authorization];
            if (!authorization.empty()) {
                std::optional<bool> opened = check_token({authorization.data(), authorization.size()});
                if (!opened) return;
                for_operator = *opened;
            }
        }
        auto accept_language = request[http::field::accept_language];
        write_reply(gt::web::serve(method, target, shared_->metrics, shared_->site,
                                   for_operator ? gt::web::Caller::operator_ : gt::web::Caller::player,
                                   {accept_language.data(), accept_language.size()}),
                    version, keep_alive);
    }

    // The metrics token on the game port: whether it opens them, or nullopt when this address has used up
    // its wrong tries and has been answered 429 without a look at the token.
    std::optional<bool> check_token(std::string_view authorization) {
        std::int64_t now = gt::core::steady_ms();
        if (std::int64_t wait = shared_->token_failures.wait_ms(address_, now); wait > 0) {
            shared_->metrics.count_http_refusal(429);
            shared_->refusal_log.write("refused /metrics to " + address_ + ": too many wrong tokens (429)");
            gt::web::Reply reply{429, "text/plain; charset=utf-8", "Too Many Requests\n"};
            reply.headers.push_back({"Retry-After", std::to_string((wait + 999) / 1000)});
            write_reply(std::move(reply), parser_->get().version(), false);
            return std::nullopt;
        }
        if (gt::web::bearer_matches(authorization, shared_->site.metrics_token)) return true;
        ++shared_->metrics.metrics_token_failures;
        shared_->token_failures.failed(address_, now);
        return false;
    }

    void upgrade(const http::request<http::string_body>& request) {
        auto field = [&request](http::field name) {
            auto value = request[name];
            return std::string_view(value.data(), value.size());
        };
        ws::HandshakeAnswer answer = ws::answer_handshake(field(http::field::sec_websocket_version),
                                                          field(http::field::sec_websocket_key));
        if (answer.status != 101) {
            gt::web::Reply reply{answer.status, "text/plain",
                                 answer.status == 426 ? "Upgrade Required\n" : "Bad WebSocket key\n"};
            if (answer.status == 426) reply.headers.push_back({"Sec-WebSocket-Version", "13"});
            return write_reply(std::move(reply), request.version(), false);
        }
        stream_.expires_never();
        std::string early = beast::buffers_to_string(buffer_.data());
        auto connection = std::make_shared<WebSocketConnection>(stream_.release_socket(), shared_, address_,
                                                                std::move(slot_));
        connection->start(ws::switching_protocols(answer.accept, server_name()), std::move(early));
    }

    void write_reply(gt::web::Reply reply, unsigned version, bool keep_alive) {
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(reply.status), version);
        response->set(http::field::server, server_name());
        response->set(http::field::content_type, reply.content_type);
        response->set(http::field::cache_control, "no-cache");
        if (reply.allow_header) response->set(http::field::allow, "GET, HEAD");
        for (const auto& [name, value] : reply.headers)
            response->set(name, value);
        response->keep_alive(keep_alive);
        response->body() = std::move(reply.body);
        response->prepare_payload();
        stream_.expires_after(HTTP_TIMEOUT);
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response](beast::error_code error, std::size_t) {
                              if (error || !response->keep_alive()) {
                                  beast::error_code ignored;
                                  self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                                  if (!error && self->drain_after_reply_) self->drain();
                                  return;
                              }
                              self->read();
                          });
    }

    HttpStream stream_;
    std::shared_ptr<Shared> shared_;
    std::string address_;
    limits::AddressGate::Ticket slot_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    bool operator_port_;
    bool drain_after_reply_ = false; // set by a refusal: the request was not read whole
    std::size_t drained_ = 0;
};

} // namespace

struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
    Impl(std::vector<asio::io_context*> contexts, std::shared_ptr<Shared> shared)
        : contexts(std::move(contexts))
        , acceptor(accept_io)
        , operator_acceptor(accept_io)
        , shared(std::move(shared)) {}

    asio::io_context& next_context() { return *contexts[next++ % contexts.size()]; }

    // A connection over its address's caps is cut before it costs a read buffer or a handler.
    void admit(Socket socket, bool operator_port) {
        beast::error_code error;
        auto endpoint = socket.remote_endpoint(error);
        std::string address = error ? std::string("?") : limits::address_key(endpoint.address().to_string());
        auto verdict = gate->admit(address, gt::core::steady_ms());
        if (verdict.admission != limits::Admission::admitted) {
            ++shared->metrics.connections_refused;
            if (gt::core::steady_ms() - last_refusal_log_ms >= REFUSAL_LOG_EVERY_MS) {
                last_refusal_log_ms = gt::core::steady_ms();
                gt::core::log_event("refusing connections from " + address + ": " +
                                    describe(verdict.admission));
            }
            socket.close(error);
            return;
        }
        socket.set_option(tcp::no_delay(true), error);
        std::make_shared<HttpConnection>(std::move(socket), shared, std::move(address),
                                         std::move(verdict.ticket), operator_port)
            ->start();
    }

    void accept() { accept_on(acceptor, retry, false); }

    // Started by the first listen; runs until the accept loops and the sweep end, when stop() closes the
    // acceptors and the sweep.
    void run_accepting() {
        if (accept_thread.joinable()) return;
        sweep_later();
        accept_thread = std::thread([this] { accept_io.run(); });
    }

    // One timer for every connection's idle rule and close answer, instead of a timer per connection.
    void sweep_later() {
        auto every = std::clamp<std::chrono::milliseconds>(
            shared->limits.idle / 4, std::chrono::milliseconds(50), std::chrono::milliseconds(5000));
        sweep_timer.expires_after(every);
        sweep_timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec || self->sweep_stopped) return;
            self->sweep();
            self->sweep_later();
        });
    }

    void sweep() {
        std::int64_t now = gt::core::steady_ms();
        std::vector<std::shared_ptr<WebSocketConnection>> due;
        {
            std::lock_guard lock(shared->mutex);
            for (auto& [id, weak] : shared->open)
                if (auto connection = weak.lock(); connection && connection->overdue(now))
                    due.push_back(std::move(connection));
        }
        for (auto& connection : due)
            connection->expire();
    }

    void accept_on(tcp::acceptor& on, asio::steady_timer& pause, bool operator_port) {
        on.async_accept(next_context(), [self = shared_from_this(), &on, &pause,
                                         operator_port](beast::error_code ec, Socket socket) {
            if (ec == asio::error::operation_aborted || !on.is_open()) return;
            if (ec) {
                // Out of descriptors or similar: pause instead of spinning on the same
                // failure.
                gt::core::log_event("accept failed: " + ec.message());
                pause.expires_after(std::chrono::milliseconds(100));
                pause.async_wait([self, &on, &pause, operator_port](beast::error_code) {
                    self->accept_on(on, pause, operator_port);
                });
                return;
            }
            self->admit(std::move(socket), operator_port);
            self->accept_on(on, pause, operator_port);
        });
    }

    std::vector<asio::io_context*> contexts;
    // Accepting, and refusing connections over the caps, has a thread of its own: a storm of connection
    // attempts then delays no connection's traffic.
    asio::io_context accept_io{1};
    std::thread accept_thread;
    std::size_t next = 0; // only touched by the accept loops, which share the accepting thread
    std::int64_t last_refusal_log_ms = INT64_MIN / 2;
    tcp::acceptor acceptor;
    asio::steady_timer retry{acceptor.get_executor()};
    tcp::acceptor operator_acceptor;
    asio::steady_timer operator_retry{acceptor.get_executor()};
    asio::steady_timer sweep_timer{acceptor.get_executor()};
    bool sweep_stopped = false; // only touched on the accepting thread
    std::shared_ptr<Shared> shared;
    std::shared_ptr<limits::AddressGate> gate =
        std::make_shared<limits::AddressGate>(shared->limits.addresses);
};

Server::Server(std::vector<asio::io_context*> contexts, ConnectionEvents& events, gt::core::Metrics& metrics,
               gt::web::SiteInfo site, NetLimits limits)
    : impl_(std::make_shared<Impl>(std::move(contexts),
                                   std::make_shared<Shared>(events, metrics, std::move(site), limits))) {}

Server::~Server() {
    stop();
}

namespace {

std::uint16_t bind_and_listen(tcp::acceptor& acceptor, const std::string& host, std::uint16_t port) {
    beast::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) throw std::system_error(ec, "bad listen address " + host);
    tcp::endpoint endpoint(address, port);
    acceptor.open(endpoint.protocol());
    acceptor.set_option(asio::socket_base::reuse_address(true));
    acceptor.bind(endpoint, ec);
    if (ec) throw std::system_error(ec, "cannot listen on " + host + ":" + std::to_string(port));
    acceptor.listen(asio::socket_base::max_listen_connections);
    return acceptor.local_endpoint().port();
}

} // namespace

std::uint16_t Server::listen(const std::string& host, std::uint16_t port) {
    std::uint16_t bound = bind_and_listen(impl_->acceptor, host, port);
    impl_->accept();
    impl_->run_accepting();
    return bound;
}

std::uint16_t Server::listen_operator(const std::string& host, std::uint16_t port) {
    std::uint16_t bound = bind_and_listen(impl_->operator_acceptor, host, port);
    impl_->accept_on(impl_->operator_acceptor, impl_->operator_retry, true);
    impl_->run_accepting();
    return bound;
}

void Server::stop() {
    std::vector<std::shared_ptr<WebSocketConnection>> open;
    bool first = false;
    {
        std::lock_guard lock(impl_->shared->mutex);
        first = !impl_->shared->stopping;
        impl_->shared->stopping = true;
        if (first)
            for (auto& [id, weak] : impl_->shared->open)
                if (auto connection = weak.lock()) open.push_back(connection);
    }
    if (first) {
        auto close_listeners = [impl = impl_] {
            beast::error_code ignored;
            impl->acceptor.close(ignored);
            impl->retry.cancel();
            impl->operator_acceptor.close(ignored);
            impl->operator_retry.cancel();
            impl->sweep_stopped = true;
            impl->sweep_timer.cancel();
        };
        // Without an accepting thread (no listen succeeded) nothing would run the handler, and it would
        // keep the state it holds alive for ever.
        if (impl_->accept_thread.joinable())
            asio::post(impl_->acceptor.get_executor(), std::move(close_listeners));
        else
            close_listeners();
        for (auto& connection : open)
            connection->shut_down();
    }
    if (impl_->accept_thread.joinable() && impl_->accept_thread.get_id() != std::this_thread::get_id())
        impl_->accept_thread.join();
}

} // namespace gt::net
