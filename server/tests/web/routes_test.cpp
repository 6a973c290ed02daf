/*
 * Calls the web routing and sign-in functions directly, without a network connection, and checks
 * the replies they give. Page requests go through serve() with the fixture's metrics and site
 * settings, which a test changes before the call. Sign-in posts go through post_sign_in(), which
 * hands a well-formed post to site.sign_in and passes the reply to a callback. The tests pin down
 * statuses, escaping, security headers and the exact limits on form fields, so a change of wording
 * or of a limit in the pages shows up here.
 */
#include "web/routes.h"
#include "web/signin.h"

#include <gtest/gtest.h>

using namespace gt::web;

namespace {

// Googletest builds a new fixture for each test, so counters start afresh and a changed site
// setting does not leak into the next test.
struct RoutesTest : ::testing::Test {
    gt::core::Metrics metrics;
    SiteInfo site;
};

TEST_F(RoutesTest, PagesAreServedAsHtml) {
    struct Case {
        const char* path;
        const char* must_contain;
    };
    // Each phrase is particular to its page, so a mixed-up route fails even though the status is
    // 200. The last row shows that a query does not disturb the path match.
    const Case cases[] = {
        {"/privacy.html", "never recorded"},       {"/terms.html", "Fair play"},
        {"/rules.html", "a tie sends nobody out"}, {"/support.html", "Deleting my account"},
        {"/rules.html?lang=en", "Detective"},
    };
    for (const Case& c : cases) {
        Reply reply = serve("GET", c.path, metrics, site);
        EXPECT_EQ(reply.status, 200) << c.path;
        // A find that may match only at position 0 is a prefix test, so a charset may follow the
        // type.
        EXPECT_EQ(reply.content_type.rfind("text/html", 0), 0u) << c.path;
        EXPECT_NE(reply.body.find(c.must_contain), std::string::npos) << c.path;
    }
}

TEST_F(RoutesTest, HealthAndMetrics) {
    EXPECT_EQ(serve("GET", "/healthz", metrics, site).body, "ok\n");
    metrics.connections = 3;
    metrics.voice_out += 7;
    // One known and one unknown error code: the second must be counted under "other", so that
    // arbitrary codes cannot add new label values to the metrics.
    metrics.count_error("room_full");
    metrics.count_error("no_such_code");
    // Without a Caller argument the request counts as a player's, and the reply is the same 404 as
    // for a path that does not exist.
    EXPECT_EQ(serve("GET", "/metrics", metrics, site).status, 404); // not for players
    Reply reply = serve("GET", "/metrics", metrics, site, Caller::operator_);
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("gloamtide_connections 3\n"), std::string::npos);
    EXPECT_NE(reply.body.find("gloamtide_voice_frames_out_total 7\n"), std::string::npos);
    EXPECT_NE(reply.body.find("gloamtide_errors_total{code=\"room_full\"} 1\n"), std::string::npos);
    EXPECT_NE(reply.body.find("gloamtide_errors_total{code=\"other\"} 1\n"), std::string::npos);
    // The rooms gauge is announced although this test never sets it.
    EXPECT_NE(reply.body.find("# TYPE gloamtide_rooms gauge"), std::string::npos);
}

TEST(BearerToken, OnlyTheExactTokenMatches) {
    const std::string token = "c0ffee-operator-token";
    struct Case {
        std::string header;
        bool matches;
    };
    // Exactly one space must stand between scheme and token, and the token must match in full: a
    // prefix, an added letter or another case is refused.
    const Case cases[] = {
        {"Bearer " + token, true}, {"Bearer " + token + "x", false}, {"Bearer c0ffee", false},
        {"bearer " + token, true}, // the scheme's name is case-insensitive, the token is not
        {"BEARER " + token, true}, {"bEaReR " + token, true},        {"Bearer C0FFEE-OPERATOR-TOKEN", false},
        {"Bearer" + token, false}, {"Bearerx " + token, false},      {token, false},
        {"Basic " + token, false}, {"Bearer  " + token, false},      {"", false},
        {"Bearer ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bearer_matches(c.header, token), c.matches) << c.header;
    // Here the rest of the header equals the empty token, so a plain comparison would let the
    // caller in.
    EXPECT_FALSE(bearer_matches("Bearer ", "")); // no token configured: nobody gets in
}

TEST_F(RoutesTest, UnknownPathsAndMethods) {
    EXPECT_EQ(serve("GET", "/../etc/passwd", metrics, site).status, 404);
    EXPECT_EQ(serve("GET", "/", metrics, site).status, 404);
    Reply post = serve("POST", "/rules.html", metrics, site);
    // A known page with a wrong method is 405 with an Allow header, not 404.
    EXPECT_EQ(post.status, 405);
    EXPECT_TRUE(post.allow_header);
    // HEAD gives the status GET would give, with the body left out.
    Reply head = serve("HEAD", "/rules.html", metrics, site);
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
}

TEST_F(RoutesTest, SupportAddressIsEscaped) {
    // The quote would close the attribute and the bracket would end the tag, if they reached the
    // page unescaped.
    site.support_email = "help@example.org\"><script>";
    std::string body = serve("GET", "/support.html", metrics, site).body;
    EXPECT_NE(body.find("help@example.org&quot;&gt;&lt;script&gt;"), std::string::npos);
    EXPECT_EQ(body.find("<script>"), std::string::npos);
}

// The value of the first header with exactly this name, or an empty string when there is none. A
// check that something is absent from the value would therefore pass on a missing header, so the
// tests pair it with one that needs a real value.
std::string header(const Reply& reply, const std::string& name) {
    for (const auto& [key, value] : reply.headers)
        if (key == name) return value;
    return {};
}

TEST_F(RoutesTest, SignInPageEscapesWhatItEchoesAndLocksItselfDown) {
    site.google_client_id = "123-abc.apps.googleusercontent.com";
    // 32 hex digits in mixed case; the page must echo them unchanged.
    const std::string nonce = "0123456789abcdef0123456789ABCDEF";
    // The unrelated x comes first, to show that n is found anywhere in the query.
    Reply page = serve("GET", "/signin.html?x=1&n=" + nonce, metrics, site);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("data-client_id=\"123-abc.apps.googleusercontent.com\""), std::string::npos);
    EXPECT_NE(page.body.find("data-nonce=\"" + nonce + "\""), std::string::npos);
    EXPECT_NE(page.body.find("<input type=\"hidden\" name=\"n\" value=\"" + nonce + "\">"),
              std::string::npos);
    // The key is for the script to fill in from the address fragment, which never reaches the server.
    EXPECT_NE(page.body.find("<input type=\"hidden\" name=\"k\" value=\"\">"), std::string::npos);
    std::string policy = header(page, "Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(policy.find("script-src 'self' https://accounts.google.com/gsi/client;"), std::string::npos);
    // Rules out both 'unsafe-inline' and 'unsafe-eval'.
    EXPECT_EQ(policy.find("unsafe"), std::string::npos);
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos);
    EXPECT_EQ(header(page, "Referrer-Policy"), "strict-origin-when-cross-origin");
    EXPECT_EQ(header(page, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(page.body.find("<script>"), std::string::npos); // no inline script

    // Whatever the query holds never reaches the page as markup.
    for (const char* query : {"n=%3Cscript%3Ealert(1)%3C/script%3E", "n=\"><img src=x onerror=alert(1)>",
                              "n=0123456789abcdef0123456789abcde%22", "", "n="}) {
        // The queries cover encoded markup, raw markup, a missing n and an empty one. The third
        // has 31 hex digits and an encoded quote: 32 characters once decoded, so the length alone
        // must not be enough.
        Reply bad = serve("GET", std::string("/signin.html?") + query, metrics, site);
        EXPECT_EQ(bad.status, 400) << query;
        EXPECT_EQ(bad.body.find("alert"), std::string::npos) << query;
        EXPECT_EQ(bad.body.find("<img"), std::string::npos) << query;
        // The refusal page needs the strict policy as much as the real one.
        EXPECT_NE(header(bad, "Content-Security-Policy").find("default-src 'none'"), std::string::npos);
    }
    // The client id is configuration, but escaped all the same.
    site.google_client_id = "id\"><script>x</script>";
    EXPECT_EQ(serve("GET", "/signin.html?n=" + nonce, metrics, site).body.find("<script>x"),
              std::string::npos);

    Reply script = serve("GET", "/signin.js", metrics, site);
    EXPECT_EQ(script.content_type.rfind("text/javascript", 0), 0u);
    EXPECT_NE(script.body.find("function gloamtideSignedIn"), std::string::npos);
    EXPECT_NE(script.body.find("location.hash"), std::string::npos);
    // Rewriting the address from path and search alone drops the fragment, and with it the key,
    // from the address bar and the history entry.
    EXPECT_NE(script.body.find("history.replaceState(null, \"\", location.pathname + location.search)"),
              std::string::npos);
    EXPECT_EQ(serve("GET", "/site.css", metrics, site).content_type.rfind("text/css", 0), 0u);
}

// An unconfigured site must say so on both ways in: the page and the form post.
TEST_F(RoutesTest, SignInWithoutAClientIdSaysItIsNotSetUp) {
    Reply page = serve("GET", "/signin.html?n=0123456789abcdef0123456789abcdef", metrics, site);
    EXPECT_EQ(page.status, 503);
    EXPECT_NE(page.body.find("Google sign-in is not set up on this server."), std::string::npos);
    std::optional<Reply> answer;
    // The form has no k, which a site with a sign-in handler answers with 400 in the next test.
    // The 503 here shows that the setup is checked before the fields.
    post_sign_in(site, "127.0.0.1", "application/x-www-form-urlencoded",
                 "n=0123456789abcdef0123456789abcdef&credential=a.b.c", [&](Reply r) { answer = r; });
    // The callback must have run before post_sign_in returned.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
}

// Sends good and bad forms through post_sign_in with a handler that records what it gets. A form
// is handed on with either a credential or a confirmation with its answer; n and k are needed both
// times.
TEST_F(RoutesTest, SignInPostsAreReadOrTurnedAway) {
    std::optional<SignInPost> handed;
    // The handler replies at once, so the 200 checked below can only come from a post that was
    // handed on.
    site.sign_in = [&](SignInPost post, SignInReply reply) {
        handed = post;
        reply({200, "text/plain", "ok", false});
    };
    const std::string nonce = "0123456789ABCDEF0123456789abcdef";
    // 64 hex digits, upper and lower case mixed, to test the lower-casing at the end.
    const std::string key = "89abcdef01234567"
                            "89ABCDEF01234567"
                            "0123456789abcdef"
                            "0123456789abcdef";
    const std::string confirmation(64, 'c');
    const std::string form = "application/x-www-form-urlencoded";
    struct Case {
        std::string content_type;
        std::string body;
        int status; // 0: handed on
    };
    const std::string nk = "n=" + nonce + "&k=" + key;
    // The key rows try 0, 63 and 65 digits, then 64 characters ending in "g", so length and
    // alphabet are each tested alone. The 413 row has a credential as long as the whole body may
    // be, so the fields before it push it over. In the row with an empty c, the valid credential
    // must not rescue the post: once c is present, the form is read as an answer.
    const Case cases[] = {
        {form, nk + "&credential=eyJ.a-b_c.d%2Be", 0},
        {form + "; charset=UTF-8", "credential=x.y.z&k=" + key + "&n=" + nonce, 0},
        {"text/plain", nk + "&credential=x", 400},
        {form, nk, 400},
        {form, nk + "&credential=", 400},
        {form, "n=short&k=" + key + "&credential=x", 400},
        {form, "n=" + nonce + "&credential=x", 400},                          // no key
        {form, "n=" + nonce + "&k=&credential=x", 400},                       // an empty one
        {form, "n=" + nonce + "&k=" + key.substr(1) + "&credential=x", 400},  // short
        {form, "n=" + nonce + "&k=" + key + "0&credential=x", 400},           // long
        {form, "n=" + nonce + "&k=" + key.substr(1) + "g&credential=x", 400}, // not hex
        {form, nk + "&credential=" + std::string(SIGN_IN_BODY_MAX, 'a'), 413},
        // Answers to the restore question.
        {form, nk + "&c=" + confirmation + "&answer=move", 0},
        {form, nk + "&c=" + confirmation + "&answer=cancel", 0},
        {form, nk + "&c=" + confirmation + "&answer=maybe", 400},
        {form, nk + "&c=" + confirmation, 400},
        {form, nk + "&c=" + confirmation.substr(1) + "&answer=move", 400},
        {form, nk + "&c=&answer=move&credential=x.y.z", 400},
        {form, "n=" + nonce + "&c=" + confirmation + "&answer=move", 400},
    };
    for (const Case& c : cases) {
        // Cleared each round, or an earlier post would pass for this one.
        handed.reset();
        std::optional<Reply> answer;
        post_sign_in(site, "10.0.0.1", c.content_type, c.body, [&](Reply r) { answer = r; });
        // The body is cut to 90 characters to keep the oversized row out of the failure message.
        ASSERT_TRUE(answer) << c.body.substr(0, 90);
        EXPECT_EQ(handed.has_value(), c.status == 0) << c.body.substr(0, 90);
        EXPECT_EQ(answer->status, c.status == 0 ? 200 : c.status) << c.body.substr(0, 90);
    }
    // The last row of the table was refused and left handed empty, so a good form is posted once
    // more to look at its fields.
    post_sign_in(site, "10.0.0.1", form, nk + "&credential=eyJ.a-b_c.d%2Be", [](Reply) {});
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->address, "10.0.0.1");
    // Lower-cased as the game sends them.
    EXPECT_EQ(handed->nonce, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(handed->key, "89abcdef0123456789abcdef012345670123456789abcdef0123456789abcdef");
    // The encoded %2B became a plus sign; the token's letter case is otherwise kept.
    EXPECT_EQ(handed->token, "eyJ.a-b_c.d+e");
    EXPECT_EQ(handed->confirmation, "");
    post_sign_in(site, "10.0.0.1", form, nk + "&c=" + std::string(64, 'C') + "&answer=move", [](Reply) {});
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->confirmation, confirmation);
    EXPECT_TRUE(handed->move);
    // The post before this one had a token, so the empty value also shows that handed was
    // replaced.
    EXPECT_EQ(handed->token, "");
}

// The question page shows two player names, one of them written as markup, and sends the choice
// back with the values that identify the request.
TEST_F(RoutesTest, TheRestoreQuestionNamesBothAccountsAndPostsOnlyHere) {
    RestoreQuestion question{std::string(32, 'a'), std::string(64, 'b'), std::string(64, 'c'), "Nour#12",
                             "<b>Mallory</b>\"#3"};
    Reply page = restore_question_page(question);
    EXPECT_EQ(page.status, 200);
    // The whole sentence is compared, so swapping the two accounts would fail: the first name is
    // the account that moves, the second the one signed in on the device.
    EXPECT_NE(
        page.body.find("This will move the game account <bdi>Nour#12</bdi> to the device that opened this "
                       "link, which is signed in now as <bdi>&lt;b&gt;Mallory&lt;/b&gt;&quot;#3</bdi>."),
        std::string::npos)
        << page.body;
    EXPECT_EQ(page.body.find("<b>Mallory"), std::string::npos);
    EXPECT_NE(page.body.find("If someone sent you this link, stop here: they would get your account."),
              std::string::npos);
    // The nonce, key and confirmation travel as form fields, since post_sign_in reads them from
    // the body when the answer comes.
    for (const std::string& field :
         {"name=\"n\" value=\"" + question.nonce + "\"", "name=\"k\" value=\"" + question.key + "\"",
          "name=\"c\" value=\"" + question.confirmation + "\""})
        EXPECT_NE(page.body.find(field), std::string::npos) << field;
    EXPECT_NE(page.body.find("<form method=\"post\" action=\"/signin\">"), std::string::npos);
    EXPECT_NE(page.body.find("name=\"answer\" value=\"move\">Move my account</button>"), std::string::npos);
    EXPECT_NE(page.body.find("name=\"answer\" value=\"cancel\">Cancel</button>"), std::string::npos);
    // Enter in the form presses the first button: the one that moves nothing.
    EXPECT_LT(page.body.find("value=\"cancel\""), page.body.find("value=\"move\""));
    // Left open at the end, the search also catches a script tag with attributes. This page runs
    // no script, so its policy names no script source either.
    EXPECT_EQ(page.body.find("<script"), std::string::npos);
    std::string policy = header(page, "Content-Security-Policy");
    EXPECT_NE(policy.find("default-src 'none'"), std::string::npos);
    EXPECT_NE(policy.find("form-action 'self'"), std::string::npos);
    EXPECT_EQ(policy.find("script-src"), std::string::npos);
    EXPECT_EQ(header(page, "Referrer-Policy"), "no-referrer");
    // The page holds the key and the confirmation, so no cache may keep it.
    EXPECT_EQ(header(page, "Cache-Control"), "no-store");
}

TEST_F(RoutesTest, FormValuesAreDecoded) {
    EXPECT_EQ(form_value("a=1&b=x%20y+z", "b"), "x y z");
    // A name without "=" counts as present and empty; the last two checks show that an absent one
    // gives no value at all.
    EXPECT_EQ(form_value("a=1&b", "b"), "");
    // "zz" is not hex and "%4" is one digit short.
    EXPECT_EQ(form_value("a=%zz%4", "a"), "%zz%4"); // broken escapes stay as they are
    // Names are compared whole: "a" must not match the start or a part of "ab".
    EXPECT_FALSE(form_value("ab=1", "a"));
    EXPECT_FALSE(form_value("", "a"));
}

} // namespace
