#pragma once

// Profile fields as a client sends them, cleaned before anyone else sees them.

#include "state.h"

#include <boost/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gt::game {

inline constexpr std::size_t NAME_MAX_CHARS = 24;
inline constexpr std::size_t CHAT_MAX_CHARS = 200;
inline constexpr int AVATAR_MAX = 15;

// Name trimmed and cut to NAME_MAX_CHARS ("Player" when empty), lang and country as two lower-case
// letters or "", gender "m", "f" or "", avatar 0..AVATAR_MAX.
Profile profile_from(const boost::json::object& message);

// ASCII white space off both ends.
std::string_view trim(std::string_view text);
// Code points in a UTF-8 text (Boost.JSON only hands out valid UTF-8).
std::size_t utf8_length(std::string_view text);
// The first `chars` code points.
std::string utf8_prefix(std::string_view text, std::size_t chars);

// A JSON number as an integer, truncated; nullopt for anything else or a value out of int range.
std::optional<int> as_int(const boost::json::value* value);

} // namespace gt::game
