#include "hub_fixture.h"

namespace {
using namespace hub_test;

class EarlyRequestsTest : public HubTest {
protected:
    // The types `peer` received after its first message of type `from`.
    static std::vector<std::string> after(const FakeConnection& peer, const std::string& from) {
        auto types = peer.types();
        auto it = std::find(types.begin(), types.end(), from);
        return it == types.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, types.end());
    }
    static std::size_t count(const FakeConnection& peer, std::string_view code) {
        std::size_t n = 0;
        for (const auto& m : of_type(peer, "error"))
            n += m.at("code").as_string() == code;
        return n;
    }
};

TEST_F(EarlyRequestsTest, RequestsBeforeTheSignInRunInOrderAfterIt) {
    auto a = connect(1);
    say(1, R"({"t":"friends"})");
    say(1, R"({"t":"privacy","show_online":false,"allow_join":true})");
    say(1, R"({"t":"leaderboard","scope":"global"})");
    say(1, R"({"t":"quick"})"); // a room action waits as well
    settle();
    EXPECT_EQ(a->types(), (std::vector<std::string>{"welcome"}));
    sign_in(1);
    // In order; the room answers at once, the lists once the storage has read them.
    ASSERT_EQ(game_->handled.size(), 1u);
    EXPECT_EQ(after(*a, "me"), (std::vector<std::string>{"room", "friends", "leaderboard"}));
    EXPECT_FALSE(storage_->find_account(ACCOUNT)->privacy.show_online);
    EXPECT_EQ(count(*a, "not_signed_in"), 0u);
}

TEST_F(EarlyRequestsTest, AtMostSixteenWait) {
    auto a = connect(1);
    for (int n = 0; n < 17; ++n)
        say(1, R"({"t":"leaderboard","scope":"global"})");
    EXPECT_EQ(count(*a, "not_signed_in"), 1u); // the seventeenth, at once
    sign_in(1);
    EXPECT_EQ(of_type(*a, "leaderboard").size(), 16u);
    EXPECT_EQ(count(*a, "not_signed_in"), 1u);
}

TEST_F(EarlyRequestsTest, AFailedSignInRefusesWhatWaited) {
    struct Case {
        const char* what;
        std::string auth;
    };
    const Case cases[] = {
        {"wrong secret", R"({"t":"auth","account":")" + std::string(ACCOUNT) + R"(","secret":")" +
                             std::string(64, 'b') + R"("})"},
        {"malformed", R"({"t":"auth","account":"nobody","secret":"x"})"},
    };
    connect(9);
    sign_in(9); // the account exists with SECRET
    std::uint64_t id = 1;
    for (const Case& c : cases) {
        auto a = connect(id);
        say(id, R"({"t":"friends"})");
        say(id, R"({"t":"leaderboard","scope":"global"})");
        say(id, R"({"t":"join","code":"ABCD"})");
        say(id, c.auth);
        settle();
        EXPECT_EQ(after(*a, "welcome"), (std::vector<std::string>{"error", "error", "error", "error"}))
            << c.what;
        EXPECT_EQ(of_type(*a, "error").front().at("code").as_string(), "auth_failed") << c.what;
        EXPECT_EQ(count(*a, "not_signed_in"), 3u) << c.what;
        // Nothing waits any longer on this connection.
        say(id, R"({"t":"friends"})");
        say(id, R"({"t":"quick"})");
        EXPECT_EQ(count(*a, "not_signed_in"), 5u) << c.what;
        EXPECT_TRUE(game_->handled.empty()) << c.what; // no room action reached the game
        ++id;
    }
}

TEST_F(EarlyRequestsTest, RequestsWaitTenSecondsAtMost) {
    auto a = connect(1);
    say(1, R"({"t":"friends"})");
    now_ += 6000;
    say(1, R"({"t":"leaderboard","scope":"global"})");
    now_ += 3999;
    hub_->tick();
    EXPECT_EQ(count(*a, "not_signed_in"), 0u);
    now_ += 1;
    hub_->tick();
    EXPECT_EQ(count(*a, "not_signed_in"), 1u); // the first, after ten seconds
    sign_in(1);
    EXPECT_EQ(after(*a, "me"), (std::vector<std::string>{"leaderboard"}));
}

TEST_F(EarlyRequestsTest, AClosedConnectionLeavesNothingWaiting) {
    auto a = connect(1);
    say(1, R"({"t":"friends"})");
    hub_->closed(1);
    now_ += 20'000;
    hub_->tick(); // must not touch the gone session
    settle();
    EXPECT_EQ(count(*a, "not_signed_in"), 0u);
}

} // namespace
