#include "hub/profile.h"

namespace json = boost::json;

namespace gt::hub {
namespace {

std::string_view string_field(const json::object& message, std::string_view key) {
    const json::value* value = message.if_contains(key);
    return value && value->is_string() ? std::string_view(value->as_string()) : std::string_view();
}

bool bool_field(const json::object& message, std::string_view key, bool fallback) {
    const json::value* value = message.if_contains(key);
    return value && value->is_bool() ? value->as_bool() : fallback;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

std::string clean_name(std::string_view name) {
    // The JSON parser has already checked that the text is valid UTF-8.
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size() && chars < NAME_MAX_CHARS;) {
        unsigned char lead = static_cast<unsigned char>(name[i]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        length = std::min(length, name.size() - i);
        if (length == 1 && (lead < 0x20 || lead == 0x7F)) {
            ++i;
            continue;
        }
        if (!(out.empty() && length == 1 && is_space(name[i]))) {
            out.append(name.substr(i, length));
            ++chars;
        }
        i += length;
    }
    while (!out.empty() && is_space(out.back()))
        out.pop_back();
    return out;
}

gt::storage::Profile profile_from(const json::object& message) {
    gt::storage::Profile profile;
    profile.name = clean_name(string_field(message, "name"));
    std::string_view gender = string_field(message, "gender");
    profile.gender = gender == "m" || gender == "f" ? std::string(gender) : std::string();
    std::string_view country = string_field(message, "country");
    bool letters = country.size() == 2;
    for (char c : country)
        letters = letters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    profile.country = letters ? std::string(country) : std::string();
    const json::value* avatar = message.if_contains("avatar");
    if (avatar && avatar->is_int64() && avatar->as_int64() >= 0 && avatar->as_int64() <= 15)
        profile.avatar = static_cast<int>(avatar->as_int64());
    return profile;
}

gt::storage::Privacy privacy_from(const json::object& message) {
    return {bool_field(message, "show_online", true), bool_field(message, "allow_join", true)};
}

} // namespace gt::hub
