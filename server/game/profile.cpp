/*
 * Turns the loosely typed JSON fields of a client's message into a Profile without ever refusing
 * it. A field that is missing, of the wrong type or out of range falls back to a default.
 */
#include "profile.h"

#include <cmath>
#include <limits>

namespace gt::game {

namespace json = boost::json;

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
    // The range is checked after truncation and before the cast, because casting a double that
    // does not fit an int is undefined. So 2147483647.9 passes as 2147483647, while 2147483648
    // gives nullopt.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(d);
}

namespace {

// The view points into `o`, so it must not outlive the message.
std::string_view string_field(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (v == nullptr || !v->is_string()) return {};
    return v->get_string();
}

} // namespace

Profile profile_from(const json::object& message) {
    Profile p;
    p.name = gt::text::clean_name(string_field(message, "name"), NAME_MAX_CHARS);
    if (p.name.empty()) p.name = "Player";
    p.lang = gt::text::two_letter_code(string_field(message, "lang"));
    const auto gender = string_field(message, "gender");
    p.gender = (gender == "m" || gender == "f") ? std::string(gender) : std::string();
    p.country = gt::text::two_letter_code(string_field(message, "country"));
    const auto avatar = as_int(message.if_contains("avatar"));
    // 15.9 is truncated to 15 and kept; 16 and -1 become 0.
    p.avatar = (avatar && *avatar >= 0 && *avatar <= AVATAR_MAX) ? *avatar : 0;
    return p;
}

} // namespace gt::game
