#include "web/signin.h"

#include "auth/credentials.h"
#include "web/pages.h"

namespace gt::web {
namespace {

constexpr std::string_view HTML = "text/html; charset=utf-8";

// Google's script, its button frame and its stylesheet; nothing else from outside, and no inline script.
constexpr std::string_view PAGE_POLICY =
    "default-src 'none'; script-src 'self' https://accounts.google.com/gsi/client; "
    "connect-src 'self' https://accounts.google.com/gsi/; frame-src https://accounts.google.com/gsi/; "
    "style-src 'self' https://accounts.google.com/gsi/style; img-src 'self' https://*.googleusercontent.com; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
constexpr std::string_view RESULT_POLICY =
    "default-src 'none'; style-src 'self'; form-action 'none'; base-uri 'none'; frame-ancestors 'none'";
// The restore question: no script at all, and its form posts only here.
constexpr std::string_view QUESTION_POLICY =
    "default-src 'none'; style-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

constexpr std::string_view SCRIPT =
    R"(// The game opens this page with its link key in the address fragment, which the browser sends to no
// server and in no Referer. The key goes into the form that posts Google's answer, and out of the address.
(function () {
  var form = document.getElementById("post");
  if (!form) return;
  var key = new URLSearchParams(location.hash.slice(1)).get("k") || "";
  history.replaceState(null, "", location.pathname + location.search);
  if (/^[0-9a-fA-F]{64}$/.test(key)) {
    form.elements.k.value = key;
    return;
  }
  ["g_id_onload", "g_id_button"].forEach(function (id) {
    var element = document.getElementById(id);
    if (element) element.remove();
  });
  document.getElementById("status").textContent =
    "This sign-in link is not complete. Start the Google link again from the game.";
})();

// Google calls this with the signed-in account's ID token.
function gloamtideSignedIn(response) {
  var form = document.getElementById("post");
  if (!form.elements.k.value) return;
  form.elements.credential.value = response.credential;
  document.getElementById("status").textContent = "Checking with the game server...";
  form.submit();
}
)";

void guard(Reply& reply, std::string_view policy, std::string_view referrer) {
    reply.headers = {{"Content-Security-Policy", std::string(policy)},
                     {"X-Content-Type-Options", "nosniff"},
                     {"X-Frame-Options", "DENY"},
                     // The nonce is in this page's address: it must not travel in a Referer.
                     {"Referrer-Policy", std::string(referrer)},
                     {"Cache-Control", "no-store"}};
}

Reply plain_page(int status, std::string_view title, std::string_view text) {
    Reply reply{status, std::string(HTML), html_page(title, "<p>" + std::string(text) + "</p>\n")};
    guard(reply, RESULT_POLICY, "no-referrer");
    return reply;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
                   hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

std::optional<std::string> form_value(std::string_view form, std::string_view key) {
    while (!form.empty()) {
        std::size_t end = form.find('&');
        std::string_view pair = form.substr(0, end);
        std::size_t equals = pair.find('=');
        if (percent_decoded(pair.substr(0, equals)) == key)
            return equals == std::string_view::npos ? std::string()
                                                    : percent_decoded(pair.substr(equals + 1));
        if (end == std::string_view::npos) break;
        form.remove_prefix(end + 1);
    }
    return std::nullopt;
}

Reply sign_in_page(std::string_view query, const SiteInfo& site) {
    if (site.google_client_id.empty())
        return plain_page(503, "Sign in with Google", "Google sign-in is not set up on this server.");
    std::string nonce = form_value(query, "n").value_or("");
    if (!gt::auth::valid_link_nonce(nonce))
        return plain_page(400, "Sign in with Google",
                          "This sign-in link is not valid. Start the Google link again from the game.");
    std::string n = escape_html(nonce), client = escape_html(site.google_client_id);
    std::string body = R"(<p>Sign in with your Google account to link it to your game account. If that Google
account already belongs to a game account, this page asks you before that account moves to the game that
opened the page.</p>
<div id="g_id_onload" data-client_id=")" +
                       client + R"(" data-nonce=")" + n + R"(" data-callback="gloamtideSignedIn"
 data-auto_prompt="false" data-itp_support="true"></div>
<div id="g_id_button" class="g_id_signin" data-type="standard" data-size="large" data-text="signin_with"></div>
<p id="status"></p>
<noscript><p>Google's sign-in needs JavaScript.</p></noscript>
<form id="post" method="post" action=")" +
                       std::string(SIGN_IN_POST_PATH) + R"(">
<input type="hidden" name="n" value=")" +
                       n + R"(">
<input type="hidden" name="k" value="">
<input type="hidden" name="credential" value="">
</form>
<script src="/signin.js"></script>
<script src="https://accounts.google.com/gsi/client" async></script>
)";
    Reply reply{200, std::string(HTML), html_page("Sign in with Google", body)};
    guard(reply, PAGE_POLICY, "strict-origin-when-cross-origin");
    // Google's sign-in may open a pop-up that reports back to this page.
    reply.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin-allow-popups");
    return reply;
}

Reply sign_in_script() {
    Reply reply{200, "text/javascript; charset=utf-8", std::string(SCRIPT)};
    reply.headers = {{"X-Content-Type-Options", "nosniff"}};
    return reply;
}

Reply sign_in_result(SignInResult result) {
    constexpr std::string_view TITLE = "Sign in with Google";
    switch (result) {
    case SignInResult::linked:
        return plain_page(200, TITLE,
                          "Your game account is now linked to your Google account. You can close "
                          "this page and return to the game.");
    case SignInResult::restored:
        return plain_page(200, TITLE,
                          "Your game account is back. You can close this page and return to the "
                          "game, which has switched to it.");
    case SignInResult::cancelled:
        return plain_page(200, TITLE,
                          "Nothing was moved: your game account stays where it is. You can close this "
                          "page.");
    case SignInResult::refused:
        return plain_page(403, TITLE,
                          "Google's sign-in could not be confirmed. Return to the game and try "
                          "again.");
    case SignInResult::wrong_key:
        return plain_page(403, TITLE,
                          "This page was not opened by the game's own link, so it cannot change any "
                          "account. Nothing was changed. Start the Google link again from the game.");
    case SignInResult::no_link:
        return plain_page(410, TITLE,
                          "This sign-in link has expired or was already used. Start the Google "
                          "link again from the game.");
    case SignInResult::offline:
        return plain_page(409, TITLE,
                          "The game is not connected right now. Open the game, wait until it is "
                          "connected, and sign in again on this page.");
    case SignInResult::not_configured:
        return plain_page(503, TITLE, "Google sign-in is not set up on this server.");
    case SignInResult::too_many:
        return plain_page(429, TITLE, "Too many attempts from your network. Wait a minute and try again.");
    case SignInResult::too_large:
        return plain_page(413, TITLE, "That was not a sign-in answer. Return to the game and try again.");
    case SignInResult::bad_request:
        return plain_page(400, TITLE, "That was not a sign-in answer. Return to the game and try again.");
    case SignInResult::unavailable:
        break;
    }
    return plain_page(503, TITLE,
                      "The game server could not finish the sign-in. Nothing was changed; try "
                      "again in a moment.");
}

Reply restore_question_page(const RestoreQuestion& question) {
    auto hidden = [](std::string_view name, std::string_view value) {
        return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + escape_html(value) +
               "\">\n";
    };
    std::string body = "<p>This will move the game account " + escape_html(question.moving) +
                       " to the device that opened this link, which is signed in now as " +
                       escape_html(question.staying) + ".</p>\n";
    body += R"(<p class="warning">If someone sent you this link, stop here: they would get your account.</p>
<p>Move it only if you opened this page from the game yourself. The device that holds the account now
will be signed out of it.</p>
)";
    body += "<form method=\"post\" action=\"" + std::string(SIGN_IN_POST_PATH) + "\">\n";
    body += hidden("n", question.nonce) + hidden("k", question.key) + hidden("c", question.confirmation);
    // The first button is the one that Enter presses: it moves nothing.
    body += R"(<button type="submit" name="answer" value="cancel">Cancel</button>
<button type="submit" name="answer" value="move">Move my account</button>
</form>
)";
    Reply reply{200, std::string(HTML), html_page("Move your game account?", body)};
    guard(reply, QUESTION_POLICY, "no-referrer");
    return reply;
}

void post_sign_in(const SiteInfo& site, std::string address, std::string_view content_type,
                  std::string_view body, const SignInReply& reply) {
    if (!site.sign_in) return reply(sign_in_result(SignInResult::not_configured));
    if (body.size() > SIGN_IN_BODY_MAX) return reply(sign_in_result(SignInResult::too_large));
    auto refuse = [&] { reply(sign_in_result(SignInResult::bad_request)); };
    std::string_view media = content_type.substr(0, content_type.find(';'));
    auto nonce = form_value(body, "n");
    auto key = form_value(body, "k");
    if (media != "application/x-www-form-urlencoded" || !nonce || !gt::auth::valid_link_nonce(*nonce) ||
        !key || !gt::auth::valid_link_key(*key))
        return refuse();
    SignInPost post{std::move(address), gt::auth::lower_ascii(*nonce), gt::auth::lower_ascii(*key)};
    if (auto confirmation = form_value(body, "c")) {
        auto answer = form_value(body, "answer");
        if (!gt::auth::valid_link_key(*confirmation) || !answer || (*answer != "move" && *answer != "cancel"))
            return refuse();
        post.confirmation = gt::auth::lower_ascii(*confirmation);
        post.move = *answer == "move";
    } else {
        auto token = form_value(body, "credential");
        if (!token || token->empty()) return refuse();
        post.token = std::move(*token);
    }
    site.sign_in(std::move(post), reply);
}

} // namespace gt::web
