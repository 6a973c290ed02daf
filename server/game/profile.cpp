#include "profile.h"

#include <cmath>
#include <limits>

namespace gt::game {

namespace json = boost::json;

std::string_view trim(std::string_view text) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::size_t utf8_length(std::string_view text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string utf8_prefix(std::string_view text, std::size_t chars) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (n == chars) return std::string(text.substr(0, i));
            ++n;
        }
    }
    return std::string(text);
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
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(d);
}

namespace {

std::string_view string_field(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (v == nullptr || !v->is_string()) return {};
    return v->get_string();
}

bool letters(std::string_view s) {
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

std::string two_letters(std::string_view s) {
    if (s.size() != 2 || !letters(s)) return {};
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

Profile profile_from(const json::object& message) {
    Profile p;
    p.name = utf8_prefix(trim(string_field(message, "name")), NAME_MAX_CHARS);
    // Control characters would only garble other players' screens.
    std::string clean;
    for (char c : p.name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean.push_back(c);
    p.name = std::string(trim(clean));
    if (p.name.empty()) p.name = "Player";
    p.lang = two_letters(string_field(message, "lang"));
    const auto gender = string_field(message, "gender");
    p.gender = (gender == "m" || gender == "f") ? std::string(gender) : std::string();
    // Country codes are lower case everywhere (the flag index is keyed so).
    p.country = two_letters(string_field(message, "country"));
    const auto avatar = as_int(message.if_contains("avatar"));
    p.avatar = (avatar && *avatar >= 0 && *avatar <= AVATAR_MAX) ? *avatar : 0;
    return p;
}

} // namespace gt::game
