/*
 * Serves the Google sign-in page and its script, reads the form they post and builds the pages
 * that answer it. The link's nonce arrives in the page's query and its key in the fragment; the
 * script puts the key and Google's token into the form, which post_sign_in checks and passes to
 * site.sign_in. If the outcome is a question, restore_question_page posts to the same address with
 * a confirmation, and post_sign_in tells the two kinds of post apart by that field. The form field
 * names n, k, c, credential, answer and lang are shared by the script, the pages and the reader,
 * so they must change together.
 */
#include "web/signin.h"

#include "auth/credentials.h"
#include "web/pages.h"
#include "web/site_text.h"

namespace gt::web {
namespace {

constexpr std::string_view HTML = "text/html; charset=utf-8";

// Google's script, its button frame and its stylesheet; nothing else from outside, and no inline script.
constexpr std::string_view PAGE_POLICY =
    "default-src 'none'; script-src 'self' https://accounts.google.com/gsi/client; "
    "connect-src 'self' https://accounts.google.com/gsi/; frame-src https://accounts.google.com/gsi/; "
    "style-src 'self' https://accounts.google.com/gsi/style; img-src 'self' https://*.googleusercontent.com; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";
// The result pages show a text and links, so they get the stylesheet and nothing else: scripts and
// form posts are both shut off.
constexpr std::string_view RESULT_POLICY =
    "default-src 'none'; style-src 'self'; form-action 'none'; base-uri 'none'; frame-ancestors 'none'";
// The restore question: no script at all, and its form posts only here.
constexpr std::string_view QUESTION_POLICY =
    "default-src 'none'; style-src 'self'; form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

// The page loads this after the form and before Google's script, so the form can be found, and the
// callback is defined before Google can call it. A key that is not 64 hex digits leaves field k
// empty and removes both Google elements, so no button is drawn; the callback tests k again before
// it posts. The fragment is cleared from the address in either case.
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
  var status = document.getElementById("status");
  status.textContent = status.dataset.incomplete;
})();

// Google calls this with the signed-in account's ID token.
function gloamtideSignedIn(response) {
  var form = document.getElementById("post");
  if (!form.elements.k.value) return;
  form.elements.credential.value = response.credential;
  var status = document.getElementById("status");
  status.textContent = status.dataset.checking;
  form.submit();
}
)";

// Replaces the whole header list, so it must run before any other header is added: sign_in_page
// appends its opener policy afterwards.
void guard(Reply& reply, std::string_view policy, std::string_view referrer) {
    reply.headers = {{"Content-Security-Policy", std::string(policy)},
                     {"X-Content-Type-Options", "nosniff"},
                     {"X-Frame-Options", "DENY"},
                     // The nonce is in this page's address: it must not travel in a Referer.
                     {"Referrer-Policy", std::string(referrer)},
                     {"Cache-Control", "no-store"}};
}

// Makes a page with a single paragraph under the common sign-in title; only the status and the
// text differ from one outcome to another.
Reply plain_page(int status, std::string_view lang, std::string_view text_key) {
    Reply reply{status, std::string(HTML),
                html_page(lang, site_html(lang, "signin_title"), paragraph(lang, text_key))};
    guard(reply, RESULT_POLICY, "no-referrer");
    return reply;
}

// The hidden field that carries the page's language into the post, so that the answer speaks it too.
std::string language_field(std::string_view lang) {
    return "<input type=\"hidden\" name=\"lang\" value=\"" + escape_html(lang) + "\">\n";
}

// Gives 0 to 15, or -1 for any other character; percent_decoded relies on the negative value to
// leave a broken escape alone.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes form encoding: "a%20b+c" becomes "a b c", and "%41" becomes 4 * 16 + 1 = 65, the letter
// A. A percent sign without two hex digits after it is kept as it stands, so "100%" and "%4" come
// through unchanged and decoding cannot fail.
std::string percent_decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 &&
                   hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// The form is split at & and = before anything is decoded, so an encoded %26 or %3D inside a value
// stays part of it. The first field with the name wins and later duplicates are ignored. A name
// without an equals sign gives an empty string, while nullopt means that the field is absent: in
// "a&b=1", a is "" and b is "1".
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

// The missing setup is reported before the nonce is looked at, so a site without Google sign-in
// answers 503 even to a bad link. The nonce is used twice: Google copies data-nonce into the ID
// token it issues, and the form's field n posts the same value beside that token.
Reply sign_in_page(std::string_view query, const SiteInfo& site, std::string_view lang) {
    if (site.google_client_id.empty()) return plain_page(503, lang, "signin_not_set_up");
    std::string nonce = form_value(query, "n").value_or("");
    if (!gt::auth::valid_link_nonce(nonce)) return plain_page(400, lang, "signin_invalid");
    // Escaped once here, because these values go straight into quoted attributes below.
    std::string n = escape_html(nonce), client = escape_html(site.google_client_id),
                locale = escape_html(lang);
    std::string body = paragraph(lang, "signin_intro");
    body += R"(<div id="g_id_onload" data-client_id=")" + client + R"(" data-nonce=")" + n +
            R"(" data-callback="gloamtideSignedIn"
 data-auto_prompt="false" data-itp_support="true"></div>
<div id="g_id_button" class="g_id_signin" data-type="standard" data-size="large" data-text="signin_with" data-locale=")" +
            locale + R"("></div>
)";
    // The script shows these; it has no texts of its own.
    body += "<p id=\"status\" data-incomplete=\"" + site_html(lang, "signin_incomplete") +
            "\" data-checking=\"" + site_html(lang, "signin_checking") + "\"></p>\n";
    body += "<noscript>" + paragraph(lang, "signin_noscript") + "</noscript>\n";
    // The fields k and credential start empty and are filled by the script, so the server never
    // writes the key into this page. The form has no button of its own: it is sent by the script
    // once Google has answered.
    body += R"(<form id="post" method="post" action=")" + std::string(SIGN_IN_POST_PATH) + R"(">
<input type="hidden" name="n" value=")" +
            n + R"(">
<input type="hidden" name="k" value="">
<input type="hidden" name="credential" value="">
)" + language_field(lang) +
            R"(</form>
<script src="/signin.js"></script>
<script src="https://accounts.google.com/gsi/client" async></script>
)";
    Reply reply{200, std::string(HTML), html_page(lang, site_html(lang, "signin_title"), body)};
    // Unlike the other pages, this one works with another site. The policy lets Google's requests
    // carry the site's origin, but not the query that holds the nonce.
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

// The status tells the kind of outcome and the text tells the person what happened, so refused and
// wrong_key share 403 but not their words. The switch has no default, which lets a compiler warn
// when a new result is left out; unavailable leaves the switch for the 503 after it, and so would
// a value outside the enum.
Reply sign_in_result(SignInResult result, std::string_view lang) {
    switch (result) {
    case SignInResult::linked:
        return plain_page(200, lang, "result_linked");
    case SignInResult::restored:
        return plain_page(200, lang, "result_restored");
    case SignInResult::cancelled:
        return plain_page(200, lang, "result_cancelled");
    case SignInResult::refused:
        return plain_page(403, lang, "result_refused");
    case SignInResult::wrong_key:
        return plain_page(403, lang, "result_wrong_key");
    case SignInResult::no_link:
        return plain_page(410, lang, "result_no_link");
    case SignInResult::offline:
        return plain_page(409, lang, "result_offline");
    case SignInResult::not_configured:
        return plain_page(503, lang, "signin_not_set_up");
    case SignInResult::too_many:
        return plain_page(429, lang, "result_too_many");
    case SignInResult::too_large:
        return plain_page(413, lang, "result_not_an_answer");
    case SignInResult::bad_request:
        return plain_page(400, lang, "result_not_an_answer");
    case SignInResult::unavailable:
        break;
    }
    return plain_page(503, lang, "result_unavailable");
}

// Asks whether the account should be moved. The hidden fields repeat the nonce and key and add the
// confirmation as c, whose presence makes post_sign_in read the post as an answer. A browser sends
// only the button that was pressed, so answer is either "cancel" or "move".
Reply restore_question_page(const RestoreQuestion& question) {
    auto hidden = [](std::string_view name, std::string_view value) {
        return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" + escape_html(value) +
               "\">\n";
    };
    // A name may be written in any script: each keeps its own direction inside the sentence.
    auto account = [](std::string_view name) { return "<bdi>" + escape_html(name) + "</bdi>"; };
    // From here on the language is one that site_language returned or the default, and the same
    // value goes into the form for the page that follows.
    std::string_view lang = site_language(question.lang);
    if (lang.empty()) lang = SITE_DEFAULT_LANGUAGE;
    // The names are escaped inside account, because the placeholders take finished markup.
    std::string body =
        "<p>" +
        site_html(lang, "restore_moving",
                  {{"moving", account(question.moving)}, {"staying", account(question.staying)}}) +
        "</p>\n";
    body += paragraph(lang, "restore_warning", "warning") + paragraph(lang, "restore_only_you");
    body += "<form method=\"post\" action=\"" + std::string(SIGN_IN_POST_PATH) + "\">\n";
    body += hidden("n", question.nonce) + hidden("k", question.key) + hidden("c", question.confirmation) +
            language_field(lang);
    // The first button is the one that Enter presses: it moves nothing.
    body += "<button type=\"submit\" name=\"answer\" value=\"cancel\">" + site_html(lang, "restore_cancel") +
            "</button>\n<button type=\"submit\" name=\"answer\" value=\"move\">" +
            site_html(lang, "restore_move") + "</button>\n</form>\n";
    Reply reply{200, std::string(HTML), html_page(lang, site_html(lang, "restore_title"), body)};
    guard(reply, QUESTION_POLICY, "no-referrer");
    return reply;
}

// Either answers through reply before returning or hands the post with a copy of reply to
// site.sign_in, which answers later; no path does both. The tests run from cheap to costly: setup,
// size, then the form's fields.
void post_sign_in(const SiteInfo& site, std::string address, std::string_view content_type,
                  std::string_view body, const SignInReply& reply, std::string_view accept_language) {
    // The language comes first because every refusal below is a page in it. A body over the limit
    // is not searched for its lang field, so such a post is answered by the Accept-Language header
    // alone.
    std::string lang(body.size() > SIGN_IN_BODY_MAX
                         ? page_language({}, accept_language)
                         : page_language(form_value(body, "lang").value_or(""), accept_language));
    // Calling an empty std::function would throw, so this test must stay ahead of the call at the
    // end.
    if (!site.sign_in) return reply(sign_in_result(SignInResult::not_configured, lang));
    if (body.size() > SIGN_IN_BODY_MAX) return reply(sign_in_result(SignInResult::too_large, lang));
    auto refuse = [&] { reply(sign_in_result(SignInResult::bad_request, lang)); };
    // Drops parameters, so "application/x-www-form-urlencoded; charset=utf-8" is compared without
    // its charset.
    std::string_view media = content_type.substr(0, content_type.find(';'));
    auto nonce = form_value(body, "n");
    auto key = form_value(body, "k");
    if (media != "application/x-www-form-urlencoded" || !nonce || !gt::auth::valid_link_nonce(*nonce) ||
        !key || !gt::auth::valid_link_key(*key))
        return refuse();
    // The nonce and key are put in lower case after the check, since the page's script also takes
    // capital hex digits; whatever site.sign_in compares then has one spelling.
    SignInPost post{std::move(address), gt::auth::lower_ascii(*nonce), gt::auth::lower_ascii(*key)};
    post.lang = lang;
    // Field c decides the kind of post, and a credential sent along with it is not read. An answer
    // leaves post.token empty and a Google post leaves post.confirmation empty, so the receiver
    // finds exactly one of them filled.
    if (auto confirmation = form_value(body, "c")) {
        auto answer = form_value(body, "answer");
        // The confirmation has to pass the same test as the link's key. Any answer other than the
        // two button values is refused rather than taken as a cancel.
        if (!gt::auth::valid_link_key(*confirmation) || !answer || (*answer != "move" && *answer != "cancel"))
            return refuse();
        post.confirmation = gt::auth::lower_ascii(*confirmation);
        post.move = *answer == "move";
    } else {
        // A missing credential and an empty one are refused alike, because an empty token would
        // look like an answer to the question.
        auto token = form_value(body, "credential");
        if (!token || token->empty()) return refuse();
        post.token = std::move(*token);
    }
    site.sign_in(std::move(post), reply);
}

} // namespace gt::web
