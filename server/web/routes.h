#pragma once

// The plain HTTP side of the server: the web pages the client opens, the Google sign-in page and its post,
// the health check and the metrics. Transport-free, so every answer can be tested without a socket.

#include "core/metrics.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gt::web {

struct Reply {
    int status = 200;
    std::string content_type;
    std::string body;
    bool allow_header = false;                                     // 405: say which methods are allowed
    std::vector<std::pair<std::string, std::string>> headers = {}; // more headers, set after the usual ones
};

// What the sign-in page posts back: the link's nonce and key with Google's ID token, or with the answer to
// the question whether to move an account.
struct SignInPost {
    std::string address; // the poster's, for the rate limit
    std::string nonce;
    std::string key;               // from the page's address fragment, which the server never sees otherwise
    std::string token = {};        // "" for an answer to the question
    std::string confirmation = {}; // the question's one-time token; "" for a Google post
    bool move = false;             // the answer: move the account, or leave it where it is
    std::string lang = "en";       // the language of the page that posted, for the page that answers
};
// Answers a sign-in post; may be called from any thread, once.
using SignInReply = std::function<void(Reply)>;

struct SiteInfo {
    std::string support_email;    // "" when none is configured
    std::string google_client_id; // "" when Google sign-in is not set up
    std::string metrics_token;    // "" when /metrics is not served on the game port
    // Checks a well-formed sign-in post and answers it later; unset when Google sign-in is not set up.
    std::function<void(SignInPost, SignInReply)> sign_in;
};

inline constexpr std::string_view SIGN_IN_POST_PATH = "/signin";

// The metrics are for the operator: whoever asks on the operator's own listener, or on the game port with
// the metrics token. Players get 404, as for any page that does not exist.
enum class Caller { player, operator_ };

// `target` is the request target as sent (path and optional query). A page comes in the language of its
// `lang` parameter, else of `accept_language` (the request's Accept-Language header), else in English. A POST
// to SIGN_IN_POST_PATH goes to post_sign_in instead.
Reply serve(std::string_view method, std::string_view target, const gt::core::Metrics& metrics,
            const SiteInfo& site, Caller caller = Caller::player, std::string_view accept_language = {});

// True when `authorization` is the scheme Bearer (its name in any case), one space and exactly `token`,
// compared in constant time; an empty token never matches.
bool bearer_matches(std::string_view authorization, std::string_view token);

// A POST to SIGN_IN_POST_PATH: a malformed one is answered at once, a good one goes to `site.sign_in`. The
// answer is in the posting page's language (its form's `lang`), else in that of `accept_language`.
void post_sign_in(const SiteInfo& site, std::string address, std::string_view content_type,
                  std::string_view body, const SignInReply& reply, std::string_view accept_language = {});

} // namespace gt::web
