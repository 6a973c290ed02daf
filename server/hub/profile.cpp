/*
 * Picks the profile and privacy fields out of a client's message, checking each by itself, so that
 * one bad field falls back alone and the others still count.
 */
#include "hub/profile.h"
#include "hub/fields.h"

#include "gloamtide/text.h"

namespace json = boost::json;

namespace gt::hub {

gt::storage::Profile profile_from(const json::object& message) {
    gt::storage::Profile profile;
    profile.name = gt::text::clean_name(string_field(message, "name"), NAME_MAX_CHARS);
    std::string_view gender = string_field(message, "gender");
    profile.gender = gender == "m" || gender == "f" ? std::string(gender) : std::string();
    profile.country = gt::text::two_letter_code(string_field(message, "country"));
    const json::value* avatar = message.if_contains("avatar");
    // The range is tested on the 64-bit value, before the cast: 4294967297 could otherwise wrap to
    // 1 and pass.
    if (avatar && avatar->is_int64() && avatar->as_int64() >= 0 && avatar->as_int64() <= 15)
        profile.avatar = static_cast<int>(avatar->as_int64());
    return profile;
}

gt::storage::Privacy privacy_from(const json::object& message) {
    return {bool_field(message, "show_online", true), bool_field(message, "allow_join", true)};
}

} // namespace gt::hub
