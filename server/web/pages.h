#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace gt::web {

struct SiteInfo;

// Text made safe to stand in HTML text and in quoted attribute values.
std::string escape_html(std::string_view text);
// A whole page of the site in `lang` around `body` (HTML); `title` must be HTML already. Arabic pages run
// right to left.
std::string html_page(std::string_view lang, std::string_view title, std::string_view body);
// A page's address that keeps the reader's language.
std::string page_link(std::string_view path, std::string_view lang);
std::string site_css();

// Pieces of a page from the site's texts, escaped: a heading, a paragraph, a list, a table whose rows are
// texts with "|" between the cells.
std::string heading(std::string_view lang, std::string_view key);
std::string paragraph(std::string_view lang, std::string_view key, std::string_view css_class = {});
std::string list(std::string_view lang, std::initializer_list<std::string_view> keys, bool ordered = false);
std::string table(std::string_view lang, std::string_view head, std::initializer_list<std::string_view> rows);

std::string privacy_page(std::string_view lang);
std::string terms_page(std::string_view lang);
std::string rules_page(std::string_view lang);
std::string support_page(std::string_view lang, const SiteInfo& site);
std::string not_found_page(std::string_view lang);

} // namespace gt::web
