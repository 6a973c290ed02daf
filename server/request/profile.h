#pragma once

// Profile fields as a client sends them (signing in, and again with each seat it asks for), made safe to
// store and to show to others.

#include <boost/json.hpp>

#include <cstddef>
#include <string>

namespace gt::request {

inline constexpr std::size_t NAME_MAX_CHARS = 24;
inline constexpr int AVATAR_MAX = 15;

struct Profile {
    std::string name;    // cleaned, at most NAME_MAX_CHARS; may be empty
    std::string lang;    // two lower-case letters or ""
    std::string gender;  // "m", "f" or ""
    std::string country; // two lower-case letters or ""
    int avatar = 0;      // 0..AVATAR_MAX
};

struct Privacy {
    bool show_online = true;
    bool allow_join = true;
};

// A field outside its form reads as empty or 0; an avatar given as a number with a fraction is truncated.
Profile profile_from(const boost::json::object& message);
// `show_online` and `allow_join`, true when absent or not a boolean.
Privacy privacy_from(const boost::json::object& message);

} // namespace gt::request
