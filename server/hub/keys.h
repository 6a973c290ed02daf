#pragma once

// Fixed-length ids as the hub keeps them: in place, so that an index entry needs no text of its own on the
// heap. Account ids and tokens are kept as the 16 bytes their hex spells, player ids as their 8 characters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gt::hub {

using AccountKey = std::array<std::uint8_t, 16>;
using TokenKey = std::array<std::uint8_t, 16>;
using PlayerKey = std::array<char, 8>;

// An account id as accounts are stored (8-4-4-4-12 lower-case hex); none for anything else.
std::optional<AccountKey> account_key(std::string_view text);
std::string account_text(const AccountKey& key);
// A token as the hub hands them out (32 lower-case hex); none for anything else.
std::optional<TokenKey> token_key(std::string_view text);
std::string token_text(const TokenKey& key);
// A player id (8 characters); none for any other length.
std::optional<PlayerKey> player_key(std::string_view text);
inline std::string player_text(const PlayerKey& key) {
    return std::string(key.data(), key.size());
}

// Hashes every byte, as the standard hash does for text keys.
struct KeyHash {
    template <class T, std::size_t N> std::size_t operator()(const std::array<T, N>& key) const {
        return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(key.data()), N));
    }
};

} // namespace gt::hub
