/*
 * Turns account ids, tokens and player ids into fixed-size keys, and the first two back into text.
 * Account ids and tokens share one strict hex reader and differ only in their hyphens; malformed
 * text gives no key.
 */
#include "hub/keys.h"

#include "auth/credentials.h"

namespace gt::hub {
namespace {

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads lower-case hex into `out`, skipping the hyphens at `hyphens` (positions in the text).
template <std::size_t N>
std::optional<std::array<std::uint8_t, N>> read_hex(std::string_view text,
                                                    std::initializer_list<std::size_t> hyphens) {
    // With N = 16, four hyphens require 36 characters and none require 32. Either way 32 digits
    // remain, so the loop cannot write past the array.
    if (text.size() != N * 2 + hyphens.size()) return std::nullopt;
    std::array<std::uint8_t, N> out{};
    std::size_t nibble = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool hyphen_here = false;
        for (std::size_t at : hyphens)
            hyphen_here = hyphen_here || at == i;
        if (hyphen_here) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        int value = digit_value(text[i]);
        if (value < 0) return std::nullopt;
        // The first digit of a pair is the high half: "a7" gives 10 << 4 = 160, then 160 | 7 =
        // 167.
        out[nibble / 2] = static_cast<std::uint8_t>(out[nibble / 2] | (nibble % 2 ? value : value << 4));
        ++nibble;
    }
    return out;
}

std::string_view bytes_of(const std::array<std::uint8_t, 16>& key) {
    return {reinterpret_cast<const char*>(key.data()), key.size()};
}

constexpr std::initializer_list<std::size_t> ACCOUNT_HYPHENS = {8, 13, 18, 23};

} // namespace

std::optional<AccountKey> account_key(std::string_view text) {
    return read_hex<16>(text, ACCOUNT_HYPHENS);
}

std::string account_text(const AccountKey& key) {
    std::string text = gt::auth::to_hex(bytes_of(key));
    // The positions must ascend, since each one counts the hyphens already inserted before it.
    for (std::size_t at : ACCOUNT_HYPHENS)
        text.insert(at, 1, '-');
    return text;
}

std::optional<TokenKey> token_key(std::string_view text) {
    return read_hex<16>(text, {});
}

std::string token_text(const TokenKey& key) {
    return gt::auth::to_hex(bytes_of(key));
}

std::optional<PlayerKey> player_key(std::string_view text) {
    if (text.size() != PlayerKey{}.size()) return std::nullopt;
    PlayerKey key;
    text.copy(key.data(), key.size());
    return key;
}

} // namespace gt::hub
