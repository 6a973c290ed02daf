// Two server programs on one private PostgreSQL database, as two processes behind one name: friends on
// different processes see each other's presence, exchange messages and pictures with read marks, one
// follows the other into a room on its process and they play with practice players; a process killed
// outright goes offline to the others within the gone time, and its players find their messages elsewhere.

#include "postgres_cluster.h"
#include "scripted_game.h"
#include "server_process.h"
#include "test_client.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <arpa/inet.h>
#include <csignal>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <regex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace gt::testing;
namespace json = boost::json;

const std::string ACCOUNT_A = "00000000-0000-4000-8000-0000000000c1";
const std::string ACCOUNT_B = "00000000-0000-4000-8000-0000000000c2";
constexpr int GONE_AFTER_MS = 1500;
// A 1x1 PNG.
const std::string PICTURE =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";

std::string str(const json::value* v) {
    return ScriptedGame::str(v);
}

// Two ports nothing listens on now, told apart by holding both while the second is chosen: the public
// address must be known before the program starts.
std::pair<std::uint16_t, std::uint16_t> free_ports() {
    std::uint16_t ports[2] = {0, 0};
    int fds[2];
    for (int n = 0; n < 2; ++n) {
        fds[n] = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(fds[n], reinterpret_cast<sockaddr*>(&address), sizeof address);
        getsockname(fds[n], reinterpret_cast<sockaddr*>(&address), &size);
        ports[n] = ntohs(address.sin_port);
    }
    for (int fd : fds)
        close(fd);
    return {ports[0], ports[1]};
}

// One server program with its own data folder and public address, on the shared database.
class Process {
public:
    Process(const std::string& name, const std::string& database)
        : folder_(fresh_folder("cluster_" + name))
        , ports_(free_ports()) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "server.conf")
            << "listen = 127.0.0.1:" << ports_.first << "\nmetrics_listen = 127.0.0.1:" << ports_.second
            << "\ndata = " << (folder_ / "data").string() << "\ndatabase = " << database
            << "\npublic_url = " << url() << "\nheartbeat_ms = 200\ngone_after_ms = " << GONE_AFTER_MS
            << "\ntimescale = 0.02\nthreads = 2\n";
        child_ = spawn({"--config", (folder_ / "server.conf").string()});
        std::smatch match;
        // Listening, it hears everything the other sends from now on.
        read_until(child_.err, std::regex("process [0-9a-f]+ hears the others"), match, output_);
        joined_ = !match.empty();
        drain_ = std::thread([fd = child_.err] { read_all(fd); });
    }
    ~Process() {
        kill_now();
        if (drain_.joinable()) drain_.join();
        close(child_.err);
        std::filesystem::remove_all(folder_);
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(ports_.first) + "/ws"; }
    std::uint16_t port() const { return ports_.first; }
    bool joined() const { return joined_; }
    const std::string& output() const { return output_; }
    std::string metrics() const { return http_request(ports_.second, "GET", "/metrics").body; }
    // SIGTERM, and the exit code of the clean stop.
    int stop() {
        kill(child_.pid, SIGTERM);
        int code = wait_exit(child_.pid);
        child_.pid = -1;
        return code;
    }
    void kill_now() {
        if (child_.pid <= 0) return;
        kill(child_.pid, SIGKILL);
        wait_exit(child_.pid);
        child_.pid = -1;
    }

private:
    std::filesystem::path folder_;
    std::pair<std::uint16_t, std::uint16_t> ports_; // the game's and the operator's
    Child child_;
    std::string output_;
    bool joined_ = false;
    std::thread drain_;
};

struct Player {
    std::unique_ptr<WsClient> client;
    std::string id;
    std::vector<json::object> seen; // what came while waiting for something else
};

// Connects to `port` and signs in, as a client does after any reconnect.
Player sign_in(std::uint16_t port, const std::string& account, const std::string& name) {
    Player p{std::make_unique<WsClient>(port), {}, {}};
    auto welcome = p.client->wait_for("welcome", 10s);
    EXPECT_TRUE(welcome);
    if (welcome) p.id = str(welcome->if_contains("id"));
    p.client->send({{"t", "auth"},
                    {"account", account},
                    {"secret", std::string(64, name[0] == 'A' ? 'a' : 'b')},
                    {"name", name},
                    {"gender", "f"},
                    {"country", "DE"},
                    {"avatar", 1},
                    {"show_online", true},
                    {"allow_join", true}});
    EXPECT_TRUE(p.client->wait_for("me", 10s)) << name << " was not signed in";
    return p;
}

// Reads until a message satisfies `wanted`, for at most `limit`.
std::optional<json::object> wait_until(Player& p, const std::function<bool(const json::object&)>& wanted,
                                       std::chrono::milliseconds limit = 15s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        auto m = p.client->next(200ms);
        if (!m) continue;
        if (wanted(*m)) return m;
        p.seen.push_back(std::move(*m));
    }
    return std::nullopt;
}

std::function<bool(const json::object&)> of_type(const std::string& type) {
    return [type](const json::object& m) { return str(m.if_contains("t")) == type; };
}

// A friends list where `account` shows `state`.
std::function<bool(const json::object&)> friend_state(const std::string& account, const std::string& state) {
    return [account, state](const json::object& m) {
        if (str(m.if_contains("t")) != "friends") return false;
        for (const auto& e : m.at("list").as_array())
            if (str(e.as_object().if_contains("id")) == account &&
                str(e.as_object().if_contains("state")) == state)
                return true;
        return false;
    };
}

// The one number a query on `database` answers; -1 when it fails.
int scalar(const std::string& database, const char* sql) {
    PGconn* conn = PQconnectdb(database.c_str());
    PGresult* result = PQexec(conn, sql);
    int value = PQresultStatus(result) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    PQfinish(conn);
    return value;
}

// Polls `sql` until it answers `wanted` (the process writes its rows in the background).
int eventually(const std::string& database, const char* sql, int wanted,
               std::chrono::milliseconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int value = scalar(database, sql);
    while (value != wanted && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(50ms);
        value = scalar(database, sql);
    }
    return value;
}

// Ends the listening connections of every process on `database`, as a database restart would; how many.
int cut_listeners(const std::string& database) {
    return scalar(database, "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = "
                            "current_database() AND application_name = 'gloamtide listener'");
}

// Reads the metrics until `line` shows, for at most `limit`.
bool metrics_show(const Process& process, const std::string& line, std::chrono::milliseconds limit = 15s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (process.metrics().find(line) != std::string::npos) return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

std::uint16_t port_of(const std::string& url) {
    std::smatch match;
    std::regex_search(url, match, std::regex(":(\\d+)/ws$"));
    return match.empty() ? 0 : static_cast<std::uint16_t>(std::stoi(match[1]));
}

TEST(TwoProcesses, FriendsOnDifferentProcessesTalkPlayTogetherAndOutliveOneOfThem) {
    auto postgres = PostgresCluster::shared();
    if (!postgres) GTEST_SKIP() << postgres_skip_message();
    const std::string database = postgres->create_database();
    Process one("one", database);
    ASSERT_TRUE(one.joined()) << one.output();
    auto two = std::make_unique<Process>("two", database);
    ASSERT_TRUE(two->joined()) << two->output();

    Player a = sign_in(one.port(), ACCOUNT_A, "Ada");
    Player b = sign_in(two->port(), ACCOUNT_B, "Bea");

    // Friends across the processes: the request and its answer cross, and each sees the other online.
    a.client->send({{"t", "friend_request"}, {"to", ACCOUNT_B}});
    auto asked = wait_until(b, of_type("friend_req"));
    ASSERT_TRUE(asked) << "the friend request did not reach the other process";
    EXPECT_EQ(str(asked->at("from").as_object().if_contains("id")), ACCOUNT_A);
    b.client->send({{"t", "friend_respond"}, {"from", ACCOUNT_A}, {"accept", true}});
    ASSERT_TRUE(wait_until(a, friend_state(ACCOUNT_B, "available"))) << "B is not online to A";
    ASSERT_TRUE(wait_until(b, friend_state(ACCOUNT_A, "available"))) << "A is not online to B";

    // Presence changes are seen both ways.
    b.client->send({{"t", "privacy"}, {"show_online", false}});
    ASSERT_TRUE(wait_until(a, friend_state(ACCOUNT_B, "offline"))) << "B hid, but A still sees B";
    b.client->send({{"t", "privacy"}, {"show_online", true}});
    ASSERT_TRUE(wait_until(a, friend_state(ACCOUNT_B, "available")));

    // Both listening connections are cut: each listens again, and what it may have missed is read from
    // the rows.
    ASSERT_EQ(cut_listeners(database), 2);
    b.client->send({{"t", "privacy"}, {"show_online", false}});
    ASSERT_TRUE(wait_until(a, friend_state(ACCOUNT_B, "offline"))) << "B hid while the listeners were cut";
    EXPECT_TRUE(metrics_show(one, "gloamtide_cluster_notices_missed_total 1\n"));
    b.client->send({{"t", "privacy"}, {"show_online", true}});
    ASSERT_TRUE(wait_until(a, friend_state(ACCOUNT_B, "available")));

    // Messages and a picture, with read marks both ways.
    a.client->send({{"t", "msg_send"}, {"to", ACCOUNT_B}, {"body", "across the wire"}, {"ref", 1}});
    auto text = wait_until(b, of_type("msg"));
    ASSERT_TRUE(text) << "the message did not reach the other process";
    EXPECT_EQ(str(text->at("m").as_object().if_contains("body")), "across the wire");
    b.client->send({{"t", "msg_seen"}, {"with", ACCOUNT_A}});
    auto read = wait_until(a, of_type("msg_read"));
    ASSERT_TRUE(read);
    EXPECT_EQ(str(read->if_contains("by")), ACCOUNT_B);
    b.client->send({{"t", "img_send"}, {"to", ACCOUNT_A}, {"data", PICTURE}, {"ref", 2}});
    auto picture = wait_until(a, [](const json::object& m) {
        return str(m.if_contains("t")) == "msg" &&
               str(m.at("m").as_object().if_contains("sender")) == ACCOUNT_B;
    });
    ASSERT_TRUE(picture) << "the picture did not reach the other process";
    a.client->send({{"t", "msg_seen"}, {"with", ACCOUNT_B}});
    ASSERT_TRUE(wait_until(b, of_type("msg_read")));

    // A invites B into a private room on process one; B, on process two, is sent there and sits in it.
    a.client->send({{"t", "create"}, {"isPublic", false}, {"name", "Ada"}});
    auto room = wait_until(a, of_type("room"));
    ASSERT_TRUE(room);
    const std::string code = str(room->if_contains("code"));
    ASSERT_TRUE(wait_until(b, friend_state(ACCOUNT_A, "playing"))) << "A's room does not show to B";
    a.client->send({{"t", "invite"}, {"to", ACCOUNT_B}});
    auto invite = wait_until(b, of_type("invite"));
    ASSERT_TRUE(invite) << "the invitation did not reach the other process";
    EXPECT_EQ(str(invite->if_contains("code")), code);
    b.client->send({{"t", "join"}, {"code", code}, {"name", "Bea"}});
    auto moved = wait_until(b, of_type("moved"));
    ASSERT_TRUE(moved) << "B was not sent to the room's process";
    EXPECT_EQ(str(moved->if_contains("url")), one.url());
    EXPECT_EQ(str(moved->if_contains("code")), code);
    b = sign_in(port_of(str(moved->if_contains("url"))), ACCOUNT_B, "Bea");
    b.client->send({{"t", "join"}, {"code", code}, {"name", "Bea"}});
    ASSERT_TRUE(wait_until(b, of_type("room"))) << "B did not sit in A's room";

    // They play a game with practice players.
    for (int n = 0; n < 3; ++n)
        a.client->send({{"t", "add_bot"}});
    std::vector<ScriptedPlayer> table(2);
    table[0].client = std::move(a.client);
    table[0].id = a.id;
    table[1].client = std::move(b.client);
    table[1].id = b.id;
    ScriptedGame game;
    ASSERT_TRUE(game.play_until_progress(table, 120s)) << "the game did not finish";
    a.client = std::move(table[0].client);
    a.seen.clear();

    // B goes back to process two; killed outright, it takes B offline to A within the gone time.
    table[1].client.reset();
    b = sign_in(two->port(), ACCOUNT_B, "Bea");
    ASSERT_TRUE(wait_until(a, friend_state(ACCOUNT_B, "available"))) << "B on process two is not online to A";
    EXPECT_NE(two->metrics().find("gloamtide_cluster_notices_received_total"), std::string::npos);
    two->kill_now();
    ASSERT_TRUE(
        wait_until(a, friend_state(ACCOUNT_B, "offline"), std::chrono::milliseconds(GONE_AFTER_MS * 4)))
        << "B still shows online after process two died";
    const std::string metrics = one.metrics();
    EXPECT_NE(metrics.find("gloamtide_cluster_processes_dropped_total 1"), std::string::npos) << metrics;
    a.client->send({{"t", "msg_send"}, {"to", ACCOUNT_B}, {"body", "are you there?"}, {"ref", 3}});
    ASSERT_TRUE(wait_until(a, of_type("msg")));

    // B's client reconnects to process one and finds its messages there.
    b.client.reset();
    b = sign_in(one.port(), ACCOUNT_B, "Bea");
    b.client->send({{"t", "msg_history"}, {"with", ACCOUNT_A}});
    auto history = wait_until(b, of_type("history"));
    ASSERT_TRUE(history);
    std::vector<std::string> bodies;
    for (const auto& m : history->at("messages").as_array())
        bodies.push_back(str(m.as_object().if_contains("body")));
    EXPECT_NE(std::find(bodies.begin(), bodies.end(), "across the wire"), bodies.end());
    EXPECT_NE(std::find(bodies.begin(), bodies.end(), "are you there?"), bodies.end());
    ASSERT_TRUE(wait_until(a, friend_state(ACCOUNT_B, "available"))) << "B on process one is not online to A";
}

TEST(TwoProcesses, ACleanStopTakesTheProcesssRowsWithIt) {
    auto postgres = PostgresCluster::shared();
    if (!postgres) GTEST_SKIP() << postgres_skip_message();
    const std::string database = postgres->create_database();
    Process one("one", database);
    ASSERT_TRUE(one.joined()) << one.output();
    Player a = sign_in(one.port(), ACCOUNT_A, "Ada");
    a.client->send({{"t", "create"}, {"isPublic", false}, {"name", "Ada"}});
    ASSERT_TRUE(wait_until(a, of_type("room")));
    EXPECT_EQ(eventually(database, "SELECT COUNT(*) FROM processes", 1), 1);
    EXPECT_EQ(eventually(database, "SELECT COUNT(*) FROM rooms WHERE open = 1", 1), 1);
    EXPECT_GT(scalar(database, "SELECT COUNT(*) FROM rooms WHERE open = 0"), 0); // codes reserved ahead
    EXPECT_EQ(eventually(database, "SELECT COUNT(*) FROM sessions", 1), 1);
    EXPECT_EQ(one.stop(), 0);
    // Nothing left for the others to wait 30 s for.
    EXPECT_EQ(scalar(database, "SELECT (SELECT COUNT(*) FROM processes) + (SELECT COUNT(*) FROM rooms) + "
                               "(SELECT COUNT(*) FROM sessions)"),
              0);
}

} // namespace
