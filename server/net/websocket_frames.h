#pragma once

// WebSocket frames (RFC 6455) as a server reads and writes them, without any I/O: the connection hands the
// reader whatever bytes arrived, however they are split, and it calls back once per message, ping or close.
// A frame that arrived whole is unmasked where it lies and handed over without a copy; only a message split
// over reads or fragments is gathered, and that copy is freed as soon as it is handled.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace gt::net::ws {

enum class Opcode : std::uint8_t { continuation = 0, text = 1, binary = 2, close = 8, ping = 9, pong = 10 };

namespace close_code {
constexpr std::uint16_t none = 0; // a close frame without a code
constexpr std::uint16_t normal = 1000;
constexpr std::uint16_t protocol_error = 1002;
constexpr std::uint16_t bad_data = 1007;
constexpr std::uint16_t too_big = 1009;
} // namespace close_code

bool is_valid_utf8(std::string_view text);

// What a frame reader reports. Each call returns false to stop reading: the rest of the bytes stay unread.
class FrameHandler {
public:
    virtual ~FrameHandler() = default;
    virtual bool on_message(bool text, std::string_view payload) = 0;
    virtual bool on_ping(std::string_view payload) = 0;
    // `code` is close_code::none when the frame carried none. Nothing is read after a close.
    virtual bool on_close(std::uint16_t code, std::string_view reason) = 0;
};

class FrameReader {
public:
    // Messages longer than `max_message` are refused (too_big) from the header that announces them.
    explicit FrameReader(std::size_t max_message)
        : max_message_(max_message) {}

    // Reads the frames in `bytes`, which it may change (unmasking). Returns close_code::none while the peer
    // keeps to the protocol, otherwise the code to close with; after a fault or a close nothing more is read.
    std::uint16_t read(std::span<char> bytes, FrameHandler& handler);

    bool done() const { return done_; }
    // Heap memory held between reads: only while a message is split over reads.
    std::size_t heap_bytes() const;

private:
    std::uint16_t begin_frame(const unsigned char* header);
    std::uint16_t check_start(unsigned char first, unsigned char second) const;
    std::uint16_t finish_frame(std::string_view payload, FrameHandler& handler, bool& go_on);
    std::uint16_t stop(std::uint16_t code);
    void unmask(char* data, std::size_t size);

    // Only while something is split: most connections never need it, and idle ones hold none.
    struct Gathered {
        std::string message; // a message gathered over reads or fragments
        std::string control; // a control frame split over reads
    };
    std::string& gathered(bool control);
    bool nothing_gathered(bool control) const;
    void release(bool control);

    std::size_t max_message_;
    std::unique_ptr<Gathered> gathered_;
    std::uint64_t remaining_ = 0; // payload bytes of the current frame not read yet
    std::array<unsigned char, 14> header_{};
    std::array<unsigned char, 4> mask_{};
    std::uint8_t header_size_ = 0;
    std::uint8_t mask_offset_ = 0;
    Opcode opcode_ = Opcode::continuation; // of the current frame
    bool final_ = false;
    bool in_frame_ = false;   // a header was read, its payload is being read
    bool in_message_ = false; // a fragmented message has begun
    bool message_text_ = false;
    bool done_ = false;
};

// A server frame's header (servers never mask): at most 10 bytes.
struct FrameHeader {
    std::array<char, 10> bytes{};
    std::uint8_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
};
FrameHeader frame_header(Opcode opcode, std::size_t payload_size);

// A close frame's payload: the code, or nothing for close_code::none.
std::string close_payload(std::uint16_t code);

} // namespace gt::net::ws
