// The Google link through the real server: the sign-in page's post with tokens from a fake issuer whose keys
// are served on 127.0.0.1.
#include "fake_issuer.h"
#include "server_fixture.h"

#include <openssl/sha.h>

#include <functional>
#include <regex>

namespace gt::testing {
namespace {

const std::string N1 = "11111111111111111111111111111111";
const std::string N2 = "22222222222222222222222222222222";
const std::string ACCOUNT_C = "c0c0c0c0-1111-2222-3333-444455556666";
const std::string SECRET_C(64, 'c');
const HttpHeaders FORM = {{"Content-Type", "application/x-www-form-urlencoded"}};

// The key a game makes for its link, which only the page's address fragment carries; derived from the
// nonce here only so that a test can name it again.
std::string key_of(const std::string& nonce) {
    return nonce + "0123456789abcdef0123456789abcdef";
}

std::string sha256_hex(const std::string& text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest) {
        hex += DIGITS[b >> 4];
        hex += DIGITS[b & 15];
    }
    return hex;
}

bool says(const HttpResult& page, const std::string& text) {
    return page.body.find(text) != std::string::npos;
}

// The one-time token of a confirmation page's form; "" when the page has none.
std::string confirmation_of(const HttpResult& page) {
    std::smatch match;
    static const std::regex FIELD(R"re(name="c" value="([0-9a-f]{64})")re");
    return std::regex_search(page.body, match, FIELD) ? match[1].str() : std::string();
}

class GoogleTest : public ServerFixture {
protected:
    void adjust(gt::config::Options& options) override {
        options.google_client_id = FAKE_CLIENT_ID;
        options.google_keys_url = issuer_.keys_url();
        options.google_issuers = {FAKE_ISSUER};
        options.handshakes_per_second = 1000; // the posts below come faster than any player connects
    }

    // Signs in and starts a link with `nonce`; `tag` gets the account's tag.
    std::unique_ptr<WsClient> linking(const std::string& account, const std::string& secret,
                                      const std::string& name, const std::string& nonce, int* tag = nullptr) {
        auto client = connect();
        client->send(auth_message(account, secret, name));
        auto me = client->wait_for("me");
        EXPECT_TRUE(me);
        if (me && tag) *tag = static_cast<int>(me->at("tag").as_int64());
        start(*client, nonce);
        return client;
    }
    void start(WsClient& client, const std::string& nonce) {
        client.send({{"t", "link_start"}, {"nonce", nonce}, {"key", sha256_hex(key_of(nonce))}});
        expect_nothing_more(client); // and the link is registered once that is answered
    }
    // Nothing reached `client` beyond what it had: the next message is the answer to a bad request.
    void expect_nothing_more(WsClient& client) {
        client.send({{"t", "no_such_type"}});
        auto next = client.next();
        ASSERT_TRUE(next);
        EXPECT_EQ(std::string(next->at("t").as_string()), "error") << boost::json::serialize(*next);
    }
    HttpResult post_form(const std::string& body) {
        return http_request(port_, "POST", "/signin", FORM, body);
    }
    // What the sign-in page posts: the nonce, the key from its address fragment and Google's token.
    HttpResult post(const std::string& nonce, const std::string& token) {
        return post_form("n=" + nonce + "&k=" + key_of(nonce) + "&credential=" + token);
    }
    // A press of one of the confirmation page's buttons ("move" or "cancel").
    HttpResult answer(const std::string& nonce, const std::string& confirmation, const std::string& button) {
        return post_form("n=" + nonce + "&k=" + key_of(nonce) + "&c=" + confirmation + "&answer=" + button);
    }
    bool google_flag(const std::string& account, const std::string& secret) {
        auto client = connect();
        client->send(auth_message(account, secret, "Check"));
        auto me = client->wait_for("me");
        return me && me->at("google").as_bool();
    }
    bool signs_in(const std::string& account, const std::string& secret) {
        auto client = connect();
        client->send(auth_message(account, secret, ""));
        auto answer = client->next();
        return answer && answer->at("t").as_string() == "me";
    }

    FakeIssuer issuer_;
};

TEST_F(GoogleTest, AGoodTokenLinksAndAnotherDeviceRestoresTheAccount) {
    int nour_tag = 0, fresh_tag = 0;
    auto a = linking(ACCOUNT_A, SECRET_A, "Nour", N1, &nour_tag);
    HttpResult page = post(N1, issuer_.token(issuer_.claims(N1, "google-1")));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(says(page, "now linked"));
    auto linked = a->next();
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->at("t").as_string(), "linked");

    auto b = linking(ACCOUNT_B, SECRET_B, "Fresh", N2, &fresh_tag);
    page = post(N2, issuer_.token(issuer_.claims(N2, "google-1")));
    EXPECT_EQ(page.status, 200);
    // The owner is asked first, with both accounts named; the game hears nothing until then.
    EXPECT_TRUE(says(page, "Nour#" + std::to_string(nour_tag))) << page.body;
    EXPECT_TRUE(says(page, "Fresh#" + std::to_string(fresh_tag))) << page.body;
    std::string confirmation = confirmation_of(page);
    ASSERT_FALSE(confirmation.empty()) << page.body;
    expect_nothing_more(*b);
    page = answer(N2, confirmation, "move");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(says(page, "is back")) << page.body;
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
    EXPECT_EQ(answer(N2, confirmation, "move").status, 410); // once

    auto old_device = connect();
    old_device->send(auth_message(ACCOUNT_A, SECRET_A, "Nour"));
    auto refused = old_device->next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->at("code").as_string(), "auth_failed");
    EXPECT_EQ(issuer_.key_requests(), 1);
}

// The sign-in page speaks the game's language; its post carries it, so the server's answers speak it too.
TEST_F(GoogleTest, TheAnswersToASignInSpeakTheLanguageOfItsPage) {
    int nour_tag = 0;
    auto a = linking(ACCOUNT_A, SECRET_A, "Nour", N1, &nour_tag);
    std::string token = issuer_.token(issuer_.claims(N1, "google-1"));
    HttpResult page = post_form("n=" + N1 + "&k=" + key_of(N1) + "&credential=" + token + "&lang=ar");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(says(page, "<html lang=\"ar\" dir=\"rtl\">")) << page.body;
    EXPECT_TRUE(says(page, "أصبح حساب اللعبة مرتبطًا بحساب Google")) << page.body;
    ASSERT_TRUE(a->wait_for("linked"));

    auto b = linking(ACCOUNT_B, SECRET_B, "Fresh", N2);
    token = issuer_.token(issuer_.claims(N2, "google-1"));
    page = post_form("n=" + N2 + "&k=" + key_of(N2) + "&credential=" + token + "&lang=ru");
    EXPECT_TRUE(says(page, "Перенести игровой аккаунт?")) << page.body;
    EXPECT_TRUE(says(page, "<input type=\"hidden\" name=\"lang\" value=\"ru\">")) << page.body;
    std::string confirmation = confirmation_of(page);
    ASSERT_FALSE(confirmation.empty());
    page = post_form("n=" + N2 + "&k=" + key_of(N2) + "&c=" + confirmation + "&answer=cancel&lang=ru");
    EXPECT_TRUE(says(page, "Ничего не перенесено")) << page.body;
}

// Someone starts a link on their own game and sends its page to a player whose Google account is linked:
// signing in there must not hand that player's account to the sender's device.
TEST_F(GoogleTest, ALinkStartedByAnotherCannotTakeTheAccountOfWhoeverSignsIn) {
    int nour_tag = 0, mallory_tag = 0;
    auto victim = linking(ACCOUNT_A, SECRET_A, "Nour", N1, &nour_tag);
    ASSERT_EQ(post(N1, issuer_.token(issuer_.claims(N1, "google-1"))).status, 200);
    ASSERT_TRUE(victim->wait_for("linked"));

    auto attacker = linking(ACCOUNT_B, SECRET_B, "Mallory", N2, &mallory_tag);
    // The victim opens the attacker's page (nonce and key alike) and signs in with their own Google.
    HttpResult page = post(N2, issuer_.token(issuer_.claims(N2, "google-1")));
    expect_nothing_more(*attacker); // no account_restore
    EXPECT_TRUE(signs_in(ACCOUNT_A, SECRET_A));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(
        says(page, "This will move the game account <bdi>Nour#" + std::to_string(nour_tag) +
                       "</bdi> to the device that opened this link, which is signed in now as <bdi>Mallory#" +
                       std::to_string(mallory_tag) + "</bdi>."))
        << page.body;
    EXPECT_TRUE(says(page, "If someone sent you this link, stop here: they would get your account."));
    std::string confirmation = confirmation_of(page);
    ASSERT_FALSE(confirmation.empty());

    // The attacker holds the nonce and the key, but not the page's confirmation.
    for (const std::string& guess : {std::string(64, '0'), sha256_hex(confirmation), std::string("")})
        EXPECT_NE(answer(N2, guess, "move").status, 200) << guess;
    expect_nothing_more(*attacker);

    page = answer(N2, confirmation, "cancel");
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(says(page, "Nothing was moved")) << page.body;
    auto failed = attacker->next();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->at("t").as_string(), "link_failed");
    EXPECT_NE(answer(N2, confirmation, "move").status, 200); // a cancelled question is over
    expect_nothing_more(*attacker);
    EXPECT_TRUE(signs_in(ACCOUNT_A, SECRET_A));
    EXPECT_TRUE(google_flag(ACCOUNT_A, SECRET_A));
}

// Someone reads a player's sign-in address over their shoulder and posts their own Google token on its
// nonce, hoping to link the player's account to a Google account they hold.
TEST_F(GoogleTest, AnotherGoogleAccountCannotLinkWithoutTheLinkKey) {
    auto victim = linking(ACCOUNT_A, SECRET_A, "Nour", N1);
    const std::string body = "n=" + N1 + "&credential=";
    const std::string wrong_keys[] = {"",
                                      "&k=",
                                      "&k=" + std::string(64, 'f'),
                                      "&k=" + sha256_hex(key_of(N1)),
                                      "&k=" + key_of(N1).substr(0, 63),
                                      "&k=" + key_of(N1) + "0"};
    for (const std::string& key : wrong_keys) {
        HttpResult page = post_form(body + issuer_.token(issuer_.claims(N1, "google-evil")) + key);
        EXPECT_TRUE(page.status == 400 || page.status == 403) << key << " " << page.status;
    }
    expect_nothing_more(*victim);

    // The player's own sign-in still goes through, and the other Google account stays free.
    EXPECT_EQ(post(N1, issuer_.token(issuer_.claims(N1, "google-nour"))).status, 200);
    EXPECT_TRUE(victim->wait_for("linked"));
    auto other = linking(ACCOUNT_C, SECRET_C, "Omar", N2);
    HttpResult page = post(N2, issuer_.token(issuer_.claims(N2, "google-evil")));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(says(page, "now linked")) << page.body;
    EXPECT_TRUE(other->wait_for("linked"));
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
                           "n=" + N1 + "&k=" + key_of(N1) + "&credential=" + token)
                  .status,
              400);
    EXPECT_EQ(http_request(port_, "POST", "/signin", FORM, "n=" + N1).status, 400);
    EXPECT_EQ(post_form("n=" + N1 + "&credential=" + token).status, 400); // no key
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

TEST_F(GoogleTest, WrongKeysAreCountedAgainstThePostingAddress) {
    auto victim = linking(ACCOUNT_A, SECRET_A, "Nour", N1);
    const std::string token = issuer_.token(issuer_.claims(N1, "google-evil"));
    int limited = 0;
    for (int n = 0; n < 25; ++n) {
        char guess[65];
        std::snprintf(guess, sizeof guess, "%064x", n);
        limited += post_form("n=" + N1 + "&k=" + guess + "&credential=" + token).status == 429;
    }
    EXPECT_GE(limited, 1); // the sign-in posts' own limit: twenty at once, then one every six seconds
    expect_nothing_more(*victim);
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
