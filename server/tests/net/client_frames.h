#pragma once

// Frames as a client writes them (masked), including ones a client may not write, for the tests.

#include <cstdint>
#include <string>

namespace gt::net::testing {

constexpr unsigned char FIN = 0x80;

// `first`: the frame's first byte (FIN, reserved bits, opcode). The length gets its shortest encoding unless
// `length_bytes` (2 or 8) asks for a longer one.
inline std::string client_frame(unsigned char first, const std::string& payload, int length_bytes = 0,
                                bool masked = true) {
    std::string out(1, static_cast<char>(first));
    unsigned char mask_bit = masked ? 0x80 : 0;
    std::uint64_t size = payload.size();
    if (length_bytes == 0) length_bytes = size < 126 ? 0 : size <= 0xffff ? 2 : 8;
    out += static_cast<char>(mask_bit | (length_bytes == 0 ? size : length_bytes == 2 ? 126 : 127));
    for (int i = length_bytes - 1; i >= 0; --i)
        out += static_cast<char>((size >> (8 * i)) & 0xff);
    const unsigned char mask[4] = {0x37, 0xfa, 0x21, 0x3d};
    if (masked) out.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < payload.size(); ++i)
        out += masked ? static_cast<char>(payload[i] ^ mask[i % 4]) : payload[i];
    return out;
}

inline std::string text_frame(const std::string& payload) {
    return client_frame(FIN | 1, payload);
}

inline std::string close_frame(std::uint16_t code, const std::string& reason = "") {
    std::string payload;
    if (code != 0) payload = {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
    return client_frame(FIN | 8, payload + reason);
}

} // namespace gt::net::testing
