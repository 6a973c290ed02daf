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
    // `{"t":"friends","x":[0,0,...]}` of `bytes` bytes: a request that asks for little, padded out.
    static std::string padded_friends(std::size_t bytes) {
        std::string text = R"({"t":"friends","x":[0)";
        while (text.size() + 4 <= bytes)
            text += ",0";
        text.resize(bytes - 2, ' ');
        return text + "]}";
    }
    static std::string auth_text(int n) {
        return R"({"t":"auth","account":")" + account_of(n) + R"(","secret":")" + SECRET + R"("})";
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

TEST_F(EarlyRequestsTest, AConnectionsEarlyRequestsNeverHoldMoreThanItsBound) {
    const HubOptions bounds;
    const std::size_t sizes[] = {2u << 20, 6u << 10, 1u << 10};
    std::uint64_t id = 1;
    for (std::size_t size : sizes) {
        auto a = connect(id);
        say(id, R"({"t":"leaderboard","scope":"global"})");
        std::size_t refused = 0;
        for (int n = 0; n < 15; ++n) {
            say(id, padded_friends(size));
            EXPECT_LE(hub_->early_bytes(id), bounds.early_connection_bytes) << size;
            refused = count(*a, "not_signed_in"); // each refusal comes at once
        }
        // Too large to wait at all; too many bytes together; or small enough that all of them wait.
        if (size > bounds.early_request_bytes) {
            EXPECT_EQ(refused, 15u) << size;
        } else if (size * 15 > bounds.early_connection_bytes) {
            EXPECT_GT(refused, 0u) << size;
        } else {
            EXPECT_EQ(refused, 0u) << size;
        }
        // The connection keeps working: what waits runs after the sign-in, in the order it came.
        sign_in_as(id, static_cast<int>(id), "Nour");
        std::vector<std::string> expected{"leaderboard"};
        expected.insert(expected.end(), 15 - refused, "friends");
        EXPECT_EQ(after(*a, "me"), expected) << size;
        EXPECT_EQ(hub_->early_bytes(id), 0u) << size;
        ++id;
    }
}

TEST_F(EarlyRequestsTest, AnAddressHoldsNoMoreThanItsBoundAcrossItsConnections) {
    const HubOptions bounds;
    const std::string address = "10.0.0.5";
    std::size_t refused = 0;
    for (std::uint64_t id = 1; id <= 8; ++id) {
        auto peer = connect(id, address);
        for (int n = 0; n < 15; ++n) {
            say(id, padded_friends(4u << 10));
            EXPECT_LE(hub_->early_bytes_of_address(address), bounds.early_address_bytes);
        }
        refused += count(*peer, "not_signed_in");
    }
    EXPECT_GT(refused, 0u);
    // Another address is not affected.
    connect(20, "10.0.0.6");
    say(20, padded_friends(4u << 10));
    EXPECT_GT(hub_->early_bytes(20), 0u);
    // What waited is given back when its connection closes or it expires.
    const std::size_t held = hub_->early_bytes_of_address(address), first = hub_->early_bytes(1);
    EXPECT_GT(first, 0u);
    hub_->closed(1);
    EXPECT_EQ(hub_->early_bytes_of_address(address), held - first);
    now_ += bounds.early_wait_ms;
    hub_->tick();
    EXPECT_EQ(hub_->early_bytes_of_address(address), 0u);
    auto later = connect(30, address);
    say(30, padded_friends(4u << 10));
    EXPECT_EQ(count(*later, "not_signed_in"), 0u);
}

TEST_F(EarlyRequestsTest, RequestsHeldWhileASignInRunsStayWithinTheirBound) {
    const HubOptions bounds;
    auto a = connect(1);
    say(1, auth_text(1)); // the sign-in runs on the storage thread; what comes meanwhile is held
    say(1, R"({"t":"leaderboard","scope":"global"})");
    for (int n = 0; n < 8; ++n) {
        say(1, padded_friends(2u << 20));
        EXPECT_LE(hub_->held_bytes(1), bounds.held_bytes);
    }
    std::size_t refused = count(*a, "not_allowed");
    EXPECT_GT(refused, 0u);
    settle();
    std::vector<std::string> expected{"leaderboard"};
    expected.insert(expected.end(), 8 - refused, "friends");
    EXPECT_EQ(after(*a, "me"), expected);
    EXPECT_EQ(hub_->held_bytes(1), 0u);
}

} // namespace
