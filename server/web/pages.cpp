/*
 * Builds the site's HTML pages and their stylesheet as strings. A page function joins the pieces
 * made by heading, paragraph, list and table, which look up text keys through site_html, and hands
 * them to html_page, which adds the head, the title and the links at the foot. Values are escaped
 * where they enter the markup, so finished pieces are joined as they are and must not be escaped
 * again. No state is kept between calls: a page follows from its language, the site's texts and,
 * for support, the site's settings.
 */
#include "web/pages.h"

#include "web/routes.h"
#include "web/site_text.h"

namespace gt::web {
namespace {

// One sheet serves both directions: text-align:start and margin-inline-end follow the page's dir
// attribute and need no right-to-left copy. The rtl rule for h1 drops the letter spacing, since
// gaps would pull the joined letters of Arabic apart.
constexpr std::string_view STYLE =
    R"(body{margin:0;background:#14100c;color:#eadfc8;font:17px/1.6 Georgia,"Noto Serif","Noto Naskh Arabic","Noto Sans Arabic",serif}
main{max-width:40em;margin:0 auto;padding:2em 1.2em 4em}
h1{color:#d4a531;font-weight:normal;letter-spacing:.04em;border-bottom:1px solid #4a3a24;padding-bottom:.3em}
h2{color:#c9b996;font-weight:normal;margin-top:1.6em}
a{color:#e2ac78}
nav{font-size:.9em;margin-top:3em;color:#8a7a62}
table{border-collapse:collapse}td,th{border:1px solid #4a3a24;padding:.25em .6em;text-align:start}
.warning{color:#f0a08a;font-weight:bold}
[dir=rtl] h1{letter-spacing:0}
[dir=rtl] body{font-size:18px}
button{font:inherit;color:#eadfc8;background:#2a2118;border:1px solid #6a5434;border-radius:6px;
padding:.5em 1.2em;margin:.5em 0;margin-inline-end:.8em;cursor:pointer}
)";

} // namespace

// The input is read once and the output is not read again, so the ampersand of a new entity stays
// as written. Escaping a text twice does spoil it: & becomes &amp; and then &amp;amp;. Both kinds
// of quote are replaced, so a value can stand in an attribute quoted either way. The bytes of
// UTF-8 sequences match no case and pass unchanged.
std::string escape_html(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Only lang is escaped here; title and body go in untouched. The title is written twice, in the
// head and in the h1, so it should be text without tags: a browser shows tags inside a title
// element as plain characters.
std::string html_page(std::string_view lang, std::string_view title, std::string_view body) {
    std::string out = "<!doctype html>\n<html lang=\"" + escape_html(lang) + "\" dir=\"" +
                      (right_to_left(lang) ? "rtl" : "ltr") + R"(">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>)";
    out += title;
    out += R"( · Gloamtide</title>
<link rel="stylesheet" href="/site.css">
</head>
<body><main>
<h1>)";
    out += title;
    out += "</h1>\n";
    out += body;
    out += "\n<nav>";
    // Paths with the keys of their link texts, in the order shown. With lang "ar" the first link
    // leads to /rules.html?lang=ar, so the reader keeps the language from page to page.
    constexpr std::pair<std::string_view, std::string_view> NAV[] = {{"/rules.html", "nav_rules"},
                                                                     {"/privacy.html", "nav_privacy"},
                                                                     {"/terms.html", "nav_terms"},
                                                                     {"/support.html", "nav_support"}};
    for (std::size_t i = 0; i < std::size(NAV); ++i) {
        if (i > 0) out += " · ";
        out += "<a href=\"" + escape_html(page_link(NAV[i].first, lang)) + "\">" +
               site_html(lang, NAV[i].second) + "</a>";
    }
    out += "</nav>\n</main></body>\n</html>\n";
    return out;
}

// The path must not have a query yet, and lang goes in as it is, so it has to be a plain language
// code. The result is an address and not HTML: the callers here escape it before it enters an
// href.
std::string page_link(std::string_view path, std::string_view lang) {
    return std::string(path) + "?lang=" + std::string(lang);
}

std::string site_css() {
    return std::string(STYLE);
}

std::string heading(std::string_view lang, std::string_view key) {
    return "<h2>" + site_html(lang, key) + "</h2>\n";
}

std::string paragraph(std::string_view lang, std::string_view key, std::string_view css_class) {
    std::string open = css_class.empty() ? "<p>" : "<p class=\"" + escape_html(css_class) + "\">";
    return open + site_html(lang, key) + "</p>\n";
}

// The items come in the order of the keys. The flag picks the opening and the closing tag
// separately, so both choices must be changed together.
std::string list(std::string_view lang, std::initializer_list<std::string_view> keys, bool ordered) {
    std::string out = ordered ? "<ol>\n" : "<ul>\n";
    for (std::string_view key : keys)
        out += "<li>" + site_html(lang, key) + "</li>\n";
    return out + (ordered ? "</ol>\n" : "</ul>\n");
}

namespace {

// Makes one table row, with cell as the name of the tag, "th" or "td". The text is cut at each
// bar: "a|b|c" gives three cells, "a||b" gives an empty one in the middle, and a text without a
// bar gives a single cell.
std::string row(std::string_view lang, std::string_view key, std::string_view cell) {
    // Escaping leaves "|" alone, so the cells can be cut from the escaped text.
    std::string text = site_html(lang, key), out = "<tr>";
    // A view into text, which must stay alive and unchanged until the loop ends.
    std::string_view rest = text;
    while (true) {
        std::size_t bar = rest.find('|');
        // At the last cell bar is npos and substr takes all that is left, so that cell needs no
        // case of its own. The loop may end only after writing it.
        out +=
            "<" + std::string(cell) + ">" + std::string(rest.substr(0, bar)) + "</" + std::string(cell) + ">";
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
    }
    return out + "</tr>\n";
}

} // namespace

// Head and rows are cut independently and their cells are not counted against each other, so in
// each language these texts need the same number of bars to line up.
std::string table(std::string_view lang, std::string_view head,
                  std::initializer_list<std::string_view> rows) {
    std::string out = "<table>\n" + row(lang, head, "th");
    for (std::string_view key : rows)
        out += row(lang, key, "td");
    return out + "</table>\n";
}

// The body is built from top to bottom, so the order of the calls is the order on the page. The
// title comes straight from site_html and not from heading, because html_page puts it into an h1
// itself.
std::string privacy_page(std::string_view lang) {
    std::string body = paragraph(lang, "privacy_intro");
    body += heading(lang, "privacy_keeps_h");
    body += list(lang, {"privacy_keeps_account", "privacy_keeps_profile", "privacy_keeps_friends",
                        "privacy_keeps_progress", "privacy_keeps_made"});
    body += heading(lang, "privacy_skips_h");
    body += list(lang, {"privacy_skips_talk", "privacy_skips_roles", "privacy_skips_device"});
    body += heading(lang, "privacy_sees_h") + paragraph(lang, "privacy_sees");
    body += heading(lang, "privacy_delete_h") + paragraph(lang, "privacy_delete");
    return html_page(lang, site_html(lang, "privacy_title"), body);
}

std::string terms_page(std::string_view lang) {
    std::string body = paragraph(lang, "terms_intro");
    body += heading(lang, "terms_fair_h");
    body += list(lang, {"terms_fair_role", "terms_fair_share", "terms_fair_server"});
    body += heading(lang, "terms_respect_h");
    body += list(lang, {"terms_respect_no", "terms_respect_ban"});
    body += heading(lang, "terms_account_h") + paragraph(lang, "terms_account");
    body += heading(lang, "terms_service_h") + paragraph(lang, "terms_service");
    return html_page(lang, site_html(lang, "terms_title"), body);
}

std::string rules_page(std::string_view lang) {
    std::string body = paragraph(lang, "rules_intro");
    body += heading(lang, "rules_roles_h");
    body += table(lang, "rules_roles_head",
                  {"rules_role_mafia", "rules_role_detective", "rules_role_doctor", "rules_role_citizen"});
    body += paragraph(lang, "rules_roles_count");
    body += heading(lang, "rules_round_h");
    // The steps of a round follow one another, hence the numbered list.
    body +=
        list(lang, {"rules_round_night", "rules_round_day", "rules_round_vote", "rules_round_result"}, true);
    body += heading(lang, "rules_win_h") + paragraph(lang, "rules_win");
    body += heading(lang, "rules_talk_h") + paragraph(lang, "rules_talk");
    body += heading(lang, "rules_time_h");
    body += table(lang, "rules_time_head", {"rules_time_short", "rules_time_medium", "rules_time_long"});
    body += paragraph(lang, "rules_time_more");
    body += heading(lang, "rules_bots_h") + paragraph(lang, "rules_bots");
    return html_page(lang, site_html(lang, "rules_title"), body);
}

std::string support_page(std::string_view lang, const SiteInfo& site) {
    std::string body;
    // Each pair is a heading key and the key of its paragraph. The first one names its type, which
    // lets the plain braces after it be read as the same type.
    for (auto [h, p] : {std::pair{"support_connect_h", "support_connect"},
                        {"support_progress_h", "support_progress"},
                        {"support_report_h", "support_report"},
                        {"support_delete_h", "support_delete"}})
        body += heading(lang, h) + paragraph(lang, p);
    body += heading(lang, "support_contact_h");
    if (site.support_email.empty()) {
        body += paragraph(lang, "support_contact_none");
    } else {
        // Escaped once and used twice, in the link's target and as its visible text. The finished
        // link fills the email placeholder as markup, and its dir keeps the address running left
        // to right inside an Arabic sentence.
        std::string address = escape_html(site.support_email);
        body += "<p>" +
                site_html(lang, "support_contact_mail",
                          {{"email", "<a href=\"mailto:" + address + "\" dir=\"ltr\">" + address + "</a>"}}) +
                "</p>\n";
    }
    return html_page(lang, site_html(lang, "support_title"), body);
}

std::string not_found_page(std::string_view lang) {
    // The link is complete before it fills the rules placeholder, so each translation can put it
    // where its own sentence needs it.
    std::string link = "<a href=\"" + escape_html(page_link("/rules.html", lang)) + "\">" +
                       site_html(lang, "missing_rules_link") + "</a>";
    return html_page(lang, site_html(lang, "missing_title"),
                     "<p>" + site_html(lang, "missing_text", {{"rules", link}}) + "</p>\n");
}

} // namespace gt::web
