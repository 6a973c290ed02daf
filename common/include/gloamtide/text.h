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
// Its code points, one by one.
std::u32string code_points(std::string_view text);
// The first `chars` code points; never splits one.
std::string utf8_prefix(std::string_view text, std::size_t chars);
// Without control characters (they would garble other players' screens), line and paragraph separators,
// direction marks, embeddings, overrides and isolates (a name must not turn the text around it) and
// zero-width spaces (a name must not pass for another); trimmed, cut to `max_chars`. The zero-width joiner
// and non-joiner stay: emoji sequences and Persian words need them.
std::string clean_name(std::string_view name, std::size_t max_chars);
// A table chat line: without control characters, separators and the zero-width spaces that names lose (a
// line must not hide text or pass for another), and without direction embeddings, overrides and isolates
// that are not closed again in the line, so a line cannot reverse what follows it. Direction marks, the
// joiner and non-joiner and variation selectors stay: Arabic and emoji need them. Trimmed.
std::string clean_line(std::string_view text);
// A message body: as a chat line, but line breaks stay (CR LF and a lone CR become LF, and direction
// controls must close within their line). Trimmed.
std::string clean_body(std::string_view text);
// Two ASCII letters in lower case (country and language codes are lower case everywhere), else "".
std::string two_letter_code(std::string_view code);

} // namespace gt::text
