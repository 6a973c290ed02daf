#pragma once

#include <string>

namespace gt::web {

struct SiteInfo;

std::string privacy_page();
std::string terms_page();
std::string rules_page();
std::string support_page(const SiteInfo& site);
std::string not_found_page();

} // namespace gt::web
