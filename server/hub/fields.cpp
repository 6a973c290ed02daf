/*
 * Reads one typed field at a time out of a JSON message, turning a missing or wrongly typed value
 * into an empty, fallback or zero result instead of an error.
 */
#include "hub/fields.h"

#include "auth/credentials.h"

#include <algorithm>

namespace json = boost::json;

namespace gt::hub {

std::string_view string_field(const json::object& message, std::string_view key) {
    const json::value* value = message.if_contains(key);
    return value && value->is_string() ? std::string_view(value->as_string()) : std::string_view();
}

bool bool_field(const json::object& message, std::string_view key, bool fallback) {
    const json::value* value = message.if_contains(key);
    return value && value->is_bool() ? value->as_bool() : fallback;
}

std::optional<bool> flag_field(const json::object& message, std::string_view key) {
    const json::value* value = message.if_contains(key);
    if (!value || !value->is_bool()) return std::nullopt;
    return value->as_bool();
}

// Unlike string_field, this tells an empty string from a field that is missing or not a string.
// The view points into message and must not outlive it.
std::optional<std::string_view> text_field(const json::object& message, std::string_view key) {
    const json::value* value = message.if_contains(key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string_view(value->as_string());
}

std::string account_field(const json::object& message, std::string_view key) {
    std::string id(string_field(message, key));
    return gt::auth::valid_account_id(id) ? gt::auth::lower_ascii(id) : std::string();
}

std::int64_t id_field(const json::object& message, std::string_view key) {
    const json::value* value = message.if_contains(key);
    if (value && value->is_int64()) return std::max<std::int64_t>(0, value->as_int64());
    if (value && value->is_uint64()) return 0; // beyond any id we hand out
    // A whole number may arrive as a double: 3.0 gives 3, and 7.9 is cut to 7. The bound stays
    // under 2^53, about 9.007e15, up to which a double holds each integer exactly.
    if (value && value->is_double() && value->as_double() >= 1 && value->as_double() < 9e15)
        return static_cast<std::int64_t>(value->as_double());
    return 0;
}

} // namespace gt::hub
