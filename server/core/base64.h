#pragma once

// Base64 in its two alphabets: standard (pictures in messages) and URL-safe (tokens and keys).

#include <optional>
#include <string>
#include <string_view>

namespace gt::base64 {

enum class Alphabet { standard, url };

// Standard alphabet, padded: pictures sent to clients and the WebSocket handshake's answer.
std::string encode(std::string_view bytes);

// Standard: padding optional, as clients send pictures and handshake keys. URL-safe: no padding, as tokens
// carry it, and only the one spelling of each value: bits after the last whole byte must be zero, so that
// a token or key cannot pass as new under another spelling. Line breaks and any other character give
// nullopt.
std::optional<std::string> decode(std::string_view text, Alphabet alphabet);

} // namespace gt::base64
