// Two server processes on one PostgreSQL database, each with its own pool: the rows that say which holds
// which room and session, the sweep of a process gone silent, and the LISTEN connection beside the pool.

#include "postgres_cluster.h"
#include "storage/cluster.h"
#include "storage/open_storage.h"
#include "storage/postgres_database.h"
#include "storage/postgres_listener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace gt::storage;
using namespace std::chrono_literals;

namespace {

constexpr auto PATIENCE = 30s; // generous: the machine may be busy

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override {
        cluster_ = gt::testing::PostgresCluster::shared();
        if (!cluster_) GTEST_SKIP() << gt::testing::postgres_skip_message();
        location_ = cluster_->create_database();
        one_ = process();
        two_ = process();
        one_->register_process("one", "wss://one.example/ws");
        two_->register_process("two", "wss://two.example/ws");
    }

    // A process's store, on a pool of its own.
    std::unique_ptr<ClusterStore> process() { return postgres_cluster_store(connect_store(location_, 2)); }

    static SessionRow session(const std::string& account, const std::string& process) {
        SessionRow row;
        row.account = account;
        row.process = process;
        return row;
    }

    // Runs `sql` (fixed text) on a connection of its own and returns the first column of its first row.
    std::int64_t scalar(const char* sql) {
        auto pool = connect_store(location_, 1);
        Statement select(*pool->lease(), sql);
        return select.step() ? select.integer(0) : -1;
    }

    std::shared_ptr<gt::testing::PostgresCluster> cluster_;
    std::string location_;
    std::unique_ptr<ClusterStore> one_, two_;
};

TEST_F(ClusterTest, ACodeReservedByOneIsRefusedToTheOtherUntilItCloses) {
    EXPECT_EQ(one_->reserve_codes("one", {"AAAA", "BBBB"}), (std::vector<std::string>{"AAAA", "BBBB"}));
    EXPECT_EQ(two_->reserve_codes("two", {"BBBB", "CCCC", "AAAA"}), (std::vector<std::string>{"CCCC"}));
    EXPECT_THROW(two_->open_room("two", "BBBB"), StorageError);
    EXPECT_TRUE(one_->reserve_codes("one", {"CCCC"}).empty());

    one_->close_room("one", "AAAA");
    two_->close_room("two", "BBBB"); // not its own: nothing happens
    EXPECT_EQ(two_->reserve_codes("two", {"AAAA", "BBBB"}), (std::vector<std::string>{"AAAA"}));

    // A process that is not registered takes nothing.
    EXPECT_THROW(two_->reserve_codes("three", {"DDDD"}), StorageError);
    EXPECT_TRUE(one_->reserve_codes("one", {"DDDD"}) == std::vector<std::string>{"DDDD"});
}

TEST_F(ClusterTest, ARoomOpenOnOneIsFoundByTheOtherOnly) {
    one_->reserve_codes("one", {"QWER"});
    EXPECT_EQ(two_->room_url("two", "QWER"), std::nullopt); // reserved is not open
    one_->open_room("one", "QWER");
    EXPECT_EQ(two_->room_url("two", "QWER"), "wss://one.example/ws");
    EXPECT_EQ(one_->room_url("one", "QWER"), std::nullopt); // a room of its own is not elsewhere
    EXPECT_EQ(two_->room_url("two", "ZZZZ"), std::nullopt);

    two_->open_room("two", "ASDF"); // opening a code not reserved first takes it
    EXPECT_EQ(one_->room_url("one", "ASDF"), "wss://two.example/ws");

    one_->close_room("one", "QWER");
    EXPECT_EQ(two_->room_url("two", "QWER"), std::nullopt);
    EXPECT_EQ(one_->process_url("two"), "wss://two.example/ws");
    EXPECT_EQ(one_->process_url("three"), std::nullopt);
}

TEST_F(ClusterTest, ASessionTakenOverElsewhereSurvivesTheFirstProcessDroppingIt) {
    one_->put_session(session("x", "one"));
    SessionRow moved = session("x", "two");
    moved.show_online = false;
    moved.allow_join = false;
    moved.hosting = true;
    moved.is_public = true;
    moved.in_game = true;
    moved.room = "QWER";
    moved.host = "player-7";
    two_->put_session(moved);
    one_->drop_session("one", "x"); // the first process lets go late

    auto rows = one_->sessions({"x"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].process, "two");
    EXPECT_FALSE(rows[0].show_online);
    EXPECT_FALSE(rows[0].allow_join);
    EXPECT_TRUE(rows[0].hosting);
    EXPECT_TRUE(rows[0].is_public);
    EXPECT_TRUE(rows[0].in_game);
    EXPECT_EQ(rows[0].room, "QWER");
    EXPECT_EQ(rows[0].host, "player-7");

    two_->drop_session("two", "x");
    EXPECT_TRUE(one_->sessions({"x"}).empty());
    EXPECT_THROW(one_->put_session(session("y", "three")), StorageError); // not registered
}

// A friend list is longer than one query's worth of accounts; a list shorter than that works as well.
TEST_F(ClusterTest, SessionsOfManyAccountsAreReadWhateverTheirNumber) {
    std::vector<std::string> asked;
    for (int i = 0; i < 75; ++i) {
        std::string account = "acc" + std::to_string(i);
        asked.push_back(account);
        SessionRow row = session(account, i % 2 ? "one" : "two");
        row.show_online = i % 4 == 1;
        if (i % 3 != 0) (i % 2 ? one_ : two_)->put_session(row);
    }
    asked.push_back("nobody");
    auto rows = two_->sessions(asked);
    std::vector<std::string> found;
    for (const auto& row : rows) {
        found.push_back(row.account);
        int i = std::stoi(row.account.substr(3));
        EXPECT_EQ(row.process, i % 2 ? "one" : "two");
        EXPECT_EQ(row.show_online, i % 4 == 1);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 75; ++i)
        if (i % 3 != 0) expected.push_back("acc" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(one_->sessions({"acc1"}).size(), 1u);
    EXPECT_TRUE(one_->sessions({}).empty());
}

// A process started again under the same id after a crash holds none of the rooms or sessions it left.
TEST_F(ClusterTest, RegisteringAgainDropsTheRowsOfTheEarlierRun) {
    two_->reserve_codes("two", {"QWER"});
    two_->open_room("two", "QWER");
    two_->put_session(session("x", "two"));
    auto restarted = process();
    restarted->register_process("two", "wss://two-b.example/ws");
    EXPECT_EQ(one_->room_url("one", "QWER"), std::nullopt);
    EXPECT_TRUE(one_->sessions({"x"}).empty());
    EXPECT_EQ(one_->process_url("two"), "wss://two-b.example/ws");
}

TEST_F(ClusterTest, AProcessSilentTooLongIsDroppedOnceWithItsRows) {
    constexpr std::int64_t GONE_AFTER_MS = 300;
    one_->reserve_codes("one", {"ONE1"});
    one_->open_room("one", "ONE1");
    one_->put_session(session("a", "one"));
    two_->reserve_codes("two", {"TWO1", "TWO2"});
    two_->open_room("two", "TWO1");
    two_->put_session(session("b", "two"));
    two_->put_session(session("c", "two"));

    // A fresh process is not gone.
    EXPECT_TRUE(one_->heartbeat("one", 60'000).processes.empty());
    // "two" stays silent while "one" keeps beating.
    GoneRows gone;
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (gone.processes.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        gone = one_->heartbeat("one", GONE_AFTER_MS);
    }
    EXPECT_EQ(gone.processes, std::vector<std::string>{"two"});
    std::sort(gone.accounts.begin(), gone.accounts.end());
    EXPECT_EQ(gone.accounts, (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(gone.revived);

    EXPECT_TRUE(one_->heartbeat("one", GONE_AFTER_MS).processes.empty()); // reported once
    EXPECT_EQ(one_->process_url("two"), std::nullopt);
    auto rows = one_->sessions({"a", "b", "c"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].account, "a");
    EXPECT_EQ(two_->room_url("two", "ONE1"), "wss://one.example/ws");
    EXPECT_EQ(one_->reserve_codes("one", {"TWO1", "TWO2"}), (std::vector<std::string>{"TWO1", "TWO2"}));

    // The silent process wakes up: it is registered again and told to write its rows anew.
    GoneRows woke = two_->heartbeat("two", 60'000);
    EXPECT_TRUE(woke.revived);
    EXPECT_TRUE(woke.processes.empty());
    EXPECT_EQ(one_->process_url("two"), "wss://two.example/ws");
    two_->put_session(session("b", "two"));
    EXPECT_EQ(one_->sessions({"b"}).size(), 1u);
    EXPECT_FALSE(two_->heartbeat("two", 60'000).revived);
}

// Two processes sweeping at the same moment: each gone process is reported by one of them only, so its
// players' friends hear of it once.
TEST_F(ClusterTest, AGoneProcessIsReportedByOneSweeperOnly) {
    auto three = process();
    three->register_process("three", "wss://three.example/ws");
    for (int i = 0; i < 20; ++i)
        two_->put_session(session("b" + std::to_string(i), "two"));
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (scalar("SELECT COUNT(*) FROM processes WHERE id = 'two' AND updated < now() - interval '300 ms'") != 1 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);

    GoneRows by_one, by_three;
    std::thread first([&] { by_one = one_->heartbeat("one", 300); });
    std::thread second([&] { by_three = three->heartbeat("three", 300); });
    first.join();
    second.join();
    auto reports = [](const GoneRows& rows) { return std::count(rows.processes.begin(), rows.processes.end(), "two"); };
    EXPECT_EQ(reports(by_one) + reports(by_three), 1);
    EXPECT_EQ(by_one.accounts.size() + by_three.accounts.size(), 20u);
}

TEST_F(ClusterTest, ABadProcessIdIsRefused) {
    for (const char* bad : {"", "One", "a-b", "a b", "x;drop table rooms", "gt\"", "\xc3\xa9t\xc3\xa9", "p\n"}) {
        EXPECT_THROW(process_channel(bad), StorageError) << bad;
        EXPECT_THROW(one_->register_process(bad, "wss://x.example/ws"), StorageError) << bad;
    }
    std::string longest(40, 'a'), too_long(41, 'a');
    EXPECT_EQ(process_channel(longest), "gt_p_" + longest);
    EXPECT_THROW(process_channel(too_long), StorageError);
    EXPECT_EQ(process_channel("p_1"), "gt_p_p_1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM processes"), 2);
}

// What a listener heard, for the test's thread to wait on.
class Heard {
public:
    ListenerEvents events() {
        ListenerEvents events;
        events.notified = [this](Notification note) { change([&] { notes_.push_back(std::move(note)); }); };
        events.caught_up = [this](bool reconnected) { change([&] { ++(reconnected ? again_ : first_); }); };
        events.lost = [this] { change([&] { ++lost_; }); };
        return events;
    }

    // Waits until `done` holds of this, or a generous time has passed; true when it holds.
    template <typename Done>
    bool wait(Done done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, PATIENCE, [&] { return done(*this); });
    }
    std::vector<Notification> notes() {
        std::lock_guard lock(mutex_);
        return notes_;
    }

    std::vector<Notification> notes_;
    int first_ = 0, again_ = 0, lost_ = 0;

private:
    template <typename F>
    void change(F f) {
        std::lock_guard lock(mutex_);
        f();
        changed_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
};

TEST_F(ClusterTest, ANotificationReachesTheListenersOfItsChannel) {
    Heard heard;
    const std::string odd = "Odd \"channel\"; name"; // quoted as an identifier, never run as SQL
    PostgresListener listener(location_, {process_channel("one"), SHARED_CHANNEL, odd}, heard.events());
    ASSERT_TRUE(heard.wait([](const Heard& h) { return h.first_ == 1; }));
    EXPECT_TRUE(listener.listening());

    two_->notify(process_channel("two"), "not for one");
    two_->notify(process_channel("one"), "message 42 'é'");
    two_->notify(SHARED_CHANNEL, "presence x");
    two_->notify(odd, "odd");
    ASSERT_TRUE(heard.wait([](const Heard& h) { return h.notes_.size() >= 3; }));
    auto notes = heard.notes();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].channel, "gt_p_one");
    EXPECT_EQ(notes[0].payload, "message 42 'é'");
    EXPECT_EQ(notes[1].channel, "gt_all");
    EXPECT_EQ(notes[1].payload, "presence x");
    EXPECT_EQ(notes[2].channel, odd);
    EXPECT_EQ(notes[2].payload, "odd");
    EXPECT_EQ(heard.again_, 0);
    EXPECT_EQ(listener.reconnects(), 0u);

    EXPECT_THROW(two_->notify(SHARED_CHANNEL, std::string(8000, 'x')), StorageError); // PostgreSQL's limit
}

TEST_F(ClusterTest, AListenerWhoseSessionIsEndedListensAgainAndSaysSo) {
    Heard heard;
    PostgresListener listener(location_, {process_channel("one")}, heard.events());
    ASSERT_TRUE(heard.wait([](const Heard& h) { return h.first_ == 1; }));

    EXPECT_EQ(scalar("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity "
                     "WHERE datname = current_database() AND application_name = 'gloamtide listener'"),
              1);
    ASSERT_TRUE(heard.wait([](const Heard& h) { return h.lost_ == 1 && h.again_ == 1; }));
    EXPECT_TRUE(listener.listening());
    EXPECT_EQ(listener.reconnects(), 1u);
    EXPECT_EQ(heard.first_, 1);

    two_->notify(process_channel("one"), "after");
    ASSERT_TRUE(heard.wait([](const Heard& h) { return !h.notes_.empty(); }));
    EXPECT_EQ(heard.notes()[0].payload, "after");
}

// A process may start while the database is still out of reach: its listener keeps trying on its own and
// listens as soon as it can.
TEST_F(ClusterTest, AListenerStartedBeforeItsDatabaseExistsListensOnceItDoes) {
    Heard heard;
    static int made = 0;
    std::string name = "gt_late_" + std::to_string(::getpid()) + "_" + std::to_string(++made); // digits only
    PostgresListener listener(cluster_->uri(name), {SHARED_CHANNEL}, heard.events());
    EXPECT_FALSE(listener.listening());
    connect_postgres(cluster_->uri("postgres"))->exec(("CREATE DATABASE " + name).c_str());
    ASSERT_TRUE(heard.wait([](const Heard& h) { return h.first_ == 1; }));
    EXPECT_EQ(heard.lost_, 0); // it had never listened, so nothing was lost
    auto late = postgres_cluster_store(connect_store(cluster_->uri(name), 1));
    late->notify(SHARED_CHANNEL, "hello");
    ASSERT_TRUE(heard.wait([](const Heard& h) { return !h.notes_.empty(); }));
    EXPECT_EQ(heard.notes()[0].payload, "hello");
}

} // namespace
