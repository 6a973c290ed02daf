#include "hub_fixture.h"

#include "auth/credentials.h"

namespace {
using namespace hub_test;

const std::string N1 = "0123456789abcdef0123456789abcdef";
const std::string N2 = "fedcba9876543210fedcba9876543210";

// A link's key as its game made it; derived from the nonce only so that a test can name it again.
std::string key_of(const std::string& nonce) {
    return nonce + "00000000000000000000000000000000";
}

class GoogleLinkHubTest : public HubTest {
protected:
    void SetUp() override {
        HubOptions options;
        options.google_sign_in = true;
        make_hub(options);
    }
    void start_link(std::uint64_t connection, const std::string& nonce) {
        say(connection, R"({"t":"link_start","nonce":")" + nonce + R"(","key":")" +
                            gt::auth::sha256_hex(key_of(nonce)) + R"("})");
        settle();
    }
    // The checked token reaches the hub with `key`; returns what the page would show.
    std::optional<LinkReport> report(const std::string& nonce, const std::string& subject,
                                     const std::string& key) {
        std::optional<LinkReport> report;
        hub_->google_checked({nonce, key, subject}, [&report](LinkReport r) { report = std::move(r); });
        settle();
        return report;
    }
    std::optional<LinkOutcome> checked(const std::string& nonce, const std::string& subject) {
        auto answer = report(nonce, subject, key_of(nonce));
        return answer ? std::optional(answer->outcome) : std::nullopt;
    }
    // The restore question that a sign-in with `subject` on `nonce` asks; its token, "" when none.
    std::string question(const std::string& nonce, const std::string& subject) {
        auto answer = report(nonce, subject, key_of(nonce));
        EXPECT_TRUE(answer && answer->outcome == LinkOutcome::confirm);
        return answer ? answer->confirmation : std::string();
    }
    std::optional<LinkOutcome> answered(const std::string& nonce, const std::string& confirmation, bool move,
                                        const std::string& key = "") {
        std::optional<LinkOutcome> outcome;
        hub_->restore_answered({nonce, key.empty() ? key_of(nonce) : key, confirmation, move},
                               [&outcome](LinkReport r) { outcome = r.outcome; });
        settle();
        return outcome;
    }
    void auth(std::uint64_t connection, const std::string& account, const std::string& secret) {
        say(connection, R"({"t":"auth","account":")" + account + R"(","secret":")" + secret + R"("})");
        settle();
    }
    // True when `secret` still signs `account` in (on a connection of its own).
    bool secret_works(const std::string& account, const std::string& secret) {
        auto probe = connect(99);
        auth(99, account, secret);
        bool works = probe->last().at("t").as_string() == "me";
        hub_->closed(99);
        return works;
    }
    // Sara (1) has linked google-1; a new device (2) signed in as "Newcomer" starts a link on N2.
    std::pair<std::shared_ptr<FakeConnection>, std::shared_ptr<FakeConnection>> sara_linked_and_newcomer() {
        auto old_device = connect(1);
        sign_in_as(1, 1, "Sara");
        start_link(1, N1);
        EXPECT_EQ(checked(N1, "google-1"), LinkOutcome::linked);
        auto new_device = connect(2);
        sign_in_as(2, 2, "Newcomer");
        start_link(2, N2);
        return {old_device, new_device};
    }
};

TEST_F(GoogleLinkHubTest, AFreeGoogleAccountLinksAndTheSameOneStaysLinked) {
    auto a = connect(1);
    sign_in_as(1, 1, "Sara");
    start_link(1, N1);
    EXPECT_EQ(a->types().back(), "me"); // no answer until the page reports
    EXPECT_EQ(checked(N1, "google-1"), LinkOutcome::linked);
    EXPECT_EQ(a->last().at("t").as_string(), "linked");
    EXPECT_EQ(storage_->account_of_google("google-1"), account_of(1));
    sign_in_as(1, 1, "Sara");
    EXPECT_TRUE(a->last().at("google").as_bool());
    start_link(1, N2);
    EXPECT_EQ(checked(N2, "google-1"), LinkOutcome::linked); // already this account's
    EXPECT_EQ(a->last().at("t").as_string(), "linked");
    EXPECT_EQ(checked(N2, "google-1"), LinkOutcome::no_link); // a nonce serves one link
}

TEST_F(GoogleLinkHubTest, AGoogleAccountOfAnotherAccountRestoresItWithAFreshSecret) {
    auto [old_device, new_device] = sara_linked_and_newcomer();
    auto asked = report(N2, "google-1", key_of(N2));
    ASSERT_TRUE(asked);
    ASSERT_EQ(asked->outcome, LinkOutcome::confirm);
    int sara_tag = storage_->find_account(account_of(1))->tag;
    int newcomer_tag = storage_->find_account(account_of(2))->tag;
    EXPECT_EQ(asked->moving, "Sara#" + std::to_string(sara_tag));
    EXPECT_EQ(asked->staying, "Newcomer#" + std::to_string(newcomer_tag));
    EXPECT_EQ(asked->confirmation.size(), 64u);
    EXPECT_EQ(new_device->types().back(), "me"); // nothing until the holder says yes
    EXPECT_EQ(answered(N2, asked->confirmation, true), LinkOutcome::restored);
    json::object restore = new_device->last();
    ASSERT_EQ(restore.at("t").as_string(), "account_restore");
    EXPECT_EQ(restore.at("account").as_string(), account_of(1));
    std::string secret(restore.at("secret").as_string());
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_NE(secret, SECRET);
    EXPECT_EQ(storage_->account_of_google("google-1"), account_of(1)); // the link stays where it was
    EXPECT_FALSE(storage_->find_account(account_of(2))->google);
    EXPECT_EQ(answered(N2, asked->confirmation, true), LinkOutcome::no_link); // once

    // The new device signs in with its own profile; the restored account keeps the stored one.
    say(2, R"({"t":"auth","account":")" + account_of(1) + R"(","secret":")" + secret +
               R"(","name":"Newcomer","gender":"m","country":"FR","avatar":4})");
    settle();
    EXPECT_EQ(new_device->last().at("t").as_string(), "me");
    EXPECT_EQ(new_device->last().at("name").as_string(), "Sara");
    EXPECT_EQ(storage_->find_account(account_of(1))->profile.name, "Sara");
    say(2, R"({"t":"auth","account":")" + account_of(1) + R"(","secret":")" + secret +
               R"(","name":"Sara Again"})");
    settle();
    EXPECT_EQ(new_device->last().at("name").as_string(), "Sara Again"); // later sign-ins update it as usual
    auto elsewhere = connect(3);
    auth(3, account_of(1), SECRET); // the old device's secret no longer works
    EXPECT_EQ(elsewhere->last().at("code").as_string(), "auth_failed");
}

TEST_F(GoogleLinkHubTest, ARestoreWaitsForTheHoldersYesAndACancelMovesNothing) {
    auto [old_device, new_device] = sara_linked_and_newcomer();
    std::string confirmation = question(N2, "google-1");
    EXPECT_TRUE(secret_works(account_of(1), SECRET));
    // Anything but the question's own token, with the link's own key, changes nothing.
    EXPECT_EQ(answered(N2, std::string(64, '0'), true), LinkOutcome::wrong_key);
    EXPECT_EQ(answered(N2, gt::auth::sha256_hex(confirmation), true), LinkOutcome::wrong_key);
    EXPECT_EQ(answered(N2, confirmation, true, std::string(64, '1')), LinkOutcome::wrong_key);
    EXPECT_EQ(answered(N1, confirmation, true), LinkOutcome::no_link);
    EXPECT_EQ(new_device->types().back(), "me");
    EXPECT_EQ(answered(N2, confirmation, false), LinkOutcome::cancelled);
    EXPECT_EQ(new_device->last().at("t").as_string(), "link_failed");
    EXPECT_EQ(answered(N2, confirmation, true), LinkOutcome::no_link); // the link is over
    EXPECT_TRUE(of_type(*new_device, "account_restore").empty());
    EXPECT_TRUE(secret_works(account_of(1), SECRET));
}

TEST_F(GoogleLinkHubTest, TheQuestionLastsAFewMinutesWithinTheLinksWindow) {
    auto [old_device, new_device] = sara_linked_and_newcomer();
    std::string first = question(N2, "google-1");
    now_ += 300'001;
    EXPECT_EQ(answered(N2, first, true), LinkOutcome::no_link);
    // The link itself is still under way: signing in again asks again, with a new token.
    std::string second = question(N2, "google-1");
    EXPECT_NE(second, first);
    EXPECT_EQ(answered(N2, first, true), LinkOutcome::wrong_key);
    // Never beyond the link's own window, which started 300 s before this question.
    now_ += 300'000;
    hub_->tick();
    EXPECT_EQ(answered(N2, second, true), LinkOutcome::no_link);
    EXPECT_TRUE(of_type(*new_device, "account_restore").empty());
    EXPECT_TRUE(secret_works(account_of(1), SECRET));
}

TEST_F(GoogleLinkHubTest, TheYesGoesOnlyToTheDeviceTheQuestionNamed) {
    auto [old_device, new_device] = sara_linked_and_newcomer();
    std::string confirmation = question(N2, "google-1");
    hub_->closed(2);
    auto again = connect(4);
    sign_in_as(4, 2, "Newcomer");
    start_link(4, N2); // the same game, back on a new connection
    EXPECT_EQ(answered(N2, confirmation, true), LinkOutcome::offline);
    EXPECT_TRUE(of_type(*again, "account_restore").empty());
    EXPECT_TRUE(secret_works(account_of(1), SECRET));
    // Signing in on the page again asks for the device the game is on now.
    confirmation = question(N2, "google-1");
    EXPECT_EQ(answered(N2, confirmation, true), LinkOutcome::restored);
    EXPECT_EQ(again->last().at("t").as_string(), "account_restore");
}

TEST_F(GoogleLinkHubTest, AWrongKeyChangesNothingAndTheLinkStaysForThePlayer) {
    auto a = connect(1);
    sign_in_as(1, 1, "Sara");
    start_link(1, N1);
    for (const std::string& key :
         {std::string(), std::string(64, 'f'), gt::auth::sha256_hex(key_of(N1)), key_of(N2)}) {
        auto refused = report(N1, "google-evil", key);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->outcome, LinkOutcome::wrong_key) << key;
        refused = report(N1, "", key); // nor does a refused token with a wrong key end the link
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->outcome, LinkOutcome::wrong_key) << key;
    }
    EXPECT_EQ(a->types().back(), "me");
    EXPECT_FALSE(storage_->account_of_google("google-evil"));
    EXPECT_EQ(checked(N1, "google-1"), LinkOutcome::linked);
    EXPECT_EQ(storage_->account_of_google("google-1"), account_of(1));
}

TEST_F(GoogleLinkHubTest, RefusedTokensAndUnknownOrStaleNoncesChangeNothing) {
    auto a = connect(1);
    sign_in_as(1, 1, "Sara");
    start_link(1, N1);
    EXPECT_EQ(checked(N1, ""), LinkOutcome::refused);
    EXPECT_EQ(a->last().at("t").as_string(), "link_failed");
    EXPECT_EQ(a->last().at("code").as_string(), "google_failed");
    EXPECT_EQ(checked(N1, "google-1"), LinkOutcome::no_link); // the refused link is over
    EXPECT_EQ(checked(N2, "google-1"), LinkOutcome::no_link); // never started
    start_link(1, N2);
    now_ += 600'001;
    EXPECT_EQ(checked(N2, "google-1"), LinkOutcome::no_link); // too old
    EXPECT_FALSE(storage_->account_of_google("google-1"));
    EXPECT_FALSE(storage_->find_account(account_of(1))->google);
    EXPECT_EQ(of_type(*a, "link_failed").size(), 1u);
    EXPECT_TRUE(of_type(*a, "linked").empty());
}

TEST_F(GoogleLinkHubTest, ANonceBelongsToTheAccountThatSentItFirst) {
    auto a = connect(1);
    sign_in_as(1, 1, "Sara");
    auto b = connect(2);
    sign_in_as(2, 2, "Omar");
    start_link(1, N1);
    start_link(2, N1);
    EXPECT_EQ(b->last().at("t").as_string(), "link_failed");
    EXPECT_EQ(checked(N1, "google-1"), LinkOutcome::linked);
    EXPECT_EQ(a->last().at("t").as_string(), "linked");
    EXPECT_EQ(storage_->account_of_google("google-1"), account_of(1));
    // A newer link of the same account replaces its older one.
    start_link(2, N2);
    start_link(2, "00000000000000000000000000000000");
    EXPECT_EQ(checked(N2, "google-2"), LinkOutcome::no_link);
}

TEST_F(GoogleLinkHubTest, TheLinkFollowsTheGameToItsNewConnection) {
    auto first = connect(1);
    sign_in_as(1, 1, "Sara");
    start_link(1, N1);
    hub_->closed(1);
    EXPECT_EQ(checked(N1, "google-1"), LinkOutcome::offline); // nobody to tell: kept for the game's return
    EXPECT_FALSE(storage_->account_of_google("google-1"));
    auto second = connect(2);
    sign_in_as(2, 1, "Sara");
    start_link(2, N1); // sent again after the reconnection
    EXPECT_EQ(checked(N1, "google-1"), LinkOutcome::linked);
    EXPECT_EQ(second->last().at("t").as_string(), "linked");
}

TEST_F(GoogleLinkHubTest, DeletingAnAccountFreesItsGoogleAccount) {
    auto a = connect(1);
    sign_in_as(1, 1, "Sara");
    start_link(1, N1);
    ASSERT_EQ(checked(N1, "google-1"), LinkOutcome::linked);
    start_link(1, N2);
    say(1, R"({"t":"account_delete"})");
    settle();
    ASSERT_EQ(a->last().at("t").as_string(), "account_deleted");
    EXPECT_FALSE(storage_->account_of_google("google-1"));
    EXPECT_EQ(checked(N2, "google-1"), LinkOutcome::no_link); // its link under way went with it
    auto b = connect(2);
    sign_in_as(2, 2, "Omar");
    start_link(2, N2);
    EXPECT_EQ(checked(N2, "google-1"), LinkOutcome::linked); // not a restore of the deleted account
    EXPECT_EQ(b->last().at("t").as_string(), "linked");
}

TEST_F(GoogleLinkHubTest, MalformedNoncesAreRefused) {
    auto a = connect(1);
    sign_in_as(1, 1, "Sara");
    const std::string key = R"(,"key":")" + gt::auth::sha256_hex(key_of(N1)) + R"(")";
    for (const char* nonce : {R"("short")", R"("0123456789abcdef0123456789abcdeg")", R"(12)", R"(null)"}) {
        say(1, std::string(R"({"t":"link_start","nonce":)") + nonce + key + "}");
        EXPECT_EQ(a->last().at("t").as_string(), "link_failed") << nonce;
        EXPECT_EQ(a->last().at("code").as_string(), "bad_value") << nonce;
    }
}

// Without the digest of its key a link could be finished by anyone who saw its nonce: such a start is
// refused (older games, which send none, can no longer link).
TEST_F(GoogleLinkHubTest, ALinkStartWithoutAWellFormedKeyIsRefused) {
    auto a = connect(1);
    sign_in_as(1, 1, "Sara");
    const std::string digest = gt::auth::sha256_hex(key_of(N1));
    for (const std::string& key :
         {std::string(), std::string(R"(,"key":"")"), R"(,"key":")" + digest.substr(1) + R"(")",
          R"(,"key":")" + digest + R"(0")", R"(,"key":")" + digest.substr(1) + R"(g")",
          std::string(R"(,"key":12)")}) {
        say(1, R"({"t":"link_start","nonce":")" + N1 + R"(")" + key + "}");
        EXPECT_EQ(a->last().at("t").as_string(), "link_failed") << key;
        EXPECT_EQ(a->last().at("code").as_string(), "bad_value") << key;
    }
    EXPECT_EQ(checked(N1, "google-1"), LinkOutcome::no_link);
    // Its own nonce again with another key is not the same link.
    start_link(1, N1);
    say(1, R"({"t":"link_start","nonce":")" + N1 + R"(","key":")" + std::string(64, 'e') + R"("})");
    EXPECT_EQ(a->last().at("code").as_string(), "google_failed");
    EXPECT_EQ(checked(N1, "google-1"), LinkOutcome::linked);
}

} // namespace
