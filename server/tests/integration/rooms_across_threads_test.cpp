// Many rooms at once on a server whose rooms are shared out between four game threads: quick play, joins
// by code, friends joining friends and reconnecting, with players moving between rooms of different threads.

#include "server_fixture.h"

#include <cstdio>
#include <map>
#include <set>

namespace json = boost::json;
using namespace gt::testing;

namespace {

std::string str(const json::value* v) {
    return v != nullptr && v->is_string() ? std::string(v->as_string()) : std::string();
}

struct Person {
    std::unique_ptr<WsClient> client;
    std::string id;
    std::string token;
    std::string account;
};

class RoomsAcrossThreadsTest : public ServerFixture {
protected:
    void adjust(gt::config::Options& options) override {
        options.bots = false;
        options.game_threads = 4;
        // Every player here comes from 127.0.0.1.
        options.new_accounts_per_hour = 1000;
        options.handshakes_per_second = 1000;
    }

protected:
    static std::string account_of(int n) {
        char account[40];
        std::snprintf(account, sizeof account, "00000000-0000-4000-8000-%012d", n + 100);
        return account;
    }

    Person sign_in(int n) {
        Person p;
        json::object welcome;
        p.client = connect(&welcome);
        p.id = str(welcome.if_contains("id"));
        p.token = str(welcome.if_contains("token"));
        p.account = account_of(n);
        p.client->send(auth_message(p.account, secret_of(n), "P" + std::to_string(n)));
        EXPECT_TRUE(p.client->wait_for("me"));
        return p;
    }

    static std::string secret_of(int n) { return std::string(64, "abcdef"[n % 6]); }

    // The player's next room record, or an empty object.
    static json::object next_room(Person& p) {
        auto room = p.client->wait_for("room", 5000ms);
        return room ? *room : json::object();
    }

    static std::set<std::string> ids_in(const json::object& room) {
        std::set<std::string> ids;
        if (const auto* players = room.if_contains("players"); players && players->is_array())
            for (const auto& entry : players->as_array())
                ids.insert(str(entry.as_object().if_contains("id")));
        return ids;
    }

    // Reads the player's room records until one shows exactly `ids`; false when none does in time.
    static bool sees_exactly(Person& p, const std::set<std::string>& ids) {
        for (int n = 0; n < 40; ++n) {
            json::object room = next_room(p);
            if (room.empty()) return false;
            if (ids_in(room) == ids) return true;
        }
        return false;
    }
};

// Twenty players asking for quick play at the same moment fill one room of fifteen and start a second,
// wherever their connections' requests were first sent.
TEST_F(RoomsAcrossThreadsTest, QuickPlayAtOnceFillsOneRoomBeforeTheNext) {
    std::vector<Person> people;
    for (int n = 0; n < 20; ++n)
        people.push_back(sign_in(n));
    for (auto& p : people)
        p.client->send({{"t", "quick"}, {"name", "Q"}, {"lang", "en"}});
    std::map<std::string, int> seated;
    for (auto& p : people) {
        json::object room = next_room(p);
        ASSERT_FALSE(room.empty());
        ++seated[str(room.if_contains("code"))];
    }
    std::multiset<int> sizes;
    for (const auto& [code, count] : seated)
        sizes.insert(count);
    EXPECT_EQ(sizes, (std::multiset<int>{5, 15}));
}

// Hosts make private rooms (shared out between the threads); guests join one by code, then move on to the
// next host's room: each guest hears `left` before the new room, and every room ends up with its host and
// the guest who moved in.
TEST_F(RoomsAcrossThreadsTest, GuestsMoveBetweenRoomsByCode) {
    constexpr int ROOMS = 8;
    std::vector<Person> hosts, guests;
    std::vector<std::string> codes;
    for (int n = 0; n < ROOMS; ++n) {
        hosts.push_back(sign_in(n));
        hosts.back().client->send({{"t", "create"}, {"isPublic", false}, {"name", "H"}});
        json::object room = next_room(hosts.back());
        ASSERT_FALSE(room.empty());
        codes.push_back(str(room.if_contains("code")));
    }
    EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size());
    for (int n = 0; n < ROOMS; ++n)
        guests.push_back(sign_in(ROOMS + n));
    for (int n = 0; n < ROOMS; ++n) {
        std::string lower = codes[n];
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        guests[n].client->send({{"t", "join"}, {"code", lower}, {"name", "G"}});
    }
    for (int n = 0; n < ROOMS; ++n) {
        json::object room = next_room(guests[n]);
        EXPECT_EQ(str(room.if_contains("code")), codes[n]);
    }
    for (int n = 0; n < ROOMS; ++n)
        guests[n].client->send({{"t", "join"}, {"code", codes[(n + 1) % ROOMS]}, {"name", "G"}});
    for (int n = 0; n < ROOMS; ++n) {
        // Messages of the old room may still come before `left`; after it, the next room record is the new
        // room's.
        auto left = guests[n].client->wait_for("left", 5000ms);
        ASSERT_TRUE(left) << n;
        EXPECT_FALSE(left->at("lost").as_bool());
        json::object room = next_room(guests[n]);
        EXPECT_EQ(str(room.if_contains("code")), codes[(n + 1) % ROOMS]) << n;
    }
    for (int n = 0; n < ROOMS; ++n)
        EXPECT_TRUE(sees_exactly(hosts[n], {hosts[n].id, guests[(n + ROOMS - 1) % ROOMS].id})) << n;
}

// A friend in a room of their own joins their friend's room on another thread; a dropped guest resumes
// the seat on a new connection and then moves on to another room; a code that leads nowhere is refused.
TEST_F(RoomsAcrossThreadsTest, FriendsJoinAndDroppedPlayersComeBack) {
    Person a = sign_in(0), b = sign_in(1);
    a.client->send({{"t", "friend_request"}, {"to", b.account}});
    ASSERT_TRUE(b.client->wait_for("friend_req"));
    b.client->send({{"t", "friend_respond"}, {"from", a.account}, {"accept", true}});

    a.client->send({{"t", "create"}, {"isPublic", false}, {"name", "A"}});
    const std::string a_code = str(next_room(a).if_contains("code"));
    b.client->send({{"t", "create"}, {"isPublic", false}, {"name", "B"}});
    const std::string b_code = str(next_room(b).if_contains("code"));
    ASSERT_FALSE(a_code.empty());
    ASSERT_NE(a_code, b_code);

    // Presence is looked at about once a second; then the friend's room can be joined.
    bool playing = false;
    for (int n = 0; n < 10 && !playing; ++n) {
        auto list = b.client->wait_for("friends");
        ASSERT_TRUE(list);
        for (const auto& entry : list->at("list").as_array())
            playing = playing || (str(entry.as_object().if_contains("id")) == a.account &&
                                  entry.at("state") == "playing");
    }
    ASSERT_TRUE(playing);
    b.client->send({{"t", "join_friend"}, {"id", a.account}});
    ASSERT_TRUE(b.client->wait_for("left"));
    json::object joined = next_room(b);
    EXPECT_EQ(str(joined.if_contains("code")), a_code);
    EXPECT_TRUE(sees_exactly(a, {a.id, b.id}));

    // B drops and comes back on a new connection: the seat in A's room is theirs again.
    b.client.reset();
    json::object welcome;
    auto back = connect(&welcome);
    back->send(auth_message(b.account, secret_of(1), "P1"));
    back->send({{"t", "resume"}, {"token", b.token}});
    auto again = back->wait_for("welcome");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->at("resumed").as_bool());
    b.client = std::move(back);
    json::object restored = next_room(b);
    EXPECT_EQ(str(restored.if_contains("code")), a_code);
    EXPECT_EQ(ids_in(restored), (std::set<std::string>{a.id, b.id}));

    // Then B makes a room of their own again, and A's room is A's alone.
    b.client->send({{"t", "create"}, {"isPublic", true}, {"name", "B"}});
    ASSERT_TRUE(b.client->wait_for("left"));
    json::object own = next_room(b);
    EXPECT_NE(str(own.if_contains("code")), a_code);
    EXPECT_TRUE(sees_exactly(a, {a.id}));

    // A public room of any thread is on the list, and a code that leads nowhere is refused.
    a.client->send({{"t", "list"}});
    auto rooms = a.client->wait_for("rooms");
    ASSERT_TRUE(rooms);
    bool listed = false;
    for (const auto& entry : rooms->at("rooms").as_array())
        listed = listed || entry.at("code") == own.at("code");
    EXPECT_TRUE(listed);
    std::string nowhere = a_code == "ZZZZ" || own.at("code") == "ZZZZ" ? "YYYY" : "ZZZZ";
    a.client->send({{"t", "join"}, {"code", nowhere}, {"name", "A"}});
    auto refused = a.client->wait_for("error");
    ASSERT_TRUE(refused);
    EXPECT_EQ(str(refused->if_contains("code")), "room_not_found");
}

} // namespace

namespace {

// The first message of `type` that `accept` takes, skipping others; nullopt after 10 s.
template <typename Accept>
std::optional<json::object> wait_until(WsClient& client, std::string_view type, Accept accept) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        auto m = client.wait_for(type, 5000ms);
        if (!m) return std::nullopt;
        if (accept(*m)) return m;
    }
    return std::nullopt;
}

// Games whose deal lasts while the test looks (the open table talks then): real time.
class WatchingAcrossThreadsTest : public RoomsAcrossThreadsTest {
protected:
    void adjust(gt::config::Options& options) override {
        RoomsAcrossThreadsTest::adjust(options);
        options.timescale = 1.0;
    }
};

// Games under way in public rooms of different threads; one watcher follows one, then another: each time
// the room's records, its open table's words and its watcher list follow, and leaving ends it.
TEST_F(WatchingAcrossThreadsTest, AWatcherFollowsGamesOnDifferentThreads) {
    constexpr int ROOMS = 4;
    std::vector<std::vector<Person>> tables(ROOMS);
    std::vector<std::string> codes;
    for (int r = 0; r < ROOMS; ++r) {
        tables[r].reserve(4); // `host` stays valid while the guests sit down
        tables[r].push_back(sign_in(r * 4));
        Person& host = tables[r][0];
        host.client->send({{"t", "create"}, {"isPublic", true}, {"name", "H"}});
        json::object room = next_room(host);
        ASSERT_FALSE(room.empty());
        codes.push_back(str(room.if_contains("code")));
        for (int g = 1; g < 4; ++g) {
            tables[r].push_back(sign_in(r * 4 + g));
            tables[r][g].client->send({{"t", "join"}, {"code", codes[r]}, {"name", "G"}});
            ASSERT_FALSE(next_room(tables[r][g]).empty());
            tables[r][g].client->send({{"t", "ready"}, {"value", true}});
        }
        // The host starts once every guest shows ready, as a host would.
        ASSERT_TRUE(wait_until(*host.client, "room", [](const json::object& m) {
            const auto* players = m.if_contains("players");
            if (!players || !players->is_array() || players->as_array().size() != 4) return false;
            int ready = 0;
            for (const auto& p : players->as_array())
                if (const auto* v = p.as_object().if_contains("ready"); v && v->is_bool() && v->as_bool()) ++ready;
            return ready == 3;
        }));
        // The deal, or the refusal that stopped it (named in the failure, and pressed once more, as a host
        // would on a slow run).
        std::string refused;
        for (int press = 0; press < 2; ++press) {
            host.client->send({{"t", "start"}});
            refused.clear();
            bool dealt = false;
            for (auto m = host.client->next(15000ms); m; m = host.client->next(15000ms)) {
                const std::string type = str(m->if_contains("t"));
                if (type == "error") {
                    refused = str(m->if_contains("code"));
                    break;
                }
                if (type == "room" && str(m->if_contains("phase")) == "roles") {
                    dealt = true;
                    break;
                }
            }
            if (dealt) break;
            ASSERT_TRUE(press == 0 && !refused.empty()) << "room " << r << ": no deal, refused: " << refused;
        }
    }
    Person watcher = sign_in(99);
    for (int r : {0, 2, 3}) {
        watcher.client->send({{"t", "watch"}, {"code", codes[r]}});
        auto ack = watcher.client->wait_for("watch", 5000ms);
        ASSERT_TRUE(ack) << r;
        EXPECT_EQ(str(ack->if_contains("code")), codes[r]);
        auto record = wait_until(*watcher.client, "room", [&](const json::object& m) {
            return str(m.if_contains("code")) == codes[r];
        });
        ASSERT_TRUE(record) << r;
        EXPECT_TRUE(record->at("you").at("watching").as_bool());
        // The table sees the watcher; what the table says in the open reaches them.
        ASSERT_TRUE(wait_until(*tables[r][1].client, "room", [&](const json::object& m) {
            const auto* w = m.if_contains("watchers");
            return w && w->is_array() && w->as_array().size() == 1;
        })) << r;
        tables[r][0].client->send({{"t", "chat"}, {"text", "welcome " + std::to_string(r)}});
        auto line = wait_until(*watcher.client, "chat", [&](const json::object& m) {
            return str(m.if_contains("text")) == "welcome " + std::to_string(r);
        });
        EXPECT_TRUE(line) << r;
    }
    watcher.client->send({{"t", "leave"}});
    EXPECT_TRUE(watcher.client->wait_for("left", 5000ms));
    EXPECT_TRUE(wait_until(*tables[3][1].client, "room", [](const json::object& m) {
        const auto* w = m.if_contains("watchers");
        return w && w->is_array() && w->as_array().empty();
    }));
}

} // namespace
