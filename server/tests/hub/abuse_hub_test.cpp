// What one player or one address can do to others: guess room codes, create accounts, upload pictures and
// bury someone in notices. Each is bounded.

#include "hub_fixture.h"

#include "core/clock.h"

#include "social/pictures.h"

namespace {
using namespace hub_test;

using AbuseHubTest = HubTest;

std::string join_code(const std::string& code) {
    return R"({"t":"join","code":")" + code + R"("})";
}

TEST_F(AbuseHubTest, WrongRoomCodesRunOutPerConnectionThenPerAddress) {
    const std::string address = "10.0.0.5";
    auto first = connect(1, address);
    sign_in_as(1, 1, "Sara");
    for (int i = 0; i < 5; ++i) {
        say(1, join_code("ZZZ" + std::string(1, static_cast<char>('A' + i))));
        EXPECT_EQ(game_->handled.size(), static_cast<std::size_t>(i + 1)); // handed on: the game refuses it
    }
    // Out of guesses: even a right code is refused now, so the answer tells nothing.
    say(1, join_code("ABCD"));
    EXPECT_EQ(first->last().at("code").as_string(), "not_allowed");
    EXPECT_EQ(game_->handled.size(), 5u);

    // Each further connection of the address has its own five, until the address has used twenty.
    for (std::uint64_t id = 2; id <= 4; ++id) {
        connect(id, address);
        sign_in_as(id, static_cast<int>(id), "Guess");
        for (int i = 0; i < 5; ++i)
            say(id, join_code("ZZZZ"));
    }
    EXPECT_EQ(game_->handled.size(), 20u);
    auto fifth = connect(5, address);
    sign_in_as(5, 5, "Guess");
    say(5, join_code("ZZZZ"));
    EXPECT_EQ(fifth->last().at("code").as_string(), "not_allowed");
    // Another address is not affected, and a code that exists costs nothing.
    auto other = connect(6, "10.0.0.6");
    sign_in_as(6, 6, "Omar");
    for (int i = 0; i < 10; ++i)
        say(6, join_code("ABCD"));
    EXPECT_EQ(other->last().at("t").as_string(), "room");
    // The budget comes back slowly: one guess a minute.
    now_ += 60'000;
    say(5, join_code("ZZZZ"));
    EXPECT_EQ(game_->handled.back().first, id_of(*fifth));
    say(5, join_code("ZZZZ"));
    EXPECT_EQ(fifth->last().at("code").as_string(), "not_allowed");
}

TEST_F(AbuseHubTest, NewAccountsAreLimitedPerAddressAndHour) {
    const std::string address = "10.0.0.7";
    for (int n = 1; n <= 10; ++n) {
        auto peer = connect(static_cast<std::uint64_t>(n), address);
        sign_in_as(static_cast<std::uint64_t>(n), n, "New");
        EXPECT_EQ(peer->last().at("t").as_string(), "me") << n;
    }
    auto eleventh = connect(11, address);
    sign_in_as(11, 11, "New");
    EXPECT_EQ(eleventh->last().at("code").as_string(), "not_allowed");
    EXPECT_FALSE(storage_->find_account(account_of(11)));
    // Existing accounts still sign in from there; other addresses still create.
    sign_in_as(11, 3, "Old");
    EXPECT_EQ(eleventh->last().at("t").as_string(), "me");
    auto elsewhere = connect(12, "10.0.0.8");
    sign_in_as(12, 12, "New");
    EXPECT_EQ(elsewhere->last().at("t").as_string(), "me");
    // Ten an hour: one more after six minutes.
    now_ += 6 * 60'000;
    auto later = connect(13, address);
    sign_in_as(13, 13, "New");
    EXPECT_EQ(later->last().at("t").as_string(), "me");
    sign_in_as(13, 14, "New");
    EXPECT_EQ(later->last().at("code").as_string(), "not_allowed");
}

TEST_F(AbuseHubTest, PictureBytesAndSendsAreCountedPerAccountAcrossReconnects) {
    HubOptions options;
    options.picture_bytes_per_day = 3000;
    make_hub(options);
    connect(1);
    sign_in_as(1, 1, "Sara");
    auto omar = connect(2);
    sign_in_as(2, 2, "Omar");
    say(1, R"({"t":"friend_request","to":")" + account_of(2) + R"("})");
    settle();
    say(2, R"({"t":"friend_respond","from":")" + account_of(1) + R"(","accept":true})");
    settle();
    const std::string picture = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(992, 'p'); // 1000 bytes
    auto send_picture = [&](std::uint64_t id, const std::string& ref) {
        say(id, R"({"t":"img_send","to":")" + account_of(2) + R"(","data":")" +
                    gt::social::base64_encode(picture) + R"(","ref":")" + ref + R"("})");
        settle();
    };
    auto stored = [&] { return of_type(*omar, "msg").size(); };
    send_picture(1, "a");
    send_picture(1, "b");
    EXPECT_EQ(stored(), 2u);
    // A new connection of the same account starts with what is left, not with a fresh quota.
    hub_->closed(1);
    auto again = connect(3);
    sign_in_as(3, 1, "Sara");
    send_picture(3, "c");
    EXPECT_EQ(stored(), 3u);
    send_picture(3, "d");
    EXPECT_EQ(stored(), 3u);
    EXPECT_EQ(of_type(*again, "img_failed").size(), 1u);
    EXPECT_EQ(of_type(*again, "error").back().at("code").as_string(), "not_allowed");

    // The send budget is the account's too: ten at once (three pictures went), whatever the connection.
    for (int i = 0; i < 7; ++i) // each its own ref: a repeated ref would be the same message again
        say(3, R"({"t":"msg_send","to":")" + account_of(2) + R"(","body":"hi","ref":"t)" + std::to_string(i) +
                   R"("})");
    settle();
    EXPECT_EQ(of_type(*omar, "msg").size(), 10u);
    hub_->closed(3);
    auto third = connect(4);
    sign_in_as(4, 1, "Sara");
    say(4, R"({"t":"msg_send","to":")" + account_of(2) + R"(","body":"hi","ref":"t7"})");
    settle();
    EXPECT_EQ(third->last().at("code").as_string(), "not_allowed");
}

TEST_F(AbuseHubTest, TheDaysPictureBytesSurviveARestartAndYesterdaysDoNotCount) {
    HubOptions options;
    options.picture_bytes_per_day = 3000;
    make_hub(options);
    const std::string picture = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(992, 'p'); // 1000 bytes
    std::shared_ptr<FakeConnection> sara, omar;
    auto start = [&] { // both signed in to a hub that has just started
        sara = connect(1);
        sign_in_as(1, 1, "Sara");
        omar = connect(2);
        sign_in_as(2, 2, "Omar");
    };
    auto send_picture = [&](const std::string& ref) {
        say(1, R"({"t":"img_send","to":")" + account_of(2) + R"(","data":")" +
                   gt::social::base64_encode(picture) + R"(","ref":")" + ref + R"("})");
        settle();
        return of_type(*sara, "img_failed").empty();
    };
    start();
    befriend();
    // Yesterday's pictures were yesterday's quota.
    std::int64_t today_ms = gt::hub::utc_day(gt::core::wall_ms()) * gt::hub::MS_PER_DAY;
    storage_->add_message({0, account_of(1), account_of(2), "", true, today_ms - 1, false, false},
                          std::string(5000, 'y'));
    EXPECT_TRUE(send_picture("a"));
    EXPECT_TRUE(send_picture("b"));

    make_hub(options); // a restart: a new hub over the same storage
    start();
    EXPECT_TRUE(send_picture("c"));
    EXPECT_FALSE(send_picture("d"));
    EXPECT_EQ(of_type(*sara, "error").back().at("code").as_string(), "not_allowed");
    EXPECT_EQ(storage_->picture_bytes_since(account_of(1), today_ms), 3000);
}

TEST_F(AbuseHubTest, RepeatedFriendRequestsToOnePlayerAreLimited) {
    connect(1);
    sign_in_as(1, 1, "Sara");
    auto omar = connect(2);
    sign_in_as(2, 2, "Omar");
    for (int i = 0; i < 5; ++i) {
        say(1, R"({"t":"friend_request","to":")" + account_of(2) + R"("})");
        settle();
        say(1, R"({"t":"friend_remove","id":")" + account_of(2) + R"("})");
        settle();
    }
    EXPECT_EQ(of_type(*omar, "friend_req").size(), 2u);
    // Asking someone else is not affected.
    auto lina = connect(3);
    sign_in_as(3, 3, "Lina");
    say(1, R"({"t":"friend_request","to":")" + account_of(3) + R"("})");
    settle();
    EXPECT_EQ(of_type(*lina, "friend_req").size(), 1u);
}

TEST_F(AbuseHubTest, FriendRequestsAreLimitedPerSenderAcrossPlayers) {
    const HubOptions bounds;
    auto sara = connect(1);
    sign_in_as(1, 1, "Sara");
    const int others = 40; // each on an address of its own: new accounts are limited per address
    std::vector<std::shared_ptr<FakeConnection>> peers;
    for (int n = 2; n < 2 + others; ++n) {
        peers.push_back(connect(static_cast<std::uint64_t>(n), "10.1.0." + std::to_string(n)));
        sign_in_as(static_cast<std::uint64_t>(n), n, "Other");
    }
    auto reached = [&] {
        std::size_t n = 0;
        for (const auto& peer : peers)
            n += !of_type(*peer, "friend_req").empty();
        return n;
    };
    auto ask = [&](int n) {
        say(1, R"({"t":"friend_request","to":")" + account_of(n) + R"("})");
        settle();
    };
    for (int n = 2; n < 2 + others; ++n)
        ask(n);
    const std::size_t burst = static_cast<std::size_t>(bounds.friend_requests_per_sender.burst);
    EXPECT_EQ(reached(), burst);
    EXPECT_EQ(sara->last().at("code").as_string(), "not_allowed"); // as every other rate limit answers
    // Then at the steady rate.
    now_ += static_cast<std::int64_t>(1000 / bounds.friend_requests_per_sender.per_second);
    ask(2 + others - 1);
    EXPECT_EQ(reached(), burst + 1);
    ask(2 + others - 2);
    EXPECT_EQ(reached(), burst + 1);
    // Someone else still asks freely.
    auto lina = connect(100, "10.2.0.1");
    sign_in_as(100, 100, "Lina");
    say(100, R"({"t":"friend_request","to":")" + account_of(2 + others - 2) + R"("})");
    settle();
    EXPECT_EQ(reached(), burst + 2);
}

} // namespace

namespace {

TEST(Base64Size, MatchesTheDecodedLengthWithAndWithoutPadding) {
    for (std::size_t n = 0; n < 12; ++n) {
        std::string encoded = gt::social::base64_encode(std::string(n, 'z'));
        EXPECT_EQ(gt::social::base64_size(encoded), n) << encoded;
        while (!encoded.empty() && encoded.back() == '=')
            encoded.pop_back();
        EXPECT_EQ(gt::social::base64_size(encoded), n) << encoded;
    }
}

} // namespace
