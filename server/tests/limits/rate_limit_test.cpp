#include "limits/failure_gate.h"
#include "limits/rate_limit.h"

#include <gtest/gtest.h>

using namespace gt::limits;

TEST(TokenBucket, BurstThenSteadyRate) {
    TokenBucket bucket({3, 2}); // 3 at once, then one per 500 ms
    EXPECT_TRUE(bucket.take(0));
    EXPECT_TRUE(bucket.take(0));
    EXPECT_TRUE(bucket.take(0));
    EXPECT_FALSE(bucket.take(0));
    EXPECT_FALSE(bucket.take(499));
    EXPECT_TRUE(bucket.take(500));
    EXPECT_FALSE(bucket.take(600));
    EXPECT_FALSE(bucket.full(600));
    EXPECT_TRUE(bucket.full(10'000));
    EXPECT_TRUE(bucket.take(10'000));
    EXPECT_TRUE(bucket.take(10'000));
    EXPECT_TRUE(bucket.take(10'000));
    EXPECT_FALSE(bucket.take(10'000)); // never holds more than the burst
}

TEST(TokenBucket, ClockGoingBackwardsGivesNothingExtra) {
    TokenBucket bucket({1, 1});
    EXPECT_TRUE(bucket.take(5000));
    EXPECT_FALSE(bucket.take(1000));
    EXPECT_FALSE(bucket.take(5500));
    EXPECT_TRUE(bucket.take(6000));
}

TEST(ConnectionLimiter, ChatHasItsOwnBudgetInsideTheTextBudget) {
    ConnectionRates rates;
    rates.text = {10, 1};
    rates.chat = {2, 1};
    ConnectionLimiter limiter(rates);
    EXPECT_EQ(limiter.text("chat", 0), Verdict::ok);
    EXPECT_EQ(limiter.text("chat", 0), Verdict::ok);
    EXPECT_EQ(limiter.text("chat", 0), Verdict::refused);
    EXPECT_EQ(limiter.text("ready", 0), Verdict::ok); // other types still pass
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(limiter.text("ping", 0), Verdict::ok);
    EXPECT_EQ(limiter.text("ping", 0), Verdict::refused); // text budget spent
}

TEST(ConnectionLimiter, EachLimitedTypeIsSeparate) {
    ConnectionRates rates;
    rates.react = {1, 0.001};
    rates.search = {1, 0.001};
    rates.voice = {2, 0.001};
    ConnectionLimiter limiter(rates);
    EXPECT_EQ(limiter.text("react", 0), Verdict::ok);
    EXPECT_EQ(limiter.text("react", 1), Verdict::refused);
    EXPECT_EQ(limiter.text("search", 1), Verdict::ok);
    EXPECT_EQ(limiter.text("search", 2), Verdict::refused);
    EXPECT_EQ(limiter.voice(2), Verdict::ok);
    EXPECT_EQ(limiter.voice(2), Verdict::ok);
    EXPECT_EQ(limiter.voice(2), Verdict::refused);
}

TEST(AddressLimiter, FailuresPerAddressAndSweep) {
    AddressLimiter limiter({3, 0.1}); // three failures, then one more every 10 s
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(limiter.allowed("10.0.0.1", 0));
        limiter.failed("10.0.0.1", 0);
    }
    EXPECT_FALSE(limiter.allowed("10.0.0.1", 0));
    EXPECT_TRUE(limiter.allowed("10.0.0.2", 0)); // another address is unaffected
    EXPECT_FALSE(limiter.allowed("10.0.0.1", 9'999));
    EXPECT_TRUE(limiter.allowed("10.0.0.1", 10'000));
    EXPECT_EQ(limiter.tracked(), 1u);
    limiter.sweep(10'000);
    EXPECT_EQ(limiter.tracked(), 1u); // not refilled yet
    limiter.sweep(40'000);
    EXPECT_EQ(limiter.tracked(), 0u);
}

TEST(TokenBucket, SaysHowLongUntilTheNextToken) {
    TokenBucket bucket({2, 0.25}); // two at once, then one every 4 s
    EXPECT_EQ(bucket.ms_until_token(0), 0);
    bucket.take(0);
    bucket.take(0);
    EXPECT_EQ(bucket.ms_until_token(0), 4000);
    EXPECT_EQ(bucket.ms_until_token(2500), 1500);
    EXPECT_EQ(bucket.ms_until_token(4000), 0);
    TokenBucket never({1, 0});
    EXPECT_EQ(never.ms_until_token(0), 0);
    never.take(0);
    EXPECT_GT(never.ms_until_token(0), 1'000'000'000); // empty for good: no wait ends it
}

TEST(FailureGate, AnAddressThatUsedItsFailuresWaitsWhateverItSends) {
    FailureGate gate({3, 0.1}); // three failures, then one more every 10 s
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gate.wait_ms("10.0.0.1", 0), 0);
        gate.failed("10.0.0.1", 0);
    }
    EXPECT_EQ(gate.wait_ms("10.0.0.1", 0), 10'000);
    EXPECT_EQ(gate.wait_ms("10.0.0.1", 9'000), 1'000);
    EXPECT_EQ(gate.wait_ms("10.0.0.2", 0), 0); // another address is unaffected
    EXPECT_EQ(gate.wait_ms("10.0.0.1", 10'000), 0);
    gate.failed("10.0.0.1", 10'000);
    EXPECT_EQ(gate.wait_ms("10.0.0.1", 10'000), 10'000); // one try per refill, no new burst
    // Addresses whose budget refilled are forgotten as failures come in from others.
    gate.failed("10.0.0.3", 100'000);
    EXPECT_EQ(gate.tracked(), 1u);
}
