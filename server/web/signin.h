#pragma once

// The Google sign-in page: it loads Google's sign-in script with our client id and the link's nonce, posts
// the ID token it gets back together with the nonce, and tells the player the outcome in plain words.

#include "web/routes.h"

#include <optional>
#include <string>
#include <string_view>

namespace gt::web {

inline constexpr std::size_t SIGN_IN_BODY_MAX = 16u << 10;

enum class SignInResult {
    linked,
    restored,
    refused,        // Google's answer could not be confirmed
    no_link,        // unknown or expired link
    offline,        // the game is not connected
    not_configured, // no Google client id on this server
    too_many,       // the address posted too often
    bad_request,    // not a sign-in post
    too_large,
    unavailable, // our side failed; nothing changed
};

// GET /signin.html?n=NONCE
Reply sign_in_page(std::string_view query, const SiteInfo& site);
// GET /signin.js: hands Google's answer to the form that posts it.
Reply sign_in_script();
// The page that answers a sign-in post.
Reply sign_in_result(SignInResult result);

// The decoded value of `key` in a query string or form body; none when absent.
std::optional<std::string> form_value(std::string_view form, std::string_view key);

} // namespace gt::web
