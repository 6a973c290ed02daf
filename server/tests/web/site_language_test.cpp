// The site in the game's five languages: the tables agree with each other, a page's language comes from the
// game's parameter, then the browser's preferences, then English, and whatever a reader sends stays text.
#include "web/pages.h"
#include "web/routes.h"
#include "web/signin.h"
#include "web/site_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

using namespace gt::web;

namespace {

// The {name} placeholders of a text, each as often as it stands there.
std::multiset<std::string> placeholders(std::string_view text) {
    // A multiset keeps repeats: "{a} or {a}" gives two entries, so a translation that drops one of
    // them differs from the English.
    std::multiset<std::string> found;
    // The search goes on just behind the last opening brace, so it always moves forward and ends.
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        std::size_t close = text.find('}', open);
        // An unclosed brace ends the search without an entry; the texts test compares the brace
        // counts for that case.
        if (close == std::string_view::npos) break;
        found.insert(std::string(text.substr(open + 1, close - open - 1)));
    }
    return found;
}

// An absent header gives an empty string, which fails the comparisons with a language or
// "Accept-Language" below.
std::string header(const Reply& reply, const std::string& name) {
    for (const auto& [key, value] : reply.headers)
        if (key == name) return value;
    return {};
}

bool has(const std::string& body, std::string_view part) {
    return body.find(part) != std::string::npos;
}

// English is the reference: each language must have its exact set of keys, and each text the same
// placeholders and the same number of cells. A new English text therefore fails here until it is
// translated everywhere.
TEST(SiteTexts, EveryLanguageHasEveryKeyWithTheSamePlaceholdersAndCells) {
    const std::vector<std::string_view> english = site_text_keys("en");
    // With an empty table the loops below would check nothing and pass.
    ASSERT_FALSE(english.empty());
    for (std::string_view lang : SITE_LANGUAGES) {
        const std::vector<std::string_view> keys = site_text_keys(lang);
        // A set drops repeats, so a smaller size means that a key is listed twice.
        EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()).size(), keys.size())
            << lang << ": a key twice";
        // Comparing sets finds missing and surplus keys alike, whatever their order.
        EXPECT_EQ(std::set<std::string_view>(keys.begin(), keys.end()),
                  std::set<std::string_view>(english.begin(), english.end()))
            << lang;
        for (std::string_view key : english) {
            std::string_view text = site_text(lang, key), en = site_text("en", key);
            // site_text gives back the key itself when it knows no text for it, so a text equal to
            // its key means a missing entry.
            EXPECT_NE(text, key) << lang << ":" << key;
            EXPECT_FALSE(text.empty()) << lang << ":" << key;
            EXPECT_EQ(placeholders(text), placeholders(en)) << lang << ":" << key;
            // The bars separate the cells of a table row; one too few or too many would shift the
            // columns.
            EXPECT_EQ(std::count(text.begin(), text.end(), '|'), std::count(en.begin(), en.end(), '|'))
                << lang << ":" << key;
            EXPECT_EQ(std::count(text.begin(), text.end(), '{'), std::count(text.begin(), text.end(), '}'))
                << lang << ":" << key;
        }
    }
}

// Checks the order of choice for a page's language and how strictly the q values of the browser's
// header are read. An empty string stands for a parameter or header that was not sent.
TEST(SiteLanguage, TheParameterThenTheBrowsersPreferenceThenEnglish) {
    struct Case {
        const char* parameter;
        const char* accept_language;
        const char* lang;
    };
    // For "fr-FR, de;q=0.7, en;q=0.8" the French entry has the implied q of 1 but is no language
    // of the site, so 0.8 beats 0.7 and English wins. An entry with an unreadable q is dropped as
    // a whole, not treated as 1: in "de;q=abc, tr;q=0.1" the weak Turkish entry wins. Region and
    // script parts are ignored, so "ar-EG" counts as "ar". A star selects no particular language
    // and leaves the default.
    const Case cases[] = {
        {"ar", "", "ar"},
        {"de-DE", "", "de"},
        {"RU", "", "ru"},
        {"en", "ar", "en"},                                // the game's choice beats the browser's
        {"fr", "tr", "tr"},                                // not one of ours: the browser decides
        {"\"><script>", "", "en"},                         // a bad value
        {"arabic", "de", "de"},                            // a name is not a code
        {"", "", "en"},                                    // nothing at all
        {"", "tr-TR,tr;q=0.9,en-US;q=0.8,en;q=0.7", "tr"}, // a browser's usual header
        {"", "fr-FR, de;q=0.7, en;q=0.8", "en"},           // the higher q wins, not the earlier entry
        {"", "de;q=0.5, ru;q=0.5", "de"},                  // on a tie, the earlier entry
        {"", "fr, ar;q=0", "en"},                          // q=0: not this one
        {"", "ar;q=0.001", "ar"},
        {"", "ar;Q=1.000", "ar"},
        {"", "de;q=1.5, ru;q=0.2", "ru"},    // q above 1 is unreadable
        {"", "de;q=0.1234, tr;q=0.1", "tr"}, // four decimals are too many
        {"", "de;q=abc, tr;q=0.1", "tr"},
        {"", "de;q=, tr;q=0.1", "tr"},
        {"", "*", "en"},
        {"", "ja, *;q=0.1", "en"},
        {"", ",,; ;=;q=", "en"},
        {"", "  ru-RU  ;  q=0.3 ", "ru"},
        {"", "zh-Hant-TW, ar-EG;q=0.2", "ar"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(page_language(c.parameter, c.accept_language), c.lang)
            << "lang=" << c.parameter << " Accept-Language: " << c.accept_language;
}

struct SitePages : ::testing::Test {
    gt::core::Metrics metrics;
    SiteInfo site;
};

// Asks for each page in each language twice, once by the parameter and once by the browser's
// header, and checks the language mark, title, links and headers.
TEST_F(SitePages, EveryPageSpeaksTheChosenLanguageAndKeepsItInItsLinks) {
    site.google_client_id = "id.apps.example.test";
    // Maps a target to the key of its title. The sign-in target needs a valid n to get past the
    // 400, and the last one is the page for unknown paths, which must be translated too.
    const std::map<std::string, std::string> titles = {
        {"/privacy.html", "privacy_title"},
        {"/terms.html", "terms_title"},
        {"/rules.html", "rules_title"},
        {"/support.html", "support_title"},
        {"/signin.html?n=0123456789abcdef0123456789abcdef", "signin_title"},
        {"/nowhere.html", "missing_title"}};
    for (std::string_view lang : SITE_LANGUAGES) {
        for (const auto& [target, title] : titles) {
            // The sign-in target has a query already, so the parameter is joined with "&" there
            // and with "?" elsewhere.
            std::string with_lang =
                target + (target.find('?') == std::string::npos ? "?" : "&") + "lang=" + std::string(lang);
            Reply page = serve("GET", with_lang, metrics, site);
            std::string where = with_lang;
            // Arabic is the one right-to-left language here, and the direction must change with
            // it.
            EXPECT_TRUE(has(page.body, "<html lang=\"" + std::string(lang) + "\" dir=\"" +
                                           (lang == "ar" ? "rtl" : "ltr") + "\">"))
                << where;
            EXPECT_TRUE(has(page.body, "<h1>" + site_html(lang, title) + "</h1>")) << where;
            // The link carries the language on, so a reader who came with the parameter keeps it
            // on the next page.
            EXPECT_TRUE(has(page.body, "href=\"/privacy.html?lang=" + std::string(lang) + "\">" +
                                           site_html(lang, "nav_privacy") + "</a>"))
                << where;
            EXPECT_EQ(header(page, "Content-Language"), lang) << where;
            // Without this a shared cache could give one reader's language to another. It is sent
            // even when the parameter made the choice.
            EXPECT_EQ(header(page, "Vary"), "Accept-Language") << where;
            // The browser's preference counts only without the game's parameter.
            Reply by_header =
                serve("GET", target, metrics, site, Caller::player, std::string(lang) + ";q=0.9, xx");
            // "xx" has the implied q of 1 and outranks the wanted language at 0.9, but the site
            // does not have it, so it must be passed over.
            EXPECT_TRUE(has(by_header.body, "<html lang=\"" + std::string(lang) + "\"")) << where;
        }
    }
    Reply plain = serve("GET", "/rules.html", metrics, site);
    EXPECT_TRUE(has(plain.body, "<html lang=\"en\" dir=\"ltr\">"));
    // The parameter decodes to a quote, a bracket and a script tag. It names no language, so the
    // header's German decides and nothing of the value is echoed.
    Reply bad = serve("GET", "/rules.html?lang=%22%3E%3Cscript%3E", metrics, site, Caller::player, "de");
    EXPECT_TRUE(has(bad.body, "<html lang=\"de\" dir=\"ltr\">"));
    EXPECT_FALSE(has(bad.body, "<script"));
}

// Looks for fixed Arabic text in the title, a table head, a table row and the running text, to
// catch a part of the page that was left in English.
TEST_F(SitePages, TheArabicRulesAreArabicFromTitleToTables) {
    Reply page = serve("GET", "/rules.html?lang=ar", metrics, site);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(has(page.body, "<title>كيف تُلعب Gloamtide · Gloamtide</title>"));
    EXPECT_TRUE(has(page.body, "<tr><th>الدور</th><th>الفريق</th><th>في الليل</th></tr>"));
    // The number and its unit are joined by a no-break space, so that they stay on one line; a
    // plain space fails here.
    EXPECT_TRUE(has(page.body, "<tr><td>قصير</td><td>25\u00a0ث</td>"));
    EXPECT_TRUE(has(page.body, "التعادل لا يُخرج أحدًا"));
    // The English rules contain both of these, so finding either would mean an untranslated part.
    EXPECT_FALSE(has(page.body, "a tie sends nobody out"));
    EXPECT_FALSE(has(page.body, "Detective"));
}

TEST_F(SitePages, TheSupportAddressIsEscapedInEveryLanguage) {
    site.support_email = "help@example.org\"><script>";
    for (std::string_view lang : SITE_LANGUAGES) {
        std::string body = serve("GET", "/support.html?lang=" + std::string(lang), metrics, site).body;
        // The link itself must remain markup while the address inside it is escaped. The dir
        // attribute keeps the address left to right in the Arabic page.
        EXPECT_TRUE(has(body, "<a href=\"mailto:help@example.org&quot;&gt;&lt;script&gt;\" dir=\"ltr\">"))
            << lang;
        EXPECT_FALSE(has(body, "<script>")) << lang;
    }
}

// Sets the contract of site_html: the stored text is escaped, the values filled in are not, so a
// caller must escape any value that is not meant as markup.
TEST(SiteHtml, EscapesTheTextButNotTheValuesAndLeavesUnknownPlaceholdersAsText) {
    // English's support line quotes a name with "#": the filled link stays markup, the rest is text.
    std::string html = site_html("en", "support_contact_mail", {{"email", "<a>x</a>"}});
    EXPECT_EQ(html,
              "Write to <a>x</a>. Tell us your name with its number (as in Name#1234) and what happened.");
    // No value was given for {rules}, so it stays in the text as it stands.
    EXPECT_EQ(site_html("en", "missing_text"), "This page is not part of the town. Try the {rules}.");
    EXPECT_EQ(site_html("en", "privacy_sees").find('"'), std::string::npos); // its quotes are escaped
    EXPECT_EQ(site_text("ar", "no_such_key"), "no_such_key");
    // An unknown language falls back to English, while the unknown key above comes back as itself.
    EXPECT_EQ(site_text("xx", "nav_rules"), "Rules");
}

// Follows the language from the sign-in page through the hidden form field into the post, then to
// the handler and the page that answers.
TEST(SignInInLanguages, TheGooglePageCarriesItsLanguageIntoThePostAndTheAnswer) {
    SiteInfo site;
    site.google_client_id = "id.apps.example.test";
    const std::string nonce = "0123456789abcdef0123456789abcdef";
    Reply page = sign_in_page("n=" + nonce, site, "ar");
    EXPECT_TRUE(has(page.body, "data-locale=\"ar\""));
    EXPECT_TRUE(has(page.body, "<input type=\"hidden\" name=\"lang\" value=\"ar\">"));
    // The script's messages are placed in data attributes in the page's language, and the script
    // reads them from there.
    EXPECT_TRUE(has(page.body, "data-incomplete=\"" + site_html("ar", "signin_incomplete") + "\""));
    EXPECT_TRUE(has(page.body, "data-checking=\"" + site_html("ar", "signin_checking") + "\""));
    // The script has no words of its own: it shows the page's.
    EXPECT_FALSE(has(sign_in_script().body, "Checking"));
    EXPECT_TRUE(has(sign_in_script().body, "status.dataset.incomplete"));

    std::optional<SignInPost> handed;
    // The handler answers in the language it was handed, so the reply's text also shows that
    // post.lang arrived.
    site.sign_in = [&](SignInPost post, SignInReply reply) {
        handed = post;
        reply(sign_in_result(SignInResult::linked, post.lang));
    };
    const std::string form = "application/x-www-form-urlencoded";
    const std::string nk = "n=" + nonce + "&k=" + std::string(64, 'a');
    struct Case {
        std::string body;
        std::string accept_language;
        std::string lang;
    };
    // The form's lang comes first, then the browser's header, then English. In the third row lang
    // decodes to a tag and not to a language, so "de" from the header decides. The last row shows
    // that an answer to the restore question carries its language in the same way.
    const Case cases[] = {
        {nk + "&credential=a.b.c&lang=ar", "", "ar"},
        {nk + "&credential=a.b.c&lang=ru", "de", "ru"},
        {nk + "&credential=a.b.c&lang=%3Cb%3E", "de", "de"},
        {nk + "&credential=a.b.c", "", "en"},
        {nk + "&c=" + std::string(64, 'c') + "&answer=cancel&lang=tr", "", "tr"},
    };
    for (const Case& c : cases) {
        // Cleared so that a post which is not handed on cannot pass with the previous row's
        // language.
        handed.reset();
        std::optional<Reply> answer;
        post_sign_in(
            site, "10.0.0.1", form, c.body, [&](Reply r) { answer = r; }, c.accept_language);
        ASSERT_TRUE(handed && answer) << c.body;
        EXPECT_EQ(handed->lang, c.lang) << c.body;
        EXPECT_TRUE(has(answer->body, site_html(c.lang, "result_linked"))) << c.body;
    }
    // A post turned away at once answers in the page's language too.
    std::optional<Reply> refused;
    // The nonce is too short, so the handler never sees this post; the language must still be read
    // from the form for the refusal page.
    post_sign_in(site, "10.0.0.1", form, "n=short&lang=de", [&](Reply r) { refused = r; });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_TRUE(has(refused->body, site_html("de", "result_not_an_answer")));
    EXPECT_TRUE(has(refused->body, "<html lang=\"de\""));
}

// One name is in Latin and one in Arabic letters, on a right-to-left page. Each must stand in its
// own bdi element, or the digits and "#" of one could be shown next to the other.
TEST(SignInInLanguages, TheRestoreQuestionAsksInThePostersLanguageAndKeepsNamesApart) {
    RestoreQuestion question{
        std::string(32, 'a'), std::string(64, 'b'), std::string(64, 'c'), "Nour#12", "سارة#7", "ar"};
    Reply page = restore_question_page(question);
    EXPECT_TRUE(has(page.body, "<html lang=\"ar\" dir=\"rtl\">"));
    EXPECT_TRUE(has(page.body, "سيُنقل حساب اللعبة <bdi>Nour#12</bdi> إلى الجهاز"));
    EXPECT_TRUE(has(page.body, "<bdi>سارة#7</bdi>"));
    // The form passes the language on, so the page after the answer speaks it too.
    EXPECT_TRUE(has(page.body, "<input type=\"hidden\" name=\"lang\" value=\"ar\">"));
    EXPECT_TRUE(has(page.body, "value=\"move\">" + site_html("ar", "restore_move") + "</button>"));
    // The language in the question is checked like any other input: an unknown value gives the
    // English page and is not written into the markup.
    question.lang = "\"><i>";
    Reply unknown = restore_question_page(question);
    EXPECT_TRUE(has(unknown.body, "<html lang=\"en\" dir=\"ltr\">"));
    EXPECT_FALSE(has(unknown.body, "<i>"));
}

} // namespace
