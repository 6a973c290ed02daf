#include "web/routes.h"

#include <gtest/gtest.h>

using namespace gt::web;

namespace {

struct RoutesTest : ::testing::Test {
    gt::core::Metrics metrics;
    SiteInfo site;
};

TEST_F(RoutesTest, PagesAreServedAsHtml) {
    struct Case {
        const char* path;
        const char* must_contain;
    };
    const Case cases[] = {
        {"/privacy.html", "never recorded"},       {"/terms.html", "Fair play"},
        {"/rules.html", "a tie sends nobody out"}, {"/support.html", "Deleting my account"},
        {"/rules.html?lang=ar", "Detective"},
    };
    for (const Case& c : cases) {
        Reply reply = serve("GET", c.path, metrics, site);
        EXPECT_EQ(reply.status, 200) << c.path;
        EXPECT_EQ(reply.content_type.rfind("text/html", 0), 0u) << c.path;
        EXPECT_NE(reply.body.find(c.must_contain), std::string::npos) << c.path;
    }
}

TEST_F(RoutesTest, HealthAndMetrics) {
    EXPECT_EQ(serve("GET", "/healthz", metrics, site).body, "ok\n");
    metrics.connections = 3;
    metrics.voice_out += 7;
    metrics.count_error("room_full");
    metrics.count_error("no_such_code");
    EXPECT_EQ(serve("GET", "/metrics", metrics, site).status, 404); // not for players
    Reply reply = serve("GET", "/metrics", metrics, site, Caller::operator_);
    EXPECT_EQ(reply.status, 200);
    EXPECT_NE(reply.body.find("gloamtide_connections 3\n"), std::string::npos);
    EXPECT_NE(reply.body.find("gloamtide_voice_frames_out_total 7\n"), std::string::npos);
    EXPECT_NE(reply.body.find("gloamtide_errors_total{code=\"room_full\"} 1\n"), std::string::npos);
    EXPECT_NE(reply.body.find("gloamtide_errors_total{code=\"other\"} 1\n"), std::string::npos);
    EXPECT_NE(reply.body.find("# TYPE gloamtide_rooms gauge"), std::string::npos);
}

TEST(BearerToken, OnlyTheExactTokenMatches) {
    const std::string token = "c0ffee-operator-token";
    struct Case {
        std::string header;
        bool matches;
    };
    const Case cases[] = {
        {"Bearer " + token, true},
        {"Bearer " + token + "x", false},
        {"Bearer c0ffee", false},
        {"bearer " + token, false},
        {token, false},
        {"Basic " + token, false},
        {"Bearer  " + token, false},
        {"", false},
        {"Bearer ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bearer_matches(c.header, token), c.matches) << c.header;
    EXPECT_FALSE(bearer_matches("Bearer ", "")); // no token configured: nobody gets in
}

TEST_F(RoutesTest, UnknownPathsAndMethods) {
    EXPECT_EQ(serve("GET", "/../etc/passwd", metrics, site).status, 404);
    EXPECT_EQ(serve("GET", "/", metrics, site).status, 404);
    Reply post = serve("POST", "/rules.html", metrics, site);
    EXPECT_EQ(post.status, 405);
    EXPECT_TRUE(post.allow_header);
    Reply head = serve("HEAD", "/rules.html", metrics, site);
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
}

TEST_F(RoutesTest, SupportAddressIsEscaped) {
    site.support_email = "help@example.org\"><script>";
    std::string body = serve("GET", "/support.html", metrics, site).body;
    EXPECT_NE(body.find("help@example.org&quot;&gt;&lt;script&gt;"), std::string::npos);
    EXPECT_EQ(body.find("<script>"), std::string::npos);
}

} // namespace
