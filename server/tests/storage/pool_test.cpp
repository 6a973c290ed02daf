#include "storage/pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace gt::storage;

namespace {

// A connection that only knows whether it broke.
class FakeDatabase final : public Database {
public:
    explicit FakeDatabase(int number)
        : number(number) {}
    std::unique_ptr<Query> prepare(const char*) override { return nullptr; }
    void exec(const char*) override {}
    void begin() override {}
    void lock_schema() override {}
    int schema_version() override { return 0; }
    void set_schema_version(int) override {}
    const char* ordered_join() const override { return "JOIN"; }
    void ids_copied(const char*) override {}
    bool broken() const override { return lost; }

    int number;
    bool lost = false;
};

int number_of(const Pool::Lease& lease) {
    return static_cast<FakeDatabase&>(*lease).number;
}

TEST(Pool, OpensOnDemandUpToItsSizeAndReplacesABrokenConnection) {
    int opened = 0;
    Pool pool([&opened] { return std::make_unique<FakeDatabase>(++opened); }, 2);
    EXPECT_EQ(opened, 1); // at once, so that a wrong address fails at start
    {
        auto first = pool.lease();
        auto second = pool.lease();
        EXPECT_EQ(opened, 2);
        EXPECT_NE(number_of(first), number_of(second));
        static_cast<FakeDatabase&>(*second).lost = true;
    }
    auto again = pool.lease();
    auto fresh = pool.lease();
    EXPECT_EQ(opened, 3);
    EXPECT_EQ(number_of(again) + number_of(fresh), 1 + 3); // the broken one is gone, the good one back
}

TEST(Pool, ALeaseWaitsWhileEveryConnectionIsOut) {
    Pool pool([] { return std::make_unique<FakeDatabase>(1); }, 1);
    std::atomic<bool> got{false};
    std::thread waiter;
    {
        auto held = pool.lease();
        waiter = std::thread([&] {
            auto lease = pool.lease();
            got = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(got.load());
    }
    waiter.join();
    EXPECT_TRUE(got.load());
}

TEST(Pool, AFailedConnectFreesItsPlace) {
    int attempts = 0;
    Pool pool(
        [&attempts]() -> std::unique_ptr<Database> {
            if (++attempts == 2) throw StorageError("server away");
            return std::make_unique<FakeDatabase>(attempts);
        },
        2);
    auto first = pool.lease();
    EXPECT_THROW(pool.lease(), StorageError);
    auto second = pool.lease(); // the place the failure took is free again
    EXPECT_EQ(number_of(second), 3);
}

} // namespace
