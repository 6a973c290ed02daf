/*
 * Implements the test clients: a WebSocket client that looks synchronous but reads asynchronously,
 * and a blocking one-shot HTTP request. The receiving calls run the io_context through pump(),
 * whose read handler sorts messages into a text queue and a binary queue; the calls then take from
 * the front of their queue. Nothing runs between calls, so incoming data is handled only while a
 * test waits. Everything belongs to one thread, as the queues and flags have no lock.
 */
#include "test_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <unistd.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;

namespace gt::testing {
namespace {

// With GLOAMTIDE_TRAFFIC_DIR set, every client keeps what it sent and received there, one text message a
// line ("B" and hex for binary frames): the seeds of the fuzzers' corpora (bench/fuzz/seed_corpora).
class TrafficLog {
public:
    // The process id and a per-process counter keep clients from sharing files: the second client
    // of process 4321 writes to 4321-1.sent and 4321-1.recv. Without the variable both streams
    // stay closed, and line() then writes nothing.
    TrafficLog() {
        const char* dir = std::getenv("GLOAMTIDE_TRAFFIC_DIR");
        if (!dir || !*dir) return;
        static std::atomic<int> clients{0};
        std::string stem = std::string(dir) + "/" + std::to_string(getpid()) + "-" + std::to_string(clients++);
        sent_.open(stem + ".sent");
        received_.open(stem + ".recv");
    }
    void sent(const std::string& data, bool binary) { line(sent_, data, binary); }
    void received(const std::string& data, bool binary) { line(received_, data, binary); }

private:
    static void line(std::ofstream& out, const std::string& data, bool binary) {
        if (!out.is_open()) return;
        if (!binary) {
            out << data << '\n';
            return;
        }
        static constexpr char HEX[] = "0123456789abcdef";
        out << 'B';
        // Unsigned, so that a byte of 0x80 or more gives a valid index into HEX: 0xa7 is written
        // as "a7".
        for (unsigned char c : data)
            out << HEX[c >> 4] << HEX[c & 15];
        out << '\n';
    }
    std::ofstream sent_, received_;
};

} // namespace

struct WsClient::Impl {
    // Declared before the stream, which is built on it and so must be destroyed first.
    asio::io_context io;
    websocket::stream<tcp::socket> ws{io};
    beast::flat_buffer buffer;
    std::deque<json::object> texts;
    std::deque<std::string> binaries;
    // True while a read is outstanding. A read outlives a pump() that timed out, and the stream
    // allows only one at a time, so the next pump() continues with it.
    bool reading = false;
    // Set by any read error, not just an orderly close, and never cleared: no read starts after
    // it.
    bool ended = false;
    int close_code = 0;
    TrafficLog traffic;

    void start_read() {
        if (reading || ended) return;
        reading = true;
        ws.async_read(buffer, [this](beast::error_code ec, std::size_t) {
            reading = false;
            if (ec) {
                ended = true;
                close_code = static_cast<int>(ws.reason().code);
                return;
            }
            std::string data = beast::buffers_to_string(buffer.data());
            // async_read appends to the buffer, so without this the next message would begin with
            // the bytes of this one.
            buffer.consume(buffer.size());
            traffic.received(data, !ws.got_text());
            if (ws.got_text())
                texts.push_back(json::parse(data).as_object());
            else
                binaries.push_back(std::move(data));
        });
    }

    // Runs until `ready()` or the timeout.
    template <typename Ready> void pump(std::chrono::milliseconds timeout, Ready ready) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        // ready() is checked first, so a message already queued is returned without waiting, even
        // after the connection ended.
        while (!ready() && !ended && std::chrono::steady_clock::now() < deadline) {
            start_read();
            // An io_context that ran out of work stays stopped, and run_one_for would then return
            // at once without running the new read.
            io.restart();
            // Runs at most one handler, so the conditions are checked again after each; one
            // message may take several handlers.
            io.run_one_for(deadline - std::chrono::steady_clock::now());
        }
    }
};

// Connects and shakes hands synchronously; a refused connection or upgrade throws out of the
// constructor.
WsClient::WsClient(std::uint16_t port, std::string target)
    : impl_(std::make_unique<Impl>()) {
    tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
    impl_->ws.next_layer().connect(endpoint);
    impl_->ws.handshake("127.0.0.1:" + std::to_string(port), target);
}

// Drops the TCP connection without a WebSocket close frame. The error code overload keeps the
// destructor from throwing.
WsClient::~WsClient() {
    beast::error_code ignored;
    impl_->ws.next_layer().close(ignored);
}

void WsClient::send(const json::object& message) {
    send_raw_text(json::serialize(message));
}

void WsClient::send_raw_text(const std::string& text) {
    impl_->traffic.sent(text, false);
    // The frame type sticks to the stream for later writes, so both send methods set it every
    // time.
    impl_->ws.text(true);
    impl_->ws.write(asio::buffer(text));
}

void WsClient::send_binary(const std::string& bytes) {
    impl_->traffic.sent(bytes, true);
    impl_->ws.binary(true);
    impl_->ws.write(asio::buffer(bytes));
}

std::optional<json::object> WsClient::next(std::chrono::milliseconds timeout) {
    impl_->pump(timeout, [this] { return !impl_->texts.empty(); });
    if (impl_->texts.empty()) return std::nullopt;
    json::object out = std::move(impl_->texts.front());
    impl_->texts.pop_front();
    return out;
}

std::optional<json::object> WsClient::wait_for(std::string_view type, std::chrono::milliseconds timeout) {
    // One deadline covers all skipped messages: with 3000 ms, a message of another type after 1000
    // ms leaves 2000 ms for the rest. Skipped text messages are gone for later calls, while binary
    // frames stay queued.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto message = next(left);
        if (!message) return std::nullopt;
        // A message without "t", or with one that is not a string, is skipped like any other type.
        const json::value* t = message->if_contains("t");
        if (t && t->is_string() && t->as_string() == type) return message;
    }
}

std::optional<std::string> WsClient::next_binary(std::chrono::milliseconds timeout) {
    impl_->pump(timeout, [this] { return !impl_->binaries.empty(); });
    if (impl_->binaries.empty()) return std::nullopt;
    std::string out = std::move(impl_->binaries.front());
    impl_->binaries.pop_front();
    return out;
}

bool WsClient::closed_within(std::chrono::milliseconds timeout, int* code) {
    // Never ready, so this waits for the end or the full timeout. Messages that arrive meanwhile
    // are queued and can still be fetched.
    impl_->pump(timeout, [] { return false; });
    if (code) *code = impl_->close_code;
    return impl_->ended;
}

HttpResult http_request(std::uint16_t port, const std::string& method, const std::string& target,
                        const HttpHeaders& headers, const std::string& body) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, "127.0.0.1");
    // set() replaces a field of the same name, so a caller can override Host, and the last of
    // several equal names wins.
    for (const auto& [name, value] : headers)
        request.set(name, value);
    request.body() = body;
    // Derives Content-Length from the body, so it has to come after the body is set.
    request.prepare_payload();
    request.keep_alive(false);
    http::write(socket, request);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // An answer to HEAD may announce a length but carries no body; without this the read would
    // wait for bytes that never come.
    parser.skip(method == "HEAD");
    http::read(socket, buffer, parser);
    auto response = parser.release();
    return {static_cast<int>(response.result_int()), std::string(response[http::field::content_type]),
            response.body()};
}

} // namespace gt::testing
