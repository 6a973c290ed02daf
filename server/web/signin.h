#pragma once

// The Google sign-in page: it loads Google's sign-in script with our client id and the link's nonce, posts
// the ID token it gets back together with the nonce and the link key from its address fragment, and tells
// the player the outcome in plain words. When the Google account belongs to another game account, it asks
// first whether to move that account to the device that opened the link.

#include "web/routes.h"

#include <optional>
#include <string>
#include <string_view>

namespace gt::web {

inline constexpr std::size_t SIGN_IN_BODY_MAX = 16u << 10;

enum class SignInResult {
    linked,
    restored,
    cancelled,      // the player chose not to move their account
    refused,        // Google's answer could not be confirmed
    wrong_key,      // the post did not come from the page the game opened
    no_link,        // unknown or expired link
    offline,        // the game is not connected
    not_configured, // no Google client id on this server
    too_many,       // the address posted too often
    bad_request,    // not a sign-in post
    too_large,
    unavailable, // our side failed; nothing changed
};

// GET /signin.html?n=NONCE, in `lang`
Reply sign_in_page(std::string_view query, const SiteInfo& site, std::string_view lang);
// GET /signin.js: hands Google's answer to the form that posts it.
Reply sign_in_script();
// The page that answers a sign-in post, in `lang` (one of SITE_LANGUAGES).
Reply sign_in_result(SignInResult result, std::string_view lang);

// Whether to move the game account that a Google account belongs to onto the device that opened the link.
struct RestoreQuestion {
    std::string nonce;
    std::string key;
    std::string confirmation; // the one-time token that the answer carries
    std::string moving;       // NAME#TAG of the account that would move
    std::string staying;      // NAME#TAG of the account that device is signed in as now
    std::string lang = "en";  // the language of the page that asked Google; English when not one of ours
};
// The question, with its two buttons; no script.
Reply restore_question_page(const RestoreQuestion& question);

// The decoded value of `key` in a query string or form body; none when absent.
std::optional<std::string> form_value(std::string_view form, std::string_view key);

} // namespace gt::web
