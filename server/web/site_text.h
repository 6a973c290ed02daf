#pragma once

// The web site's texts in the five languages of the game, and the choice of a page's language. The texts live
// in site_text/<lang>.inc, one file per language, compiled in; they are plain text that the pages escape,
// with {name} placeholders that a page fills and "|" between the cells of a table row.

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gt::web {

inline constexpr std::array<std::string_view, 5> SITE_LANGUAGES = {"ar", "en", "ru", "tr", "de"};
inline constexpr std::string_view SITE_DEFAULT_LANGUAGE = "en";

// The site language that a language tag names ("ar", "de-DE", "RU"), or "" when it names none of them.
std::string_view site_language(std::string_view tag);
// A page's language: the `lang` parameter the game adds when it opens a page when that is one of ours, else
// the reader's most preferred one of ours in an Accept-Language header, else English.
std::string_view page_language(std::string_view lang_parameter, std::string_view accept_language);
bool right_to_left(std::string_view lang);

// The text of `key` in `lang` (English when that language lacks it, the key itself when English does too).
std::string_view site_text(std::string_view lang, std::string_view key);
// The text escaped for HTML, each {name} replaced by its value, which is HTML already.
using HtmlValues = std::initializer_list<std::pair<std::string_view, std::string>>;
std::string site_html(std::string_view lang, std::string_view key, HtmlValues values = {});

// Every key of one language's table, in the table's order.
std::vector<std::string_view> site_text_keys(std::string_view lang);

} // namespace gt::web
