// What a browser can send to the Google sign-in: the input is read as a POST /signin body (the form reader
// and the post's checks), as the page's query, as an ID token (the token reader, then the claim checks on
// its payload as if its signature were good), as a token payload itself, and as Base64url. Besides not
// crashing: a post is answered exactly once, and what it hands on is well formed; the pages never carry
// markup from the input; a Base64url text that decodes is the one spelling of its bytes.

#include "auth/id_token.h"
#include "core/base64.h"
#include "web/pages.h"
#include "web/signin.h"
#include "web/site_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace gt::web;

constexpr std::int64_t NOW_S = 1'700'000'000;
const gt::auth::TokenRules RULES{"client.apps.example.test", {"https://accounts.example.test"}, 60};

void require(bool condition) {
    if (!condition) std::abort();
}

bool lower_hex(std::string_view text, std::size_t digits) {
    return text.size() == digits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void post(std::string_view body) {
    std::optional<SignInPost> handed;
    SiteInfo site;
    site.sign_in = [&](SignInPost post, SignInReply reply) {
        handed = std::move(post);
        reply({200, "text/plain", "", false});
    };
    int answers = 0;
    post_sign_in(site, "203.0.113.7", "application/x-www-form-urlencoded", body, [&](Reply) { ++answers; });
    require(answers == 1);
    if (!handed) return;
    require(lower_hex(handed->nonce, 32) && lower_hex(handed->key, 64));
    // Either Google's token or an answer to the restore question, never both.
    bool answer = !handed->confirmation.empty();
    require(answer ? lower_hex(handed->confirmation, 64) && handed->token.empty() : !handed->token.empty());
    require(answer || !handed->move);
}

void pages(std::string_view input) {
    SiteInfo site;
    site.google_client_id = "client.apps.example.test";
    // Whatever the address and the header say, a page speaks one of the site's languages.
    std::string_view lang = page_language(input, input);
    require(std::find(SITE_LANGUAGES.begin(), SITE_LANGUAGES.end(), lang) != SITE_LANGUAGES.end());
    Reply page = sign_in_page(input, site, lang);
    require(page.body.find("<script>") == std::string::npos); // only the page's own script files
    // Player names and the posted language reach the restore question: however they are spelled, they add no
    // markup.
    Reply named = restore_question_page(
        {"", "", "", std::string(input), std::string(input), std::string(input.substr(0, 8))});
    Reply unnamed = restore_question_page({});
    require(std::count(named.body.begin(), named.body.end(), '<') ==
            std::count(unnamed.body.begin(), unnamed.body.end(), '<'));
}

void token(std::string_view text) {
    auto parsed = gt::auth::parse_token(text);
    if (!parsed) return;
    require(!parsed->key_id.empty() && !parsed->signature.empty() && text.size() <= gt::auth::ID_TOKEN_MAX);
    gt::auth::TokenCheck check = gt::auth::check_claims(parsed->payload_json, RULES, "nonce-1", NOW_S);
    require(check.fault != gt::auth::TokenFault::none || !check.claims.subject.empty());
}

// The URL-safe alphabet's text of `bytes`, without padding.
std::string url_text(std::string_view bytes) {
    std::string text = gt::base64::encode(bytes);
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    std::replace(text.begin(), text.end(), '+', '-');
    std::replace(text.begin(), text.end(), '/', '_');
    return text;
}

void base64(std::string_view text) {
    if (auto bytes = gt::base64::decode(text, gt::base64::Alphabet::url)) require(url_text(*bytes) == text);
    if (auto bytes = gt::base64::decode(text, gt::base64::Alphabet::standard))
        require(bytes->size() <= text.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    post(input);
    pages(input);
    token(input);
    if (auto credential = form_value(input, "credential")) token(*credential);
    gt::auth::check_claims(input, RULES, "nonce-1", NOW_S);
    base64(input);
    return 0;
}
