// What the server confirmed to a client survives a crash: the program is killed with SIGKILL in the middle
// of its work and started again on the same data.

#include "scripted_game.h"
#include "server_process.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <thread>
#include <unistd.h>

namespace {

using namespace gt::testing;
namespace json = boost::json;

// The first server gets four accounts, some friend changes, a finished game and a burst of
// messages, and is then killed; a second one on the same folder must still know them. What the
// clients were told before the kill is kept in variables outside the first server's block and
// compared with what the second server answers. The accounts are indexed by player number, which
// also picks the secret, so a player can sign in again after the restart.
const std::string ACCOUNTS[] = {
    "00000000-0000-4000-8000-0000000000a1",
    "00000000-0000-4000-8000-0000000000a2",
    "00000000-0000-4000-8000-0000000000a3",
    "00000000-0000-4000-8000-0000000000a4",
};

// One letter repeated 64 times, 'a' for player 0 up to 'd' for player 3, so no two players share a
// secret.
std::string secret_of(int n) {
    return std::string(64, static_cast<char>('a' + n));
}

std::string str(const json::value* v) {
    return ScriptedGame::str(v);
}

// The server program on a data directory that outlives it; its output is drained so it never blocks.
class Server {
public:
    explicit Server(const std::filesystem::path& data) {
        // Port 0 lets the system pick a free port, so the second server does not depend on the
        // first one's port being released.
        child_ = spawn({"--listen", "127.0.0.1:0", "--data", data.string(), "--threads", "2", "--no-bots",
                        "--timescale", "0.02", "--metrics-listen", "off"});
        // The port must be read before the drain thread starts, because both read the same stream
        // and the thread could swallow the line that names it.
        port_ = static_cast<std::uint16_t>(listening_port(child_.err, output_));
        drain_ = std::thread([fd = child_.err] { read_all(fd); });
    }
    // The order matters: the running program holds its end of the stream open, so joining before
    // the kill could wait forever, and the descriptor may be closed only once the thread has
    // stopped reading it.
    ~Server() {
        kill_now();
        if (drain_.joinable()) drain_.join();
        close(child_.err);
    }
    std::uint16_t port() const { return port_; }
    const std::string& output() const { return output_; }
    void kill_now() {
        // Makes a second call harmless, as when the destructor follows a kill in the test. Without
        // it kill would get -1, which signals every process the user may reach.
        if (child_.pid <= 0) return;
        kill(child_.pid, SIGKILL);
        wait_exit(child_.pid);
        child_.pid = -1;
    }

private:
    Child child_;
    std::uint16_t port_ = 0;
    std::string output_;
    std::thread drain_;
};

// A failed sign-in is recorded but does not stop the test, and `me` is then left as it was. `n`
// must be an index into ACCOUNTS, 0 to 3.
std::unique_ptr<WsClient> signed_in(std::uint16_t port, int n, json::object* me = nullptr) {
    auto client = std::make_unique<WsClient>(port);
    EXPECT_TRUE(client->wait_for("welcome"));
    client->send({{"t", "auth"},
                  {"account", ACCOUNTS[n]},
                  {"secret", secret_of(n)},
                  {"name", "P" + std::to_string(n)},
                  {"gender", "f"},
                  {"country", "DE"},
                  {"avatar", 1}});
    auto answer = client->wait_for("me", 10s);
    EXPECT_TRUE(answer) << "P" << n << " was not signed in";
    if (answer && me) *me = *answer;
    return client;
}

// Waits for a friends list in which `check` holds.
template <typename Check> bool friends_until(WsClient& client, Check check) {
    // Several changes in a row can bring lists that show only some of them; those are dropped and
    // the wait goes on. The last wait may begin just before the deadline, so the whole can take
    // about 11 seconds.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline)
        if (auto list = client.wait_for("friends", 1000ms); list && check(*list)) return true;
    return false;
}

// An account that is not listed gives an empty string, which equals none of the statuses the test
// expects.
std::string status_of(const json::object& friends, const std::string& account) {
    const json::value* list = friends.if_contains("list");
    if (!list || !list->is_array()) return {};
    for (const auto& entry : list->as_array())
        if (str(entry.as_object().if_contains("id")) == account)
            return str(entry.as_object().if_contains("status"));
    return {};
}

bool is_blocked(const json::object& friends, const std::string& account) {
    const json::value* list = friends.if_contains("blocked");
    if (!list || !list->is_array()) return false;
    for (const auto& entry : list->as_array())
        if (str(entry.as_object().if_contains("id")) == account) return true;
    return false;
}

// Asks for one page only. Order and repeats are lost in the set, and no answer within five seconds
// gives an empty set.
std::set<std::string> bodies_in_history(WsClient& client, const std::string& with) {
    client.send({{"t", "msg_history"}, {"with", with}});
    std::set<std::string> bodies;
    if (auto page = client.wait_for("history", 5000ms))
        for (const auto& m : page->at("messages").as_array())
            bodies.insert(str(m.as_object().if_contains("body")));
    return bodies;
}

// The folder belongs to the fixture, not to a server, so two servers can use it in turn. It is
// removed after the test body has ended and its servers have been killed.
class DurabilityTest : public ::testing::Test {
protected:
    void SetUp() override { data_ = fresh_folder("gt_durability_test"); }
    void TearDown() override { std::filesystem::remove_all(data_); }
    std::filesystem::path data_;
};

TEST_F(DurabilityTest, EverythingConfirmedSurvivesSigkillAndARestart) {
    std::set<std::string> confirmed_bodies;
    json::object progress_before;
    {
        Server server(data_);
        ASSERT_GT(server.port(), 0) << server.output();
        std::vector<ScriptedPlayer> table(4);
        for (int n = 0; n < 4; ++n) {
            table[n].client = std::make_unique<WsClient>(server.port());
            auto welcome = table[n].client->wait_for("welcome");
            ASSERT_TRUE(welcome);
            table[n].id = str(welcome->if_contains("id"));
            table[n].client->send({{"t", "auth"},
                                   {"account", ACCOUNTS[n]},
                                   {"secret", secret_of(n)},
                                   {"name", "P" + std::to_string(n)}});
            ASSERT_TRUE(table[n].client->wait_for("me", 10s));
        }
        // Both refer to clients owned by the table, which must not be resized while they are in
        // use.
        WsClient& a = *table[0].client;
        WsClient& b = *table[1].client;

        // Friend changes, each confirmed by a fresh list: a friendship, a request waiting, a block.
        a.send({{"t", "friend_request"}, {"to", ACCOUNTS[1]}});
        // The answer may be sent only once the request has arrived, or there might be nothing to
        // accept.
        ASSERT_TRUE(b.wait_for("friend_req", 5000ms));
        b.send({{"t", "friend_respond"}, {"from", ACCOUNTS[0]}, {"accept", true}});
        a.send({{"t", "friend_request"}, {"to", ACCOUNTS[2]}});
        a.send({{"t", "block"}, {"id", ACCOUNTS[3]}});
        // One list must show all three changes together; the second request stays outgoing because
        // player 2 never answers it.
        ASSERT_TRUE(friends_until(a, [](const json::object& list) {
            return status_of(list, ACCOUNTS[1]) == "friend" && status_of(list, ACCOUNTS[2]) == "outgoing" &&
                   is_blocked(list, ACCOUNTS[3]);
        }));

        // A finished game's progress.
        a.send({{"t", "create"}, {"isPublic", false}, {"name", "P0"}});
        // This room message is read here rather than by the game, so it is handed to the table by
        // hand; its code lets the others join.
        auto created = a.wait_for("room");
        ASSERT_TRUE(created);
        table[0].room = *created;
        for (int n = 1; n < 4; ++n)
            table[n].client->send(
                {{"t", "join"}, {"code", created->at("code")}, {"name", "P" + std::to_string(n)}});
        ScriptedGame game;
        ASSERT_TRUE(game.play_until_progress(table, std::chrono::seconds(60))) << "the game did not finish";
        // Copied out of the table, which is gone by the time player 1 signs in to the second
        // server.
        progress_before = table[1].progress->at("p").as_object();

        // Direct messages sent as fast as allowed; the server dies while some are still on their way.
        for (int i = 0; i < 8; ++i)
            a.send({{"t", "msg_send"}, {"to", ACCOUNTS[1]}, {"body", "m" + std::to_string(i)}, {"ref", i}});
        // At least three different bodies must be confirmed, so the later check has something to
        // look for; up to five of the eight may still be unanswered at the kill.
        while (confirmed_bodies.size() < 3) {
            auto confirmed = a.wait_for("msg", 5000ms);
            ASSERT_TRUE(confirmed) << "messages were not confirmed";
            // Only a message carrying the sender's `ref` counts as a confirmation.
            if (confirmed->contains("ref"))
                confirmed_bodies.insert(str(confirmed->at("m").as_object().if_contains("body")));
        }
        server.kill_now();
        // Whatever else had been confirmed before the kill counts too.
        while (auto late = a.next(200ms))
            if (str(late->if_contains("t")) == "msg" && late->contains("ref"))
                confirmed_bodies.insert(str(late->at("m").as_object().if_contains("body")));
    }

    // Nothing half-written stops the start, and every confirmed change is there.
    Server again(data_);
    ASSERT_GT(again.port(), 0) << again.output();
    json::object me_b;
    auto b = signed_in(again.port(), 1, &me_b);
    const json::object& stats = me_b.at("progress").at("stats").as_object();
    EXPECT_EQ(stats.at("matches"), progress_before.at("stats").at("matches"));
    EXPECT_EQ(me_b.at("progress").at("xp_in"), progress_before.at("xp_in"));
    EXPECT_EQ(me_b.at("progress").at("level"), progress_before.at("level"));
    // The recipient reads the history although the sender got the confirmations. It may hold more
    // than the confirmed bodies, since an unconfirmed message may have been stored too, so only
    // missing ones are errors.
    std::set<std::string> kept = bodies_in_history(*b, ACCOUNTS[0]);
    for (const auto& body : confirmed_bodies)
        EXPECT_TRUE(kept.contains(body)) << body << " was confirmed but is gone";

    auto a = signed_in(again.port(), 0);
    a->send({{"t", "friends"}});
    auto list = a->wait_for("friends", 5000ms);
    ASSERT_TRUE(list);
    EXPECT_EQ(status_of(*list, ACCOUNTS[1]), "friend");
    EXPECT_EQ(status_of(*list, ACCOUNTS[2]), "outgoing");
    EXPECT_TRUE(is_blocked(*list, ACCOUNTS[3]));
    // The accounts themselves: a wrong secret is still refused after the restart.
    auto intruder = std::make_unique<WsClient>(again.port());
    ASSERT_TRUE(intruder->wait_for("welcome"));
    // Player 2's account with player 3's secret. As the first server accepted unknown accounts on
    // first use, a lost account could be taken for a new one here; the refusal shows that the old
    // secret was kept.
    intruder->send({{"t", "auth"}, {"account", ACCOUNTS[2]}, {"secret", secret_of(3)}});
    auto refused = intruder->wait_for("error", 5000ms);
    ASSERT_TRUE(refused);
    EXPECT_EQ(str(refused->if_contains("code")), "auth_failed");
}

} // namespace
