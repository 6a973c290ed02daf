// The WebSocket layer as the server sets it up, over an in-memory stream: the input is what a client
// sends after a well-formed upgrade request (or, when it starts with "GET ", the request itself too).
// Every message read is handled as a connection handles it: text is parsed and rate-limited, binary frames
// are checked for the voice frame size.

#include "limits/rate_limit.h"

#include <boost/beast/_experimental/test/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace json = boost::json;

namespace {

constexpr std::string_view UPGRADE = "GET /ws HTTP/1.1\r\n"
                                     "Host: 127.0.0.1\r\n"
                                     "Upgrade: websocket\r\n"
                                     "Connection: Upgrade\r\n"
                                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                     "Sec-WebSocket-Version: 13\r\n\r\n";
constexpr std::size_t MAX_MESSAGE = 2u << 20;
constexpr std::size_t VOICE_FRAME = 720;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    boost::asio::io_context io;
    beast::test::stream remote(io);
    websocket::stream<beast::test::stream> ws(io);
    ws.next_layer().connect(remote);
    if (input.substr(0, 4) != "GET ") ws.next_layer().append(UPGRADE);
    ws.next_layer().append(input);
    remote.close(); // the client has said everything: reads end instead of waiting

    ws.read_message_max(MAX_MESSAGE);
    ws.auto_fragment(false);
    beast::error_code ec;
    ws.accept(ec);
    if (ec) return 0;
    gt::limits::ConnectionLimiter limiter;
    beast::flat_buffer buffer;
    std::int64_t now = 0;
    std::size_t voice = 0;
    for (;;) {
        ws.read(buffer, ec);
        if (ec) break;
        now += 10;
        if (ws.got_text()) {
            std::string_view text(static_cast<const char*>(buffer.data().data()), buffer.size());
            boost::system::error_code parse_error;
            json::value value = json::parse(text, parse_error);
            std::string_view type;
            if (!parse_error && value.is_object())
                if (const json::value* t = value.as_object().if_contains("t"); t && t->is_string())
                    type = t->as_string();
            (void)limiter.text(type, now);
        } else if (buffer.size() == VOICE_FRAME && limiter.voice(now) == gt::limits::Verdict::ok) {
            ++voice;
        }
        buffer.consume(buffer.size());
    }
    return static_cast<int>(voice & 0);
}
