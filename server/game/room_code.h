#pragma once

// Room codes: 4 upper-case letters from an alphabet without look-alikes (no I, no O).

#include <functional>
#include <random>
#include <string>
#include <string_view>

namespace gt::game {

inline constexpr std::string_view CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr std::size_t CODE_LENGTH = 4;

// A code for which `taken` is false; "" only when every code is taken.
std::string make_room_code(std::mt19937_64& rng, const std::function<bool(const std::string&)>& taken);
// A typed code in upper case, or "" when it cannot be a room code.
std::string normalise_room_code(std::string_view typed);

} // namespace gt::game
