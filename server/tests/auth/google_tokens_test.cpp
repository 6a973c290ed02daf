#include "auth/google_tokens.h"
#include "auth/web_fetch.h"

#include "core/log.h"
#include "fake_issuer.h"

#include <gtest/gtest.h>

using namespace gt::auth;

namespace {

std::int64_t wall_s() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct GoogleTokensTest : ::testing::Test {
    GoogleTokensTest() { gt::core::set_log_enabled(false); }
    gt::testing::FakeIssuer issuer;
    GoogleTokens tokens{TokenRules{gt::testing::FAKE_CLIENT_ID, {gt::testing::FAKE_ISSUER}, 60},
                        KeyCache(issuer.keys_url(), [](const std::string& url) { return fetch_url(url); })};
};

TEST_F(GoogleTokensTest, AGoodTokenIsAcceptedOnceOnly) {
    std::int64_t now = wall_s();
    std::string token = issuer.token(issuer.claims("n1", "google-7"));
    TokenVerdict first = tokens.check(token, "n1", now);
    EXPECT_TRUE(first.ok) << first.reason;
    EXPECT_EQ(first.subject, "google-7");
    TokenVerdict again = tokens.check(token, "n1", now + 5);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.reason, "token used before");
    // A refused token is not remembered: the same token for its right link still works.
    std::string other = issuer.token(issuer.claims("n2", "google-8"));
    EXPECT_FALSE(tokens.check(other, "n1", now).ok);
    EXPECT_TRUE(tokens.check(other, "n2", now).ok);
    EXPECT_EQ(issuer.key_requests(), 1); // cached
}

TEST_F(GoogleTokensTest, ASignatureSpelledAnotherWayIsTheSameToken) {
    std::int64_t now = wall_s();
    const boost::json::object claims = issuer.claims("n1", "google-7");
    std::string token = issuer.token(claims);
    ASSERT_TRUE(tokens.check(token, "n1", now).ok);
    // 256 signature bytes leave four unused bits in the last character: fifteen other spellings decode
    // to the same signature.
    static constexpr std::string_view ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const std::size_t last = ALPHABET.find(token.back());
    int spellings = 0;
    for (std::size_t low = 0; low < 16; ++low) {
        std::string respelled = token;
        respelled.back() = ALPHABET[(last & ~std::size_t{15}) | low];
        if (respelled == token) continue;
        ++spellings;
        EXPECT_FALSE(tokens.check(respelled, "n1", now).ok) << respelled.back();
    }
    EXPECT_EQ(spellings, 15);
    // The same sign-in signed again (here under the issuer's other key) is taken once too.
    issuer.publish_next_key();
    std::string resigned = issuer.token_with_unpublished_key(claims);
    ASSERT_NE(resigned, token);
    TokenVerdict again = tokens.check(resigned, "n1", now + KeyCache::UNKNOWN_KEY_GAP_S);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.reason, "token used before");
}

TEST_F(GoogleTokensTest, UnknownKeyIdFetchesOnceMore) {
    std::int64_t now = wall_s();
    // Keys fetched a while ago; right after a fetch, asking again would learn nothing new.
    ASSERT_TRUE(tokens.check(issuer.token(issuer.claims("n0", "s")), "n0", now - 40).ok);
    std::string rotated = issuer.token_with_unpublished_key(issuer.claims("n1", "s"));
    EXPECT_FALSE(tokens.check(rotated, "n1", now).ok);
    EXPECT_EQ(issuer.key_requests(), 2); // one refetch for the unknown id
    EXPECT_FALSE(tokens.check(rotated, "n1", now + 1).ok);
    EXPECT_EQ(issuer.key_requests(), 2); // made-up ids do not fetch again at once
    issuer.publish_next_key();
    EXPECT_TRUE(tokens.check(rotated, "n1", now + KeyCache::UNKNOWN_KEY_GAP_S).ok);
    EXPECT_EQ(issuer.key_requests(), 3);
}

TEST(KeyCache, KeysLastTheirMaxAgeAndSurviveAFailedFetch) {
    gt::core::set_log_enabled(false);
    gt::testing::FakeIssuer issuer;
    std::string jwks = issuer.jwks();
    int calls = 0;
    bool up = true;
    KeyCache cache("https://keys.example/certs", [&](const std::string& url) {
        ++calls;
        EXPECT_EQ(url, "https://keys.example/certs");
        return up ? Fetched{true, jwks, "max-age=600", ""} : Fetched{false, "", "", "down"};
    });
    EXPECT_TRUE(cache.keys_for("key-1", 1000)->has("key-1"));
    EXPECT_TRUE(cache.keys_for("key-1", 1599)->has("key-1"));
    EXPECT_EQ(calls, 1);
    up = false;
    EXPECT_TRUE(
        cache.keys_for("key-1", 1600)->has("key-1")); // stale, refetch failed: the old keys still serve
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(cache.keys_for("key-1", 1601)->has("key-1"));
    EXPECT_EQ(calls, 2); // a failed fetch is retried after a pause, not at every token
    up = true;
    cache.keys_for("key-1", 1600 + KeyCache::RETRY_GAP_S);
    EXPECT_EQ(calls, 3);

    KeyCache never("https://keys.example/certs", [&](const std::string&) {
        return Fetched{false, "", "", "x"};
    });
    EXPECT_EQ(never.keys_for("key-1", 0)->size(), 0u);
}

} // namespace
