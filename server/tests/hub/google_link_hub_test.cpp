#include "hub_fixture.h"

namespace {
using namespace hub_test;

const std::string N1 = "0123456789abcdef0123456789abcdef";
const std::string N2 = "fedcba9876543210fedcba9876543210";

class GoogleLinkHubTest : public HubTest {
protected:
    void SetUp() override {
        HubOptions options;
        options.google_sign_in = true;
        make_hub(options);
    }
    void start_link(std::uint64_t connection, const std::string& nonce) {
        say(connection, R"({"t":"link_start","nonce":")" + nonce + R"("})");
        settle();
    }
    // The checked token reaches the hub; returns what the page would tell.
    std::optional<LinkOutcome> checked(const std::string& nonce, const std::string& subject) {
        std::optional<LinkOutcome> outcome;
        hub_->google_checked(nonce, subject, [&outcome](LinkOutcome o) { outcome = o; });
        settle();
        return outcome;
    }
    void auth(std::uint64_t connection, const std::string& account, const std::string& secret) {
        say(connection, R"({"t":"auth","account":")" + account + R"(","secret":")" + secret + R"("})");
        settle();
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
    auto old_device = connect(1);
    sign_in_as(1, 1, "Sara");
    start_link(1, N1);
    ASSERT_EQ(checked(N1, "google-1"), LinkOutcome::linked);

    auto new_device = connect(2);
    sign_in_as(2, 2, "Newcomer");
    start_link(2, N2);
    EXPECT_EQ(checked(N2, "google-1"), LinkOutcome::restored);
    json::object restore = new_device->last();
    ASSERT_EQ(restore.at("t").as_string(), "account_restore");
    EXPECT_EQ(restore.at("account").as_string(), account_of(1));
    std::string secret(restore.at("secret").as_string());
    EXPECT_EQ(secret.size(), 64u);
    EXPECT_NE(secret, SECRET);
    EXPECT_EQ(storage_->account_of_google("google-1"), account_of(1)); // the link stays where it was
    EXPECT_FALSE(storage_->find_account(account_of(2))->google);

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
    for (const char* nonce : {R"("short")", R"("0123456789abcdef0123456789abcdeg")", R"(12)", R"(null)"}) {
        say(1, std::string(R"({"t":"link_start","nonce":)") + nonce + "}");
        EXPECT_EQ(a->last().at("t").as_string(), "link_failed") << nonce;
        EXPECT_EQ(a->last().at("code").as_string(), "bad_value") << nonce;
    }
}

} // namespace
