/*
 * Turns a request line into a complete Reply and checks bearer tokens. serve splits the target,
 * settles the language, picks one branch by method and path, and then adds the language headers to
 * pages and empties the body for HEAD. The page texts come from the page functions, and the
 * sign-in page brings its own headers along. bearer_matches shares nothing with serve.
 */
#include "web/routes.h"

#include "web/pages.h"
#include "web/signin.h"
#include "web/site_text.h"

namespace gt::web {
namespace {

constexpr std::string_view HTML = "text/html; charset=utf-8";

} // namespace

Reply serve(std::string_view method, std::string_view target, const gt::core::Metrics& metrics,
            const SiteInfo& site, Caller caller, std::string_view accept_language) {
    // The path ends at the first ? or #. For "/rules.html?lang=ar#x" the path is "/rules.html" and
    // the query becomes "lang=ar": first the fragment is cut off, then the leading question mark.
    std::string_view path = target.substr(0, target.find_first_of("?#"));
    std::string_view query = target.substr(path.size());
    query = query.substr(0, query.find('#'));
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    bool head = method == "HEAD";
    // Held as a string of its own, since the decoded parameter it is chosen from lives only until
    // the end of this statement.
    std::string lang(page_language(form_value(query, "lang").value_or(""), accept_language));
    Reply reply;
    bool page = true;
    if (method != "GET" && !head) {
        reply = {405, "text/plain; charset=utf-8", "method not allowed\n", true};
        page = false;
    } else if (path == "/healthz") {
        reply = {200, "text/plain; charset=utf-8", "ok\n"};
        page = false;
    } else if (path == "/metrics" && caller == Caller::operator_) {
        reply = {200, "text/plain; version=0.0.4; charset=utf-8", metrics.prometheus()};
        page = false;
    } else if (path == "/privacy.html") {
        reply = {200, std::string(HTML), privacy_page(lang)};
    } else if (path == "/terms.html") {
        reply = {200, std::string(HTML), terms_page(lang)};
    } else if (path == "/rules.html") {
        reply = {200, std::string(HTML), rules_page(lang)};
    } else if (path == "/support.html") {
        reply = {200, std::string(HTML), support_page(lang, site)};
    } else if (path == "/signin.html") {
        reply = sign_in_page(query, site, lang);
    } else if (path == "/signin.js") {
        reply = sign_in_script();
        page = false;
    } else if (path == "/site.css") {
        reply = {200, "text/css; charset=utf-8", site_css()};
        page = false;
    } else {
        reply = {404, std::string(HTML), not_found_page(lang)};
    }
    // This has to follow the branches: each assigns a whole Reply, which would wipe out headers
    // added earlier. The headers that sign_in_page set are kept, as these are appended.
    if (page) {
        // The same address answers in the reader's language: caches must keep the answers apart.
        reply.headers.emplace_back("Content-Language", lang);
        reply.headers.emplace_back("Vary", "Accept-Language");
    }
    // HEAD goes through the same branch as GET and loses only the body, so status, type and
    // headers agree.
    if (head) reply.body.clear();
    return reply;
}

bool bearer_matches(std::string_view authorization, std::string_view token) {
    constexpr std::string_view SCHEME = "bearer ";
    // Without the first test, "Bearer " with nothing after it would match a token that is not
    // configured. The second keeps the loop below inside authorization.
    if (token.empty() || authorization.size() < SCHEME.size()) return false;
    // The scheme's name is case-insensitive; the token after it is not.
    for (std::size_t i = 0; i < SCHEME.size(); ++i) {
        char c = authorization[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != SCHEME[i]) return false;
    }
    std::string_view given = authorization.substr(SCHEME.size());
    // Every byte is looked at whatever the first difference, so that timing tells nothing of the token.
    unsigned char difference = given.size() == token.size() ? 0 : 1;
    // The loop's length depends on token alone: missing bytes count as zero and surplus ones are
    // not read. A wrong length has already set difference to 1, and |= cannot clear it, so "abcd"
    // fails against "abc" although the first three bytes agree.
    for (std::size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(token[i] ^ (i < given.size() ? given[i] : 0));
    return difference == 0;
}

} // namespace gt::web
