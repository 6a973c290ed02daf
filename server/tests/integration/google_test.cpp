// The Google link through the real server: the sign-in page's post with tokens from a fake issuer whose keys
// are served on 127.0.0.1.
#include "fake_issuer.h"
#include "server_fixture.h"

#include <functional>

namespace gt::testing {
namespace {

const std::string N1 = "11111111111111111111111111111111";
const std::string N2 = "22222222222222222222222222222222";
const HttpHeaders FORM = {{"Content-Type", "application/x-www-form-urlencoded"}};

class GoogleTest : public ServerFixture {
protected:
    void adjust(gt::config::Options& options) override {
        options.google_client_id = FAKE_CLIENT_ID;
        options.google_keys_url = issuer_.keys_url();
        options.google_issuers = {FAKE_ISSUER};
        options.handshakes_per_second = 1000; // the posts below come faster than any player connects
    }

    // Signs in and starts a link with `nonce`.
    std::unique_ptr<WsClient> linking(const std::string& account, const std::string& secret,
                                      const std::string& name, const std::string& nonce) {
        auto client = connect();
        client->send(auth_message(account, secret, name));
        EXPECT_TRUE(client->wait_for("me"));
        start(*client, nonce);
        return client;
    }
    void start(WsClient& client, const std::string& nonce) {
        client.send({{"t", "link_start"}, {"nonce", nonce}});
        // The link is registered once anything sent after it has been answered.
        client.send({{"t", "no_such_type"}});
        EXPECT_TRUE(client.wait_for("error"));
    }
    HttpResult post(const std::string& nonce, const std::string& token) {
        return http_request(port_, "POST", "/signin", FORM, "n=" + nonce + "&credential=" + token);
    }
    bool google_flag(const std::string& account, const std::string& secret) {
        auto client = connect();
        client->send(auth_message(account, secret, "Check"));
        auto me = client->wait_for("me");
        return me && me->at("google").as_bool();
    }

    FakeIssuer issuer_;
};

TEST_F(GoogleTest, AGoodTokenLinksAndAnotherDeviceRestoresTheAccount) {
    auto a = linking(ACCOUNT_A, SECRET_A, "Nour", N1);
    HttpResult page = post(N1, issuer_.token(issuer_.claims(N1, "google-1")));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("now linked"), std::string::npos);
    auto linked = a->next();
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->at("t").as_string(), "linked");

    auto b = linking(ACCOUNT_B, SECRET_B, "Fresh", N2);
    page = post(N2, issuer_.token(issuer_.claims(N2, "google-1")));
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("is back"), std::string::npos);
    auto restore = b->next();
    ASSERT_TRUE(restore);
    ASSERT_EQ(restore->at("t").as_string(), "account_restore");
    EXPECT_EQ(restore->at("account").as_string(), ACCOUNT_A);
    std::string secret(restore->at("secret").as_string());
    b->send(auth_message(ACCOUNT_A, secret, ""));
    auto me = b->wait_for("me");
    ASSERT_TRUE(me);
    EXPECT_EQ(me->at("name").as_string(), "Nour");
    EXPECT_TRUE(me->at("google").as_bool());
    EXPECT_FALSE(google_flag(ACCOUNT_B, SECRET_B));

    auto old_device = connect();
    old_device->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
    auto refused = old_device->next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->at("code").as_string(), "auth_failed");
    EXPECT_EQ(issuer_.key_requests(), 1);
}

TEST_F(GoogleTest, RefusedTokensChangeNothing) {
    auto a = linking(ACCOUNT_A, SECRET_A, "Nour", N1);
    std::string good_for_n1 = issuer_.token(issuer_.claims(N1, "google-1"));
    struct Case {
        const char* what;
        std::function<std::string(const std::string& nonce)> token;
    };
    auto changed = [this](std::function<void(boost::json::object&)> change) {
        return [this, change](const std::string& nonce) {
            boost::json::object claims = issuer_.claims(nonce, "google-1");
            change(claims);
            return issuer_.token(claims);
        };
    };
    const Case cases[] = {
        {"wrong audience", changed([](auto& c) { c["aud"] = "another-client"; })},
        {"wrong issuer", changed([](auto& c) { c["iss"] = "https://accounts.google.com"; })},
        {"expired", changed([](auto& c) { c["exp"] = c["iat"].as_int64() - 3600; })},
        {"bad signature",
         [this](const std::string& nonce) { return issuer_.token(issuer_.claims(nonce, "google-1"), true); }},
        {"unknown key id",
         [this](const std::string& nonce) {
             return issuer_.token_with_unpublished_key(issuer_.claims(nonce, "google-1"));
         }},
        {"nonce of another link", [&](const std::string&) { return good_for_n1; }},
        {"malformed", [](const std::string&) { return std::string("not.a.token"); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string nonce = std::string(31, 'a') + static_cast<char>('0' + n++);
        start(*a, nonce);
        HttpResult page = post(nonce, c.token(nonce));
        EXPECT_EQ(page.status, 403) << c.what;
        auto failed = a->next();
        ASSERT_TRUE(failed) << c.what;
        EXPECT_EQ(failed->at("t").as_string(), "link_failed") << c.what;
        EXPECT_EQ(failed->at("code").as_string(), "google_failed") << c.what;
    }

    // None of them linked anything: the Google account is still free for another account.
    auto b = linking(ACCOUNT_B, SECRET_B, "Omar", N1);
    EXPECT_EQ(post(N1, good_for_n1).status, 200);
    EXPECT_TRUE(b->wait_for("linked"));
    // A replayed token is refused, even for a new link of the nonce it carries.
    start(*a, N1);
    EXPECT_EQ(post(N1, good_for_n1).status, 403);
    EXPECT_TRUE(a->wait_for("link_failed"));
    EXPECT_FALSE(google_flag(ACCOUNT_A, SECRET_A));
}

TEST_F(GoogleTest, PostsWithoutALinkOrOutOfShapeAreTurnedAway) {
    auto a = linking(ACCOUNT_A, SECRET_A, "Nour", N1);
    std::string token = issuer_.token(issuer_.claims(N2, "google-1"));
    EXPECT_EQ(post(N2, token).status, 410); // no game started this link
    EXPECT_EQ(http_request(port_, "POST", "/signin", {{"Content-Type", "text/plain"}},
                           "n=" + N1 + "&credential=" + token)
                  .status,
              400);
    EXPECT_EQ(http_request(port_, "POST", "/signin", FORM, "n=" + N1).status, 400);
    EXPECT_EQ(post("<script>", token).status, 400);
    // A huge body: refused without reaching the link.
    HttpResult huge = post(N1, std::string(40'000, 'a'));
    EXPECT_EQ(huge.status, 413);
    // Beyond any request the server reads: answered as well, and the connection closed.
    EXPECT_EQ(post(N1, std::string(200'000, 'a')).status, 413);
    a->send({{"t", "no_such_type"}});
    auto next = a->next();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->at("t").as_string(), "error"); // nothing else came
    // The link is still there for the real answer.
    EXPECT_EQ(post(N1, issuer_.token(issuer_.claims(N1, "google-1"))).status, 200);
    EXPECT_TRUE(a->wait_for("linked"));
}

TEST_F(GoogleTest, PostsAreLimitedPerAddress) {
    int limited = 0;
    for (int n = 0; n < 25; ++n)
        limited += post(N1, "a.b.c").status == 429;
    EXPECT_GE(limited, 1); // twenty at once, then one every six seconds
    EXPECT_LE(limited, 5);
}

TEST_F(GoogleTest, TheSignInPageCarriesTheClientIdAndTheNonce) {
    HttpResult page = http_request(port_, "GET", "/signin.html?n=" + N1);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find(std::string("data-client_id=\"") + FAKE_CLIENT_ID + "\""), std::string::npos);
    EXPECT_NE(page.body.find("data-nonce=\"" + N1 + "\""), std::string::npos);
    EXPECT_EQ(http_request(port_, "GET", "/signin.js").status, 200);
    EXPECT_EQ(http_request(port_, "GET", "/site.css").status, 200);
}

class UnconfiguredGoogleTest : public ServerFixture {};

TEST_F(UnconfiguredGoogleTest, PageAndLinkSayItIsNotSetUp) {
    HttpResult page = http_request(port_, "GET", "/signin.html?n=" + N1);
    EXPECT_EQ(page.status, 503);
    EXPECT_NE(page.body.find("not set up on this server"), std::string::npos);
    EXPECT_EQ(http_request(port_, "POST", "/signin", FORM, "n=" + N1 + "&credential=a.b.c").status, 503);
    auto client = connect();
    client->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
    ASSERT_TRUE(client->wait_for("me"));
    client->send({{"t", "link_start"}, {"nonce", N1}});
    auto failed = client->next();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->at("t").as_string(), "link_failed");
}

} // namespace
} // namespace gt::testing
