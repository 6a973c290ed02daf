// The server's WebSocket frame reader: the input is what a client sends after a well-formed upgrade request
// (or, when it starts with "GET ", the request itself too). It is read twice, in one piece and in pieces of
// varying sizes as reads from the network would cut it; both must report the same, and the reader must hold
// no memory once it is done. Every message is handled as a connection handles it: text is parsed and
// rate-limited, binary frames are checked for the voice frame size.

#include "limits/rate_limit.h"
#include "net/websocket_frames.h"
#include "net/websocket_handshake.h"

#include <boost/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace json = boost::json;
namespace ws = gt::net::ws;

namespace {

constexpr std::size_t MAX_MESSAGE = 2u << 20;
constexpr std::size_t VOICE_FRAME = 720;

struct Handling : ws::FrameHandler {
    gt::limits::ConnectionLimiter limiter;
    std::int64_t now = 0;
    std::vector<std::string> events;

    bool on_message(bool text, std::string_view payload) override {
        now += 10;
        if (text) {
            boost::system::error_code parse_error;
            json::value value = json::parse(payload, parse_error);
            std::string_view type;
            if (!parse_error && value.is_object())
                if (const json::value* t = value.as_object().if_contains("t"); t && t->is_string())
                    type = t->as_string();
            (void)limiter.text(type, now);
        } else if (payload.size() == VOICE_FRAME) {
            (void)limiter.voice(now);
        }
        events.push_back((text ? "t" : "b") + std::to_string(payload.size()) + ":" +
                         std::string(payload.substr(0, 16)));
        return true;
    }
    bool on_ping(std::string_view payload) override {
        events.push_back("p" + std::string(payload));
        return true;
    }
    bool on_close(std::uint16_t code, std::string_view reason) override {
        events.push_back("c" + std::to_string(code) + std::string(reason));
        return true;
    }
};

std::string_view header_value(std::string_view head, std::string_view name) {
    std::size_t at = head.find(name);
    if (at == std::string_view::npos) return {};
    std::string_view rest = head.substr(at + name.size());
    return rest.substr(0, rest.find("\r\n"));
}

// Reads `stream` in pieces whose sizes follow from `seed`; returns the fault code.
std::uint16_t read_in_pieces(std::string stream, std::uint32_t seed, Handling& handling) {
    static constexpr std::size_t SIZES[] = {1, 2, 3, 7, 14, 125, 726, 1500, 65536};
    ws::FrameReader reader(MAX_MESSAGE);
    std::uint16_t fault = ws::close_code::none;
    for (std::size_t at = 0; at < stream.size() && fault == ws::close_code::none;) {
        seed = seed * 1103515245u + 12345u;
        std::size_t piece = std::min(SIZES[(seed >> 16) % std::size(SIZES)], stream.size() - at);
        fault = reader.read(std::span<char>(stream.data() + at, piece), handling);
        at += piece;
    }
    if (reader.done() && reader.heap_bytes() != 0) std::abort(); // a finished reader holds nothing
    return fault;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.substr(0, 4) == "GET ") {
        std::size_t end = input.find("\r\n\r\n");
        if (end == std::string_view::npos) return 0;
        std::string_view head = input.substr(0, end + 2);
        if (ws::answer_handshake(header_value(head, "Sec-WebSocket-Version:"),
                                 header_value(head, "Sec-WebSocket-Key:"))
                .status != 101)
            return 0;
        input.remove_prefix(end + 4); // what came with the request is read as the first frames
    }
    Handling once, pieces;
    ws::FrameReader reader(MAX_MESSAGE);
    std::string copy(input);
    std::uint16_t once_fault = reader.read(std::span<char>(copy), once);
    std::uint16_t pieces_fault = read_in_pieces(std::string(input), static_cast<std::uint32_t>(size), pieces);
    if (once.events != pieces.events || once_fault != pieces_fault) std::abort();
    return 0;
}
