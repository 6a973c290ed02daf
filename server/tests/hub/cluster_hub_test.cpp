// Two hubs, as two processes on one database: one storage, rows and notifications in memory, and a test
// that decides when storage jobs run and notifications are heard.

#include "fake_cluster.h"
#include "hub_fixture.h"

#include "hub/cluster_link.h"

namespace hub_test {
namespace {

// One server process of the pair. The game is built on the hub, and the link on the hub and the
// rooms; members are destroyed last to first, so the link goes before what it was given.
struct Process {
    std::unique_ptr<Hub> hub;
    std::unique_ptr<FakeEngine> game;
    std::unique_ptr<gt::game::SharedRooms> rooms;
    std::unique_ptr<ClusterLink> link;
    std::map<std::uint64_t, std::shared_ptr<FakeConnection>> peers;
};

// Nothing here runs by itself. Storage jobs wait in jobs_, notifications in cluster_.sent, and
// time is now_, so a test decides the order in which the two processes learn things. say() and
// tick() end by settling, which lets a test read the outcome on the next line; a test that calls a
// hub or link directly has to settle itself.
class ClusterHubTest : public ::testing::Test {
protected:
    // The directory is named after the test, so tests run side by side do not share a database,
    // and it is emptied first in case an earlier run left one. Both processes start before
    // anything settles.
    ClusterHubTest()
        : dir_(fs::temp_directory_path() /
               ("gt_cluster_hub_" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
        gt::core::set_log_enabled(false);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        storage_ = gt::storage::open_sqlite(dir_ / "server.db");
        for (int n = 0; n < 2; ++n)
            make_process(n);
        settle();
    }
    // Links go before the hubs they use, and the hubs before the storage they were given by
    // reference; the files are removed once the database is closed.
    ~ClusterHubTest() override {
        for (auto& p : processes_) {
            p.link.reset();
            p.hub.reset();
        }
        storage_.reset();
        fs::remove_all(dir_);
    }

    // Called again for the same n, this starts the process anew. Its link and hub must be reset
    // first: assigning p.hub would otherwise destroy a hub that the old link was still using.
    void make_process(int n) {
        Process& p = processes_[n];
        // Both executors feed one queue, so jobs and completions run on the test's own thread in
        // the order they were posted.
        Executors executors{[this](Job job) { jobs_.push_back(std::move(job)); },
                            [this](Job job) { jobs_.push_back(std::move(job)); }};
        HubOptions options;
        // With no gap, a changed friends list can be read right after settle(), without moving the
        // clock.
        options.friends_push_gap_ms = 0;
        p.hub = std::make_unique<Hub>(
            *storage_, executors, metrics_[n], [this] { return now_; }, options);
        p.game = std::make_unique<FakeEngine>(*p.hub);
        p.game->rooms_open.clear();
        p.hub->set_engine(p.game.get());
        p.rooms = std::make_unique<gt::game::SharedRooms>(1);
        ClusterLink::Options link;
        link.process = NAMES[n];
        link.public_url = "wss://" + std::string(NAMES[n]) + ".example.org/ws";
        // The tests count on these numbers: tick(1000) is one heartbeat, four of them pass the
        // 3000 ms after which a silent process is dropped, and the two processes reserve 4 + 4 = 8
        // codes.
        link.heartbeat_ms = 1000;
        link.gone_after_ms = 3000;
        link.codes_kept = 4;
        p.link = std::make_unique<ClusterLink>(
            cluster_, executors, *p.hub, *p.rooms, metrics_[n], [this] { return now_; }, link);
        p.link->start();
    }

    // Runs storage jobs, their completions and every notification sent meanwhile, until all is quiet.
    void settle() {
        // Jobs come first: a notification is handed out when no job is left, and the jobs it
        // causes run before the next one. The loop ends when both queues are empty, so work that
        // posts itself again without end would hang here.
        for (;;) {
            if (!jobs_.empty()) {
                Job job = std::move(jobs_.front());
                jobs_.pop_front();
                job();
                continue;
            }
            if (cluster_.sent.empty()) return;
            auto [channel, payload] = cluster_.sent.front();
            cluster_.sent.pop_front();
            for (int n = 0; n < 2; ++n)
                if (Process& p = processes_[n]; p.link && !deaf_[n]) {
                    // Goes to the processes listening on the channel, the sender included. With
                    // the entry already popped, a deaf process misses it for good, as a real
                    // listener does while its connection is broken.
                    auto channels = p.link->channels();
                    if (std::find(channels.begin(), channels.end(), channel) != channels.end())
                        p.link->notified({channel, payload});
                }
        }
    }
    // Moves the hubs' clock and the cluster's together, so both agree on how old a heartbeat is.
    // However large ms is, hubs and links tick once: tick(3000) is one step, not three heartbeats.
    // A process is skipped when its hub is null, so a test that kills one has to reset hub and
    // link together.
    void tick(std::int64_t ms) {
        now_ += ms;
        cluster_.now_ms = now_;
        for (auto& p : processes_)
            if (p.hub) {
                p.hub->tick();
                p.link->tick();
            }
        settle();
    }

    // The number fills the first eight hex digits: account_of(2) is
    // 00000002-0000-4000-8000-000000000000, and 10 gives 0000000a. The 36 characters and the
    // closing null fit the 40.
    static std::string account_of(int n) {
        char text[40];
        std::snprintf(text, sizeof text, "%08x-0000-4000-8000-000000000000", n);
        return text;
    }
    // Connection `id` on process `n`, signed in to account `who`.
    FakeConnection& sign_in(int n, std::uint64_t id, int who, const std::string& name,
                            const std::string& privacy = "") {
        auto peer = std::make_shared<FakeConnection>();
        processes_[n].peers[id] = peer;
        processes_[n].hub->open(id, peer, "127.0.0.1");
        say(n, id,
            R"({"t":"auth","account":")" + account_of(who) + R"(","secret":")" + SECRET + R"(","name":")" +
                name + R"(","gender":"m","country":"DE","avatar":1)" + privacy + "}");
        return *peer;
    }
    void say(int n, std::uint64_t id, const std::string& text) {
        processes_[n].hub->message(id, json::parse(text).as_object());
        settle();
    }
    static std::vector<json::object> of_type(const FakeConnection& peer, std::string_view type) {
        std::vector<json::object> out;
        for (const auto& m : peer.received)
            if (m.at("t").as_string() == type) out.push_back(m);
        return out;
    }
    // Looks in the newest friends list alone. No list yet and a list without the account both give
    // nullopt, so an empty result proves a friend gone only if they were seen there before.
    static std::optional<json::object> friend_entry(const FakeConnection& peer, const std::string& account) {
        auto lists = of_type(peer, "friends");
        if (lists.empty()) return std::nullopt;
        for (const auto& e : lists.back().at("list").as_array())
            if (e.at("id").as_string() == account) return e.as_object();
        return std::nullopt;
    }
    // Empty means not on the list, which differs from a friend shown as offline.
    static std::string state_of(const FakeConnection& peer, const std::string& account) {
        auto entry = friend_entry(peer, account);
        return entry ? std::string(entry->at("state").as_string()) : "";
    }
    // Sara (account 1) on process 0 and Omar (account 2) on process 1, made friends across them.
    std::pair<FakeConnection*, FakeConnection*> friends_apart() {
        FakeConnection& sara = sign_in(0, 1, 1, "Sara");
        FakeConnection& omar = sign_in(1, 2, 2, "Omar");
        say(0, 1, R"({"t":"friend_request","to":")" + account_of(2) + R"("})");
        say(1, 2, R"({"t":"friend_respond","from":")" + account_of(1) + R"(","accept":true})");
        return {&sara, &omar};
    }
    // Where the player on connection `id` of process `n` sits, as its game reports it.
    void seat(int n, std::uint64_t id, const std::string& code, bool hosting, bool is_public = false) {
        const auto& peer = *processes_[n].peers.at(id);
        PlayerId player(peer.received.front().at("id").as_string());
        PlayerId host = hosting ? player : PlayerId("p-someone-else");
        processes_[n].game->rooms[player] = {code, host, is_public, {}, false};
        processes_[n].game->rooms_open.insert(code);
        processes_[n].rooms->of(0).claim(code); // as the engine claims a new room's code
        tick(1000);                             // presence looks again
    }

    static constexpr const char* NAMES[2] = {"one", "two"};
    fs::path dir_;
    std::unique_ptr<gt::storage::Storage> storage_;
    std::deque<Job> jobs_;
    gt::core::Metrics metrics_[2];
    std::int64_t now_ = 1000;
    FakeCluster cluster_;
    Process processes_[2];
    bool deaf_[2] = {false, false}; // a listener whose connection broke hears nothing
};

TEST_F(ClusterHubTest, EachProcessRegistersAndReservesCodesForItsRooms) {
    ASSERT_EQ(cluster_.processes.size(), 2u);
    EXPECT_EQ(cluster_.processes.at("two").url, "wss://two.example.org/ws");
    EXPECT_EQ(processes_[0].rooms->reserved_count(), 4u);
    std::set<std::string> one, two;
    for (const auto& [code, room] : cluster_.rooms)
        (room.process == "one" ? one : two).insert(code);
    EXPECT_EQ(one.size(), 4u);
    EXPECT_EQ(two.size(), 4u);
    // A room made from a reserved code is registered as open; the shelf is topped up when it runs low.
    auto code = processes_[0].rooms->of(0).reserved_code();
    ASSERT_TRUE(code);
    processes_[0].rooms->of(0).claim(*code);
    // With one code claimed, taking the other three empties the shelf of four. The 50 ms tick is
    // far less than a heartbeat and must already bring it back to four.
    for (int n = 0; n < 3; ++n)
        processes_[0].rooms->of(0).reserved_code();
    tick(50);
    EXPECT_TRUE(cluster_.rooms.at(*code).open);
    EXPECT_EQ(processes_[0].rooms->reserved_count(), 4u);
    processes_[0].rooms->of(0).forget(*code);
    settle();
    EXPECT_FALSE(cluster_.rooms.contains(*code));
}

TEST_F(ClusterHubTest, ReservationsThatFailAreTriedAgainAtTheHeartbeatsPaceNotEveryTick) {
    cluster_.refused_reservations = 100;
    // Emptied while reservations are refused, so the ticks find nothing on the shelf and an
    // attempt fails. The 40 ticks of 50 ms make 2000 ms, or two heartbeats: two attempts are
    // expected, not forty.
    for (int n = 0; n < 4; ++n)
        processes_[0].rooms->of(0).reserved_code(); // the shelf is empty
    int before = cluster_.reservations;
    for (int n = 0; n < 40; ++n)
        tick(50); // two seconds, two heartbeats
    EXPECT_EQ(cluster_.reservations - before, 2);
    cluster_.refused_reservations = 0;
    tick(1000);
    EXPECT_EQ(processes_[0].rooms->reserved_count(), 4u);
}

TEST_F(ClusterHubTest, FriendsOnTwoProcessesSeeEachOthersPresence) {
    auto [sara, omar] = friends_apart();
    // The request and its answer crossed: each side heard and refreshed its list.
    EXPECT_EQ(of_type(*omar, "friend_req").size(), 1u);
    EXPECT_EQ(of_type(*omar, "friend_req").back().at("from").at("id"), json::value(account_of(1)));
    EXPECT_EQ(state_of(*sara, account_of(2)), "available");
    EXPECT_EQ(state_of(*omar, account_of(1)), "available");

    seat(1, 2, "WXYZ", true);
    EXPECT_EQ(state_of(*sara, account_of(2)), "playing");
    EXPECT_EQ(friend_entry(*sara, account_of(2))->at("join"), "direct");
    // A game under way there shows as playing, but is watched only on its own process.
    processes_[1].game->rooms.begin()->second.in_game = true;
    tick(1000);
    EXPECT_EQ(state_of(*sara, account_of(2)), "playing");
    EXPECT_EQ(friend_entry(*sara, account_of(2))->at("watch"), false);
    EXPECT_TRUE(cluster_.session(account_of(2), "two")->in_game);
    say(0, 1, R"({"t":"watch","friend":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara->last().at("code"), "not_allowed");

    say(1, 2, R"({"t":"privacy","show_online":false})");
    tick(1000);
    EXPECT_EQ(state_of(*sara, account_of(2)), "offline");
    // Hidden, Omar still has a row: messages find him.
    EXPECT_TRUE(cluster_.has_session(account_of(2), "two"));

    say(1, 2, R"({"t":"privacy","show_online":true})");
    EXPECT_EQ(state_of(*sara, account_of(2)), "playing");
    processes_[1].hub->closed(2);
    settle();
    EXPECT_EQ(state_of(*sara, account_of(2)), "offline");
    EXPECT_FALSE(cluster_.has_session(account_of(2), "two"));
    EXPECT_GT(metrics_[0].cluster_notices_received.load(), 0u);
    EXPECT_GT(metrics_[1].cluster_notices_sent.load(), 0u);
    tick(50);
    const std::string text = metrics_[0].prometheus();
    EXPECT_NE(text.find("gloamtide_cluster_notices_received_total " +
                        std::to_string(metrics_[0].cluster_notices_received.load()) + "\n"),
              std::string::npos);
    // The rooms counted are this process's own: WXYZ was claimed on the other one and not given
    // up, yet the figure is 0.
    EXPECT_NE(text.find("gloamtide_cluster_sessions 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("gloamtide_cluster_rooms 0\n"), std::string::npos);
    // A process alone says nothing of the others.
    EXPECT_EQ(gt::core::Metrics().prometheus().find("cluster"), std::string::npos);
}

TEST_F(ClusterHubTest, MessagesPicturesAndReadMarksCrossAsALocalDeliverySendsThem) {
    auto [sara, omar] = friends_apart();
    say(0, 1, R"({"t":"msg_send","to":")" + account_of(2) + R"(","body":"hello there","ref":7})");
    auto confirmed = of_type(*sara, "msg");
    auto received = of_type(*omar, "msg");
    ASSERT_EQ(confirmed.size(), 1u);
    ASSERT_EQ(received.size(), 1u);
    // The same record, without the sender's ref.
    json::object expected = confirmed.back();
    // The ref is the sender's own mark, so the confirmation carries it and the delivery does not;
    // apart from that the two records must be equal.
    expected.erase("ref");
    EXPECT_EQ(received.back(), expected);
    EXPECT_EQ(received.back().at("m").at("body"), "hello there");

    say(1, 2, R"({"t":"msg_seen","with":")" + account_of(1) + R"("})");
    ASSERT_EQ(of_type(*sara, "msg_read").size(), 1u);
    EXPECT_EQ(of_type(*sara, "msg_read").back().at("by"), json::value(account_of(2)));

    // A picture: a 1x1 PNG.
    const std::string png =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
    say(1, 2, R"({"t":"img_send","to":")" + account_of(1) + R"(","data":")" + png + R"(","ref":"p1"})");
    auto pictures = of_type(*sara, "msg");
    // One is the confirmation of her own message, the other the picture.
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures.back().at("m").at("sender"), json::value(account_of(2)));
    EXPECT_FALSE(pictures.back().contains("ref"));
}

TEST_F(ClusterHubTest, AJoinForARoomOnTheOtherProcessIsMovedThereAndWrongCodesStillCount) {
    auto [sara, omar] = friends_apart();
    seat(0, 1, "WXYZ", true);
    // The code is sent in small letters and comes back as WXYZ, so it is looked up without regard
    // to case. A right code costs none of the guesses: five wrong ones still fit afterwards.
    say(1, 2, R"({"t":"join","code":"wxyz","name":"Omar"})");
    auto moved = of_type(*omar, "moved");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.back(),
              (json::object{{"t", "moved"}, {"url", "wss://one.example.org/ws"}, {"code", "WXYZ"}}));
    EXPECT_TRUE(processes_[1].game->handled.empty());

    // A reserved code that is no room, and codes that lead nowhere, are refused by the game and count.
    std::string reserved;
    for (const auto& [code, room] : cluster_.rooms)
        if (room.process == "one" && !room.open) reserved = code;
    ASSERT_FALSE(reserved.empty());
    // The reserved code and four unknown ones use up the five guesses of the connection; the join
    // after them is refused although its code is right.
    for (const std::string& code :
         {reserved, std::string("BBBB"), std::string("CCCC"), std::string("DDDD"), std::string("EEEE")})
        say(1, 2, R"({"t":"join","code":")" + code + R"("})");
    EXPECT_EQ(processes_[1].game->handled.size(), 5u);
    say(1, 2, R"({"t":"join","code":"wxyz"})");
    EXPECT_EQ(of_type(*omar, "moved").size(), 1u); // the budget is spent: not even a real code is looked up
    EXPECT_EQ(omar->last().at("code"), "not_allowed");
}

TEST_F(ClusterHubTest, WhatAPlayerSendsWhileTheirRoomIsLookedUpWaitsForIt) {
    auto [sara, omar] = friends_apart();
    seat(0, 1, "WXYZ", true);
    // Sent to the hub directly: say() would settle after the first message, and the look-up would
    // be over before the second one came.
    processes_[1].hub->message(2, json::parse(R"({"t":"join","code":"WXYZ"})").as_object());
    processes_[1].hub->message(2, json::parse(R"({"t":"friends"})").as_object());
    settle();
    auto types = omar->types();
    auto moved = std::find(types.begin(), types.end(), "moved");
    ASSERT_NE(moved, types.end());
    EXPECT_EQ(std::find(moved, types.end(), "friends") != types.end(), true);
    EXPECT_EQ(types.back(), "friends");
}

TEST_F(ClusterHubTest, AnInvitationReachesAFriendOnTheOtherProcessWhoIsMovedToTheRoom) {
    auto [sara, omar] = friends_apart();
    seat(0, 1, "WXYZ", true);
    say(0, 1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    auto invites = of_type(*omar, "invite");
    ASSERT_EQ(invites.size(), 1u);
    EXPECT_EQ(invites.back().at("code"), "WXYZ");
    EXPECT_EQ(invites.back().at("from").at("id"), json::value(account_of(1)));
    EXPECT_EQ(invites.back().at("from").at("name"), "Sara");
    say(1, 2, R"({"t":"join","code":"WXYZ"})");
    EXPECT_EQ(of_type(*omar, "moved").size(), 1u);

    // Hidden, the friend is offline to invitations from elsewhere too.
    say(1, 2, R"({"t":"privacy","show_online":false})");
    say(0, 1, R"({"t":"invite","to":")" + account_of(2) + R"("})");
    // The answer is the one for a friend who is away, so it does not tell Sara that Omar is
    // hiding.
    EXPECT_EQ(sara->last().at("code"), "friend_offline");
}

TEST_F(ClusterHubTest, AJoinRequestIsAnsweredOnTheFriendsProcessAndTheAskerIsMoved) {
    auto [sara, omar] = friends_apart();
    // Omar lets friends in only when he says so.
    say(1, 2, R"({"t":"privacy","allow_join":false})");
    seat(1, 2, "WXYZ", true);
    say(0, 1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    auto asked = of_type(*omar, "join_request");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back().at("from").at("name"), "Sara");
    ASSERT_EQ(of_type(*sara, "join_requested").size(), 1u);
    EXPECT_EQ(of_type(*sara, "join_requested").back().at("host"), false);

    say(1, 2, R"({"t":"join_answer","from":")" + account_of(1) + R"(","accept":true})");
    auto moved = of_type(*sara, "moved");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.back().at("url"), "wss://two.example.org/ws");
    EXPECT_EQ(moved.back().at("code"), "WXYZ");

    // A no crosses back as the refusal a local one sends.
    say(0, 1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    say(1, 2, R"({"t":"join_answer","from":")" + account_of(1) + R"(","accept":false})");
    EXPECT_EQ(sara->last().at("code"), "join_declined");

    // In a private room someone else hosts, the host decides; one who has gone cannot.
    say(1, 2, R"({"t":"privacy","allow_join":true})");
    // The room code is the same, but the host is now someone without a connection, so Omar's own
    // consent is not enough and Sara is told that a host is needed.
    seat(1, 2, "WXYZ", false);
    say(0, 1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara->last().at("code"), "need_host");
}

TEST_F(ClusterHubTest, AProcessThatStopsBeatingIsDroppedAndItsPlayersGoOffline) {
    auto [sara, omar] = friends_apart();
    EXPECT_EQ(state_of(*sara, account_of(2)), "available");
    // Process two dies: nothing of it runs any more.
    processes_[1].link.reset();
    processes_[1].hub.reset();
    // The clock goes from 1000 to 5000, so two has been silent for longer than the 3000 ms
    // allowed, and one, still ticking, drops it.
    for (int n = 0; n < 4; ++n)
        tick(1000);
    EXPECT_FALSE(cluster_.processes.contains("two"));
    EXPECT_FALSE(cluster_.has_session(account_of(2), "two"));
    EXPECT_EQ(state_of(*sara, account_of(2)), "offline");
    EXPECT_EQ(metrics_[0].cluster_processes_dropped.load(), 1u);
}

TEST_F(ClusterHubTest, AfterTheListenerReconnectsEveryListIsReadFromTheRowsAgain) {
    auto [sara, omar] = friends_apart();
    processes_[0].link->lost();
    deaf_[0] = true;
    EXPECT_EQ(metrics_[0].cluster_listen_lost.load(), 1u);
    // Meanwhile Omar went into a room, and the notice was lost.
    seat(1, 2, "WXYZ", true);
    EXPECT_EQ(state_of(*sara, account_of(2)), "available");
    deaf_[0] = false;
    // No further notice about Omar comes, so the new state below has to come from reading the
    // rows.
    processes_[0].link->caught_up(true);
    settle();
    EXPECT_EQ(state_of(*sara, account_of(2)), "playing");
}

TEST_F(ClusterHubTest, AProcessTakenForGoneWritesItsRowsAgainAndShowsOnlineAgain) {
    auto [sara, omar] = friends_apart();
    seat(0, 1, "WXYZ", true);
    ASSERT_TRUE(cluster_.rooms.at("WXYZ").open);
    // Process one's database stalled: two swept it away and told Omar that Sara went offline.
    cluster_.drop_process("one");
    processes_[1].hub->accounts_gone({account_of(1)});
    settle();
    EXPECT_EQ(state_of(*omar, account_of(1)), "offline");
    tick(1000); // one's next heartbeat finds its row gone
    // The rows are rebuilt from what process one still holds: Sara's session and the open room,
    // which is why Omar sees her playing and not just available.
    EXPECT_TRUE(cluster_.has_session(account_of(1), "one"));
    ASSERT_TRUE(cluster_.rooms.contains("WXYZ"));
    EXPECT_TRUE(cluster_.rooms.at("WXYZ").open);
    EXPECT_EQ(state_of(*omar, account_of(1)), "playing");
}

TEST_F(ClusterHubTest, AProcessThatCouldNotRegisterAtTheStartKeepsTryingAndThenWritesWhatItHas) {
    processes_[0].link.reset();
    processes_[0].hub.reset();
    cluster_.drop_process("one");
    // Two refusals: the start uses up the first, the first tick the second, and the tick after
    // that registers. Sara signs in between, so serving players does not wait for the
    // registration.
    cluster_.refused_registrations = 2;
    make_process(0);
    settle();
    EXPECT_FALSE(cluster_.processes.contains("one"));
    FakeConnection& sara = sign_in(0, 1, 1, "Sara");
    tick(1000); // refused again
    EXPECT_FALSE(cluster_.processes.contains("one"));
    tick(1000);
    // Registering replaced whatever rows the id had: Sara's is written again after it.
    ASSERT_TRUE(cluster_.processes.contains("one"));
    EXPECT_TRUE(cluster_.has_session(account_of(1), "one"));
    EXPECT_EQ(of_type(sara, "me").size(), 1u);
}

TEST_F(ClusterHubTest, JoiningAFriendWhoLetsFriendsInMovesTheAskerToTheFriendsProcess) {
    auto [sara, omar] = friends_apart();
    seat(1, 2, "WXYZ", true);
    // Omar hosts and has not turned allow_join off, so he is not asked: Sara is moved at once.
    say(0, 1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    auto moved = of_type(*sara, "moved");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.back(),
              (json::object{{"t", "moved"}, {"url", "wss://two.example.org/ws"}, {"code", "WXYZ"}}));
    // Gone from the room (its row says so), the friend has nothing to join.
    processes_[1].game->rooms.clear();
    tick(1000);
    say(0, 1, R"({"t":"join_friend","id":")" + account_of(2) + R"("})");
    EXPECT_EQ(sara->last().at("code"), "friend_unavailable");
}

TEST_F(ClusterHubTest, ARemovalAndABlockChangeTheListOnTheOtherProcessAsTheyWouldHere) {
    auto [sara, omar] = friends_apart();
    say(1, 2, R"({"t":"friend_remove","id":")" + account_of(1) + R"("})");
    EXPECT_FALSE(friend_entry(*sara, account_of(2)));
    // Friends again, then Omar blocks Sara: she no longer sees him, nor can she message him.
    say(0, 1, R"({"t":"friend_request","to":")" + account_of(2) + R"("})");
    say(1, 2, R"({"t":"friend_respond","from":")" + account_of(1) + R"(","accept":true})");
    // Checked here so that the missing entry after the block is the block's doing and not left
    // over from the removal.
    ASSERT_EQ(state_of(*sara, account_of(2)), "available");
    say(1, 2, R"({"t":"block","id":")" + account_of(1) + R"("})");
    EXPECT_FALSE(friend_entry(*sara, account_of(2)));
    // The block was made on process two but refuses the message on process one, because both use
    // one storage.
    say(0, 1, R"({"t":"msg_send","to":")" + account_of(2) + R"(","body":"hello?","ref":9})");
    EXPECT_EQ(sara->last().at("code"), "blocked");
    EXPECT_TRUE(of_type(*omar, "msg").empty());
}

TEST_F(ClusterHubTest, ASignInOnAnotherProcessClosesTheOlderConnectionAsOneHereWould) {
    auto [sara, omar] = friends_apart();
    FakeConnection& again = sign_in(0, 3, 2, "Omar");
    EXPECT_EQ(omar->last().at("code"), "signed_in_elsewhere");
    EXPECT_TRUE(omar->closed);
    EXPECT_FALSE(again.closed);
    EXPECT_FALSE(cluster_.has_session(account_of(2), "two"));
    EXPECT_TRUE(cluster_.has_session(account_of(2), "one"));
    // Omar is now served on process one: a message from Sara is delivered there, once.
    say(0, 1, R"({"t":"msg_send","to":")" + account_of(2) + R"(","body":"found you","ref":4})");
    EXPECT_EQ(of_type(again, "msg").size(), 1u);
    EXPECT_EQ(of_type(*omar, "msg").size(), 0u);
    // The end of the older session must not show Omar as offline, since the newer one is still
    // there.
    EXPECT_EQ(state_of(*sara, account_of(2)), "available");
}

TEST_F(ClusterHubTest, ADeletedAccountLeavesTheListsOfFriendsOnOtherProcesses) {
    auto [sara, omar] = friends_apart();
    // The friend must be on the list first; friend_entry() would also be empty if no list had
    // come.
    ASSERT_TRUE(friend_entry(*sara, account_of(2)));
    say(1, 2, R"({"t":"account_delete"})");
    EXPECT_FALSE(friend_entry(*sara, account_of(2)));
    EXPECT_FALSE(cluster_.has_session(account_of(2), "two"));
}

TEST_F(ClusterHubTest, NoticesThatMakeNoSenseAreIgnored) {
    auto [sara, omar] = friends_apart();
    std::size_t before = sara->received.size();
    // Handed to process one on its own channel, bypassing the cluster. In turn: text that is no
    // JSON, JSON that is no object, a receiver that is no account, an unknown error code, an id
    // that is no number, an id no message has, a malformed room code, an empty one and an unknown
    // kind. None may reach Sara.
    for (
        const char* payload :
        {"not json", "[1,2]", R"({"k":"msg","to":"nobody","id":1})",
         R"({"k":"error","to":"00000001-0000-4000-8000-000000000000","code":"made_up"})",
         R"({"k":"msg","to":"00000001-0000-4000-8000-000000000000","id":"x"})",
         R"({"k":"msg","to":"00000001-0000-4000-8000-000000000000","id":99999})",
         R"({"k":"invite","to":"00000001-0000-4000-8000-000000000000","from":"00000002-0000-4000-8000-000000000000","code":"<script>"})",
         R"({"k":"seat","to":"00000001-0000-4000-8000-000000000000","code":""})", R"({"k":"unknown"})"})
        processes_[0].link->notified({"gt_p_one", payload});
    settle();
    EXPECT_EQ(sara->received.size(), before);
    // A message a notice names is sent only to its own receiver.
    say(0, 1, R"({"t":"msg_send","to":")" + account_of(2) + R"(","body":"for Omar","ref":1})");
    std::int64_t id = of_type(*sara, "msg").back().at("m").at("id").as_int64();
    // The message exists but is for Omar, while the notice names Sara. She keeps the one record
    // she had, the confirmation of her own sending.
    processes_[0].link->notified(
        {"gt_p_one", R"({"k":"msg","to":")" + account_of(1) + R"(","id":)" + std::to_string(id) + "}"});
    settle();
    EXPECT_EQ(of_type(*sara, "msg").size(), 1u);
}

} // namespace
} // namespace hub_test
