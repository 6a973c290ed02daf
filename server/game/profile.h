#pragma once

// Profile fields as a client sends them, cleaned before anyone else sees them.

#include "state.h"

#include "gloamtide/text.h"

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

using gt::text::trim;
using gt::text::utf8_length;
using gt::text::utf8_prefix;

// A JSON number as an integer, truncated; nullopt for anything else or a value out of int range.
std::optional<int> as_int(const boost::json::value* value);

} // namespace gt::game
