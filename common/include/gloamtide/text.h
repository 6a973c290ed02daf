#pragma once

// Text helpers for what players type: both the game and the social side clean names, count and cut
// UTF-8 text the same way. Input is valid UTF-8 (the JSON parser checks it).

#include <cstddef>
#include <string>
#include <string_view>

namespace gt::text {

// ASCII white space off both ends.
std::string_view trim(std::string_view text);
// Code points in a UTF-8 text.
std::size_t utf8_length(std::string_view text);
// The first `chars` code points; never splits one.
std::string utf8_prefix(std::string_view text, std::size_t chars);
// Without control characters (they would garble other players' screens), trimmed, cut to `max_chars`.
std::string clean_name(std::string_view name, std::size_t max_chars);
// Two ASCII letters in lower case (country and language codes are lower case everywhere), else "".
std::string two_letter_code(std::string_view code);

} // namespace gt::text
