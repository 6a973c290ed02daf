#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace gt {

// A colour of the catalogue, written "#rrggbb" in the tables so that they read like the design sheets.
struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

constexpr std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Parses "#rrggbb"; anything else gives nothing.
constexpr std::optional<Rgb> parse_color(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int v[6] = {};
    for (int i = 0; i < 6; ++i) {
        auto d = hex_digit(text[i + 1]);
        if (!d) return std::nullopt;
        v[i] = *d;
    }
    return Rgb{static_cast<std::uint8_t>(v[0] * 16 + v[1]), static_cast<std::uint8_t>(v[2] * 16 + v[3]),
               static_cast<std::uint8_t>(v[4] * 16 + v[5])};
}

} // namespace gt
