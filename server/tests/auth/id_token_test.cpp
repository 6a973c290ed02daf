/*
 * Checks how ID tokens are read and judged: the base64url decoder, the token parser, the claim
 * rules, the key set parser and the max-age reader. Most of the claim tests start from good claims
 * made by a FakeIssuer, change one thing, sign the result and pass it through parse_token and then
 * check_token. Because the signing comes after the change, the signature is good and the fault
 * reported belongs to the claim. The key sets are parsed straight from the issuer's JWKS text,
 * without an HTTP request.
 */
#include "auth/id_token.h"
#include "auth/key_cache.h"

#include "fake_issuer.h"

#include <gtest/gtest.h>

using namespace gt::auth;
namespace json = boost::json;

namespace {

std::int64_t now_s() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(IdToken, Base64UrlDecoding) {
    EXPECT_EQ(base64url_decode("aGk"), "hi");
    // The two characters that differ from plain base64 are 62 and 63. With '8' as 60 the bits are
    // 111110 111111 111100, which make fb and ff and leave two zero bits.
    EXPECT_EQ(base64url_decode("-_8"), std::string("\xfb\xff", 2));
    EXPECT_FALSE(base64url_decode("a+b/")); // the other alphabet
    EXPECT_FALSE(base64url_decode("aGk="));
    // Five characters leave one over after a group of four, and its 6 bits are too few for a byte.
    EXPECT_FALSE(base64url_decode("abcde"));
    // One spelling per value: the bits after the last whole byte must be zero.
    EXPECT_EQ(base64url_decode("aA"), "h");
    // A decoder that ignored the spare bits would read the first two as "hi" and the last two as
    // "h". In "aB" the second character is 1, so the four bits after the byte 0x68 are 0001
    // instead of 0000.
    for (const char* other : {"aGl", "aGn", "aB", "aP"})
        EXPECT_FALSE(base64url_decode(other)) << other;
}

TEST(IdToken, OnlyWellFormedRs256TokensAreRead) {
    gt::testing::FakeIssuer issuer;
    std::string good = issuer.token(issuer.claims("n", "s"));
    ASSERT_TRUE(parse_token(good));
    EXPECT_EQ(parse_token(good)->key_id, "key-1");
    auto header = [](const std::string& text) { return gt::testing::base64url(text); };
    // Starts at the first dot, so a new header can be put in front of a payload and signature that
    // are well formed. The header is then the part that gets the token refused.
    std::string rest = good.substr(good.find('.'));
    const std::string cases[] = {
        "",
        "abc",
        "a.b",
        good + ".x",                                       // four parts
        header(R"({"alg":"none","kid":"key-1"})") + rest,  // no signature check
        header(R"({"alg":"HS256","kid":"key-1"})") + rest, // a key the token would choose
        header(R"({"alg":"RS256"})") + rest,               // no key id
        header("not json") + rest,
        good.substr(0, good.rfind('.') + 1), // empty signature
        std::string(ID_TOKEN_MAX + 1, 'a'),
    };
    // parse_token is given no keys, so these refusals rest on the token's form alone. The message
    // is cut to 80 characters because one case is longer than ID_TOKEN_MAX.
    for (const std::string& token : cases)
        EXPECT_FALSE(parse_token(token)) << token.substr(0, 80);
}

TEST(IdToken, ClaimsAreCheckedOneByOne) {
    gt::testing::FakeIssuer issuer;
    // The next key is not published yet, so the set holds just "key-1".
    KeySet keys = KeySet::parse(issuer.jwks());
    ASSERT_EQ(keys.size(), 1u);
    // The issuer of the tokens stands second in the list, so the check has to look past the first
    // entry. The 60 is the clock skew in seconds that the time cases below work against.
    TokenRules rules{gt::testing::FAKE_CLIENT_ID, {"other-issuer", gt::testing::FAKE_ISSUER}, 60};
    std::int64_t now = now_s();
    struct Case {
        const char* what;
        std::function<void(json::object&)> change;
        TokenFault fault;
    };
    // With a skew of 60, an expiry 61 seconds ago is too old and one 30 seconds ago still passes,
    // while an issue time 120 seconds ahead is refused. A missing or textual expiry counts as
    // malformed, not as expired.
    const Case cases[] = {
        {"good", [](json::object&) {}, TokenFault::none},
        {"audience in a list, presented by us",
         [](json::object& c) {
             c["aud"] = json::array{"x", gt::testing::FAKE_CLIENT_ID};
             c["azp"] = gt::testing::FAKE_CLIENT_ID;
         },
         TokenFault::none},
        {"wrong audience", [](json::object& c) { c["aud"] = "someone-else"; }, TokenFault::wrong_audience},
        {"no audience", [](json::object& c) { c.erase("aud"); }, TokenFault::wrong_audience},
        {"wrong issuer", [](json::object& c) { c["iss"] = "https://evil.example"; },
         TokenFault::wrong_issuer},
        {"expired beyond the skew", [now](json::object& c) { c["exp"] = now - 61; }, TokenFault::expired},
        {"expired within the skew", [now](json::object& c) { c["exp"] = now - 30; }, TokenFault::none},
        {"issued in the future", [now](json::object& c) { c["iat"] = now + 120; },
         TokenFault::issued_in_future},
        {"no expiry", [](json::object& c) { c.erase("exp"); }, TokenFault::malformed},
        {"expiry as text", [now](json::object& c) { c["exp"] = std::to_string(now + 100); },
         TokenFault::malformed},
        {"other nonce", [](json::object& c) { c["nonce"] = "another"; }, TokenFault::wrong_nonce},
        {"no nonce", [](json::object& c) { c.erase("nonce"); }, TokenFault::wrong_nonce},
        {"no subject", [](json::object& c) { c.erase("sub"); }, TokenFault::no_subject},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that one case's change does not reach the next.
        json::object claims = issuer.claims("nonce-1", "subject-1");
        c.change(claims);
        auto parsed = parse_token(issuer.token(claims));
        ASSERT_TRUE(parsed) << c.what;
        TokenCheck check = check_token(*parsed, keys, rules, "nonce-1", now);
        // The names are compared instead of the enum values, so a failure prints something
        // readable.
        EXPECT_EQ(fault_name(check.fault), fault_name(c.fault)) << c.what;
        if (c.fault == TokenFault::none) {
            EXPECT_EQ(check.claims.subject, "subject-1") << c.what;
        }
    }
    // This token names "key-1", which is in the set, but another key signed it: the lookup
    // succeeds and the signature check fails. The token after it names "key-2", so the lookup
    // already fails and the fault is a different one.
    auto stranger = parse_token(issuer.token(issuer.claims("nonce-1", "s"), true));
    EXPECT_EQ(check_token(*stranger, keys, rules, "nonce-1", now).fault, TokenFault::bad_signature);
    auto unpublished = parse_token(issuer.token_with_unpublished_key(issuer.claims("nonce-1", "s")));
    EXPECT_EQ(check_token(*unpublished, keys, rules, "nonce-1", now).fault, TokenFault::unknown_key);
    // The payload changed after signing.
    std::string good = issuer.token(issuer.claims("nonce-1", "s"));
    std::string forged = issuer.token(issuer.claims("nonce-1", "admin"));
    // Takes header and payload from the "admin" token and the signature from the other. The same
    // key signed both, so what fails is the match between the signature and the text it covers.
    std::string spliced = forged.substr(0, forged.rfind('.')) + good.substr(good.rfind('.'));
    EXPECT_EQ(check_token(*parse_token(spliced), keys, rules, "nonce-1", now).fault,
              TokenFault::bad_signature);
    // An empty expected nonce never matches.
    json::object empty_nonce = issuer.claims("", "s");
    // The token carries an empty nonce too, so a plain comparison would find the two equal.
    EXPECT_EQ(check_token(*parse_token(issuer.token(empty_nonce)), keys, rules, "", now).fault,
              TokenFault::wrong_nonce);
}

// Ours alone, or among others only when we are the party the token was issued to (`azp`).
TEST(IdToken, AudienceAndAuthorizedParty) {
    gt::testing::FakeIssuer issuer;
    KeySet keys = KeySet::parse(issuer.jwks());
    const json::string us = gt::testing::FAKE_CLIENT_ID;
    TokenRules rules{gt::testing::FAKE_CLIENT_ID, {gt::testing::FAKE_ISSUER}, 60};
    std::int64_t now = now_s();
    const json::value absent; // null: the claim is left out
    struct Case {
        const char* what;
        json::value aud;
        json::value azp;
        TokenFault fault;
    };
    // The audience is judged before the presenter: where our id is not in `aud`, or `aud` holds
    // something other than text, the fault is wrong_audience even though `azp` is ours. A missing
    // `azp` passes when we are the sole audience, as a string or as a list of one, and is refused
    // once another audience stands beside us.
    const Case cases[] = {
        {"ours", us, absent, TokenFault::none},
        {"ours, presented by us", us, us, TokenFault::none},
        {"ours, presented by another", us, "other-client", TokenFault::wrong_presenter},
        {"ours, presenter not text", us, 7, TokenFault::wrong_presenter},
        {"a list of ours alone", json::array{us}, absent, TokenFault::none},
        {"a list of ours alone, presented by another", json::array{us}, "other-client",
         TokenFault::wrong_presenter},
        {"ours among others, no presenter", json::array{"other-client", us}, absent,
         TokenFault::wrong_presenter},
        {"ours among others, presented by us", json::array{"other-client", us}, us, TokenFault::none},
        {"ours among others, presented by another", json::array{us, "other-client"}, "other-client",
         TokenFault::wrong_presenter},
        {"others only, presented by us", json::array{"a", "b"}, us, TokenFault::wrong_audience},
        {"another's, presented by us", "other-client", us, TokenFault::wrong_audience},
        {"an empty list", json::array{}, us, TokenFault::wrong_audience},
        {"a list with a number", json::array{7, us}, us, TokenFault::wrong_audience},
        {"audience not text", 7, us, TokenFault::wrong_audience},
        {"no audience", absent, us, TokenFault::wrong_audience},
    };
    for (const Case& c : cases) {
        json::object claims = issuer.claims("nonce-1", "subject-1");
        // claims() fills in an audience, so it is removed first; otherwise the null cases would
        // still carry ours. It sets no `azp`, so that one needs no removal.
        claims.erase("aud");
        if (!c.aud.is_null()) claims["aud"] = c.aud;
        if (!c.azp.is_null()) claims["azp"] = c.azp;
        auto parsed = parse_token(issuer.token(claims));
        ASSERT_TRUE(parsed) << c.what;
        EXPECT_EQ(fault_name(check_token(*parsed, keys, rules, "nonce-1", now).fault), fault_name(c.fault))
            << c.what;
    }
}

TEST(IdToken, KeySetSkipsKeysItCannotUse) {
    const char* documents[] = {
        "",
        "[]",
        R"({"keys":{}})",
        R"({"keys":[{"kty":"EC","kid":"a","crv":"P-256","x":"AA","y":"AA"}]})",
        R"({"keys":[{"kty":"RSA","kid":"a","n":"AQAB","e":"AQAB"}]})", // far too short
        R"({"keys":[{"kty":"RSA","n":"not base64!","e":"AQAB","kid":"b"}]})",
    };
    // Input that is no JSON, or JSON of the wrong shape, gives an empty set and not an exception.
    for (const char* document : documents)
        EXPECT_EQ(KeySet::parse(document).size(), 0u) << document;
    gt::testing::FakeIssuer issuer;
    json::object jwks = json::parse(issuer.jwks()).as_object();
    // The key is otherwise the one accepted in the tests above, so its "use" alone makes the set
    // come out empty.
    jwks["keys"].as_array()[0].as_object()["use"] = "enc";
    EXPECT_EQ(KeySet::parse(json::serialize(jwks)).size(), 0u);
}

TEST(IdToken, MaxAgeIsReadFromCacheControl) {
    // The directive is found among others and its number ends at the comma.
    EXPECT_EQ(max_age("public, max-age=19800, must-revalidate, no-transform"), 19800);
    EXPECT_EQ(max_age("max-age=5"), 5);
    EXPECT_FALSE(max_age("s-maxage=100"));
    // This name contains "max-age=100" as its tail, so a plain substring search would wrongly find
    // 100. The directive has to match from its start.
    EXPECT_FALSE(max_age("public, s-max-age=100"));
    EXPECT_FALSE(max_age("no-cache"));
    EXPECT_FALSE(max_age("max-age=abc"));
    EXPECT_FALSE(max_age(""));
}

} // namespace
