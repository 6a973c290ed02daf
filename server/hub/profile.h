#pragma once

// Profile fields as a client sends them, made safe to store and show to others.

#include "storage/storage.h"

#include <boost/json.hpp>

namespace gt::hub {

inline constexpr std::size_t NAME_MAX_CHARS = 24;

// Trims, drops control characters and cuts the name to NAME_MAX_CHARS code points.
std::string clean_name(std::string_view name);
// `name`, `gender` ("m"/"f"), `country` (two letters), `avatar` (0..15); anything else becomes empty or 0.
gt::storage::Profile profile_from(const boost::json::object& message);
// `show_online` and `allow_join`, true when absent or not a boolean.
gt::storage::Privacy privacy_from(const boost::json::object& message);

} // namespace gt::hub
