/*
 * Builds a profile and the privacy switches from a client's message, replacing an unusable field
 * with its empty or default value instead of refusing the whole request.
 */
#include "request/profile.h"
#include "request/fields.h"

#include "gloamtide/text.h"

namespace json = boost::json;

namespace gt::request {

Profile profile_from(const json::object& message) {
    Profile profile;
    profile.name = gt::text::clean_name(string_field(message, "name"), NAME_MAX_CHARS);
    profile.lang = gt::text::two_letter_code(string_field(message, "lang"));
    std::string_view gender = string_field(message, "gender");
    profile.gender = gender == "m" || gender == "f" ? std::string(gender) : std::string();
    profile.country = gt::text::two_letter_code(string_field(message, "country"));
    std::optional<int> avatar = as_int(message.if_contains("avatar"));
    // as_int truncates first, so 15.9 is kept as 15, while 16 and -1 fall back to 0.
    profile.avatar = avatar && *avatar >= 0 && *avatar <= AVATAR_MAX ? *avatar : 0;
    return profile;
}

Privacy privacy_from(const json::object& message) {
    return {bool_field(message, "show_online", true), bool_field(message, "allow_join", true)};
}

} // namespace gt::request
