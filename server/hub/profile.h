#pragma once

// Profile fields as a client sends them, made safe to store and show to others.

#include "storage/storage.h"

#include <boost/json.hpp>

namespace gt::hub {

inline constexpr std::size_t NAME_MAX_CHARS = 24;

// `name` (cleaned, at most NAME_MAX_CHARS), `gender` ("m"/"f"), `country` (two lower-case letters),
// `avatar` (0..15); anything else becomes empty or 0.
gt::storage::Profile profile_from(const boost::json::object& message);
// `show_online` and `allow_join`, true when absent or not a boolean.
gt::storage::Privacy privacy_from(const boost::json::object& message);

} // namespace gt::hub
