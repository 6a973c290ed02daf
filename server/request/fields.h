#pragma once

// Reading fields of a client's request: a field that is absent or of another type reads as empty,
// false or 0, so a malformed request is refused by the check that follows, never by an exception.

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gt::request {

std::string_view string_field(const boost::json::object& message, std::string_view key);
bool bool_field(const boost::json::object& message, std::string_view key, bool fallback = false);
// For answers and switches that must be given: none when absent or not a boolean.
std::optional<bool> flag_field(const boost::json::object& message, std::string_view key);
// For fields that must be given: none when absent or not a string.
std::optional<std::string_view> text_field(const boost::json::object& message, std::string_view key);
// An account id, lower-cased as accounts are stored; "" when it is not one.
std::string account_field(const boost::json::object& message, std::string_view key);
// A positive integer id; 0 when absent or anything else.
std::int64_t id_field(const boost::json::object& message, std::string_view key);
// A JSON number as an integer, truncated; nullopt for anything else or a value out of int range.
std::optional<int> as_int(const boost::json::value* value);

} // namespace gt::request
