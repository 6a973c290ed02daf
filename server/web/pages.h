#pragma once

#include <string>
#include <string_view>

namespace gt::web {

struct SiteInfo;

// Text made safe to stand in HTML text and in quoted attribute values.
std::string escape_html(std::string_view text);
// A whole page of the site around `body` (HTML); `title` must be HTML already.
std::string html_page(std::string_view title, std::string_view body);
std::string site_css();

std::string privacy_page();
std::string terms_page();
std::string rules_page();
std::string support_page(const SiteInfo& site);
std::string not_found_page();

} // namespace gt::web
