/*
 * Reads typed values out of a client's JSON message without throwing on a missing or mistyped
 * field. A value's kind is tested before it is taken, and the readers differ in whether absence
 * becomes a default or nullopt. Returned string views point into the message, which must outlive
 * them.
 */
#include "request/fields.h"

#include "auth/credentials.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace json = boost::json;

namespace gt::request {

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
    // Negative ids become 0, the same answer as for no id.
    if (value && value->is_int64()) return std::max<std::int64_t>(0, value->as_int64());
    if (value && value->is_uint64()) return 0; // beyond any id we hand out
    // Below 9e15 a double still holds whole numbers exactly: 42.0 gives 42, while 0.5 fails the
    // first bound and gives 0.
    if (value && value->is_double() && value->as_double() >= 1 && value->as_double() < 9e15)
        return static_cast<std::int64_t>(value->as_double());
    return 0;
}

std::optional<int> as_int(const json::value* value) {
    if (value == nullptr) return std::nullopt;
    double d = 0;
    if (value->is_int64())
        d = static_cast<double>(value->as_int64());
    else if (value->is_uint64())
        d = static_cast<double>(value->as_uint64());
    else if (value->is_double())
        d = value->as_double();
    else
        return std::nullopt;
    if (!std::isfinite(d)) return std::nullopt;
    d = std::trunc(d);
    // The range is tested after truncation, so 2147483647.9 passes as 2147483647, and before the
    // cast, which is undefined for a value int cannot hold.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(d);
}

} // namespace gt::request
