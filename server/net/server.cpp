#include "net/server.h"

#include "core/clock.h"
#include "core/log.h"
#include "gloamtide/protocol.h"
#include "gloamtide/version.h"
#include "net/send_queue.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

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

namespace gt::net {
namespace {

constexpr std::int64_t RATE_ERROR_EVERY_MS = 1000; // at most one rate-limit error per second
constexpr std::size_t HTTP_BODY_LIMIT = 64u << 10;
constexpr auto HTTP_TIMEOUT = std::chrono::seconds(30);
constexpr std::size_t VOICE_INBOX_MAX = 256;        // frames waiting to be queued for one listener
constexpr std::size_t SPEAKER_BUFFER_MAX = 4096;    // a speaker's read buffer; Beast reads 1536 bytes at once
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

class WebSocketConnection;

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
};

class WebSocketConnection final : public hub::Connection,
                                  public std::enable_shared_from_this<WebSocketConnection> {
public:
    WebSocketConnection(tcp::socket socket, std::shared_ptr<Shared> shared, std::string address,
                        limits::AddressGate::Ticket slot)
        : ws_(std::move(socket))
        , shared_(std::move(shared))
        , address_(std::move(address))
        , slot_(std::move(slot))
        , limiter_(shared_->limits.rates)
        , patience_(shared_->limits.patience)
        , id_(shared_->next_id++) {}

    void start(http::request<http::string_body> request) {
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = HTTP_TIMEOUT;
        timeout.idle_timeout = shared_->limits.idle;
        timeout.keep_alive_pings = false; // only the client's own traffic counts as a sign of life
        ws_.set_option(timeout);
        ws_.set_option(websocket::stream_base::decorator([](websocket::response_type& response) {
            response.set(http::field::server, std::string("gloamtide-server/") + gt::VERSION);
        }));
        ws_.read_message_max(shared_->limits.max_message);
        ws_.auto_fragment(false);
        ws_.async_accept(request,
                         beast::bind_front_handler(&WebSocketConnection::on_accept, shared_from_this()));
    }

    // hub::Connection, called from any thread.
    void send_text(std::string text) override {
        send_shared(std::make_shared<const std::string>(std::move(text)));
    }
    void send_shared(std::shared_ptr<const std::string> text) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)] {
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
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->flush_inbox(); });
    }
    void close_after_flush() override {
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            self->closing_ = true;
            if (!self->writing_) self->close_now();
        });
    }
    void set_voice_route(std::shared_ptr<const hub::VoiceRoute> route) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), route = std::move(route)] {
            self->route_ = std::move(route);
        });
    }

    void shut_down() {
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->close_now(); });
    }

private:
    void on_accept(beast::error_code ec) {
        if (ec) return;
        {
            std::lock_guard lock(shared_->mutex);
            if (shared_->stopping) return close_now();
            shared_->open[id_] = weak_from_this();
        }
        ++shared_->metrics.connections;
        ++shared_->metrics.connections_total;
        opened_ = true;
        shared_->events.opened(id_, shared_from_this(), address_);
        read();
    }

    // Most connections are idle most of the time, so a message is read into the small `head_` first and only
    // one longer than that goes on in `rest_`, which is freed once handled: an idle connection holds no read
    // buffer on the heap. A speaker is the exception: after a voice frame `rest_` stays, and the next frame
    // is read whole into it, one read per frame, until the speaker sends text again (a ping at the latest).
    void read() {
        if (rest_.capacity() > 0)
            ws_.async_read(rest_,
                           beast::bind_front_handler(&WebSocketConnection::on_rest, shared_from_this()));
        else
            ws_.async_read_some(asio::buffer(head_),
                                beast::bind_front_handler(&WebSocketConnection::on_head, shared_from_this()));
    }

    void on_head(beast::error_code ec, std::size_t size) {
        if (ec) return finished();
        if (ws_.is_message_done()) {
            handle(std::string_view(head_.data(), size));
            return read();
        }
        rest_.commit(asio::buffer_copy(rest_.prepare(size), asio::buffer(head_.data(), size)));
        read_rest();
    }

    void read_rest() {
        ws_.async_read_some(rest_, shared_->limits.max_message,
                            beast::bind_front_handler(&WebSocketConnection::on_rest, shared_from_this()));
    }

    void on_rest(beast::error_code ec, std::size_t) {
        if (ec) return finished();
        if (!ws_.is_message_done()) return read_rest();
        handle(std::string_view(static_cast<const char*>(rest_.data().data()), rest_.size()));
        rest_.clear();
        if (ws_.got_text() || rest_.capacity() > SPEAKER_BUFFER_MAX)
            rest_.shrink_to_fit(); // back to the idle size, also after a large message
        read();
    }

    void handle(std::string_view message) {
        if (ws_.got_text())
            handle_text(message);
        else
            relay_voice(message);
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
        if (patience_.take(now) || closed_) return;
        ++shared_->metrics.flood_disconnects;
        gt::core::log_event("cutting a connection from " + address_ + ": it sends far beyond its budgets");
        // No closing handshake: it would go on reading the flood until the peer answered it.
        closed_ = true;
        beast::error_code ignored;
        ws_.next_layer().close(ignored);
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
        if (closed_ || closing_) return;
        if (!out.binary) {
            ++shared_->metrics.messages_out;
            text_bytes_ += out.data->size();
            if (text_bytes_ > shared_->limits.text_backlog) {
                ++shared_->metrics.slow_disconnects;
                gt::core::log_event("closing a connection from " + address_ +
                                    ": it does not read its messages");
                return close_now();
            }
            // A backed-up reader loses its queued voice before any text waits behind it.
            if (queued_bytes_ > shared_->limits.voice_backlog) drop_queued_voice();
        }
        queued_bytes_ += out.data->size();
        queue_.push(std::move(out));
        if (!writing_) write_next();
    }

    void drop_queued_voice() {
        // The frame being written stays.
        std::size_t dropped = 0;
        queued_bytes_ -= queue_.remove_if(writing_ ? 1 : 0, [&dropped](const Outgoing& out) {
            dropped += out.binary;
            return out.binary;
        });
        shared_->metrics.voice_dropped += dropped;
    }

    void write_next() {
        writing_ = true;
        const Outgoing& front = queue_.front();
        ws_.binary(front.binary);
        ws_.async_write(asio::buffer(*front.data),
                        beast::bind_front_handler(&WebSocketConnection::on_write, shared_from_this()));
    }

    void on_write(beast::error_code ec, std::size_t) {
        writing_ = false;
        if (!queue_.empty()) {
            const Outgoing& done = queue_.front();
            queued_bytes_ -= done.data->size();
            if (!done.binary) text_bytes_ -= done.data->size();
            queue_.pop();
        }
        if (ec) return close_now();
        if (!queue_.empty()) return write_next();
        if (closing_) close_now();
    }

    void close_now() {
        if (closed_) return;
        closed_ = true;
        queue_.clear();
        if (writing_) {
            // A write is in flight: cut the socket; the read side then reports the end.
            beast::error_code ignored;
            ws_.next_layer().close(ignored);
            return;
        }
        ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            self->ws_.next_layer().close(ignored);
        });
    }

    void finished() {
        if (!opened_ || reported_) return;
        reported_ = true;
        closed_ = true;
        --shared_->metrics.connections;
        {
            std::lock_guard lock(shared_->mutex);
            shared_->open.erase(id_);
        }
        shared_->events.closed(id_);
    }

    // A plain socket under the WebSocket: its own timeouts cover the idle rule, and it relays faster.
    websocket::stream<tcp::socket> ws_;
    std::shared_ptr<Shared> shared_;
    std::string address_;
    limits::AddressGate::Ticket slot_; // held while the connection lives
    limits::ConnectionLimiter limiter_;
    limits::TokenBucket patience_;
    std::uint64_t id_;
    std::array<char, 128> head_; // most requests fit
    beast::flat_buffer rest_;
    SendQueue queue_;
    std::size_t queued_bytes_ = 0;
    std::size_t text_bytes_ = 0;
    std::shared_ptr<const hub::VoiceRoute> route_;
    std::mutex inbox_mutex_; // the only lock on the relay path, and only this listener's
    std::vector<std::shared_ptr<const std::string>> inbox_;
    bool flush_posted_ = false;
    std::int64_t last_rate_error_ms_ = INT64_MIN / 2;
    bool writing_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool opened_ = false;
    bool reported_ = false;
};

// Plain HTTP until a request asks for the WebSocket at /ws. ConnectionEvents and connections run on the
// executor of the context that accepted their socket; that context runs on one thread, so their handlers
// never overlap.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    // `address`: the caller's, as the per-address limits count it. `operator_port`: the operator's own
    // listener, which serves the metrics and no WebSocket.
    HttpConnection(tcp::socket socket, std::shared_ptr<Shared> shared, std::string address,
                   limits::AddressGate::Ticket slot, bool operator_port)
        : stream_(std::move(socket))
        , shared_(std::move(shared))
        , address_(std::move(address))
        , slot_(std::move(slot))
        , operator_port_(operator_port) {}

    void start() { read(); }

private:
    void read() {
        parser_.emplace();
        parser_->body_limit(HTTP_BODY_LIMIT);
        stream_.expires_after(HTTP_TIMEOUT);
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&HttpConnection::on_read, shared_from_this()));
    }

    void on_read(beast::error_code ec, std::size_t) {
        if (ec) {
            beast::error_code ignored;
            stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
            return;
        }
        http::request<http::string_body> request = parser_->release();
        std::string_view target(request.target().data(), request.target().size());
        std::string_view path = target.substr(0, target.find('?'));
        if (!operator_port_ && websocket::is_upgrade(request)) {
            if (path == "/ws") {
                stream_.expires_never();
                auto connection = std::make_shared<WebSocketConnection>(stream_.release_socket(), shared_,
                                                                        address_, std::move(slot_));
                connection->start(std::move(request));
                return;
            }
        }
        ++shared_->metrics.http_requests;
        unsigned version = request.version();
        bool keep_alive = request.keep_alive();
        if (request.method() == http::verb::post && path == gt::web::SIGN_IN_POST_PATH) {
            // Answered once the token is checked, possibly from another thread.
            std::string content_type(request[http::field::content_type]);
            auto self = shared_from_this();
            gt::web::post_sign_in(shared_->site, address_, content_type, request.body(),
                                  [self, version, keep_alive](gt::web::Reply reply) {
                                      asio::post(
                                          self->stream_.get_executor(),
                                          [self, version, keep_alive, reply = std::move(reply)]() mutable {
                                              self->write_reply(std::move(reply), version, keep_alive);
                                          });
                                  });
            return;
        }
        std::string_view method(request.method_string().data(), request.method_string().size());
        auto authorization = request[http::field::authorization];
        bool for_operator = operator_port_ || gt::web::bearer_matches(std::string_view(authorization.data(),
                                                                                       authorization.size()),
                                                                      shared_->site.metrics_token);
        write_reply(gt::web::serve(method, target, shared_->metrics, shared_->site,
                                   for_operator ? gt::web::Caller::operator_ : gt::web::Caller::player),
                    version, keep_alive);
    }

    void write_reply(gt::web::Reply reply, unsigned version, bool keep_alive) {
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(reply.status), version);
        response->set(http::field::server, std::string("gloamtide-server/") + gt::VERSION);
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
                                  return;
                              }
                              self->read();
                          });
    }

    beast::tcp_stream stream_;
    std::shared_ptr<Shared> shared_;
    std::string address_;
    limits::AddressGate::Ticket slot_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    bool operator_port_;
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
    void admit(tcp::socket socket, bool operator_port) {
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

    // Started by the first listen; runs until the accept loops end, when stop() closes the acceptors.
    void run_accepting() {
        if (!accept_thread.joinable()) accept_thread = std::thread([this] { accept_io.run(); });
    }

    void accept_on(tcp::acceptor& on, asio::steady_timer& pause, bool operator_port) {
        on.async_accept(next_context(), [self = shared_from_this(), &on, &pause,
                                         operator_port](beast::error_code ec, tcp::socket socket) {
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
        asio::post(impl_->acceptor.get_executor(), [impl = impl_] {
            beast::error_code ignored;
            impl->acceptor.close(ignored);
            impl->retry.cancel();
            impl->operator_acceptor.close(ignored);
            impl->operator_retry.cancel();
        });
        for (auto& connection : open)
            connection->shut_down();
    }
    if (impl_->accept_thread.joinable() && impl_->accept_thread.get_id() != std::this_thread::get_id())
        impl_->accept_thread.join();
}

} // namespace gt::net
