#include "server_fixture.h"

#include <map>
#include <set>

namespace json = boost::json;
using namespace gt::testing;

namespace {

std::string str(const json::value* v) {
    return v && v->is_string() ? std::string(v->as_string()) : std::string();
}

const std::string ACCOUNTS[] = {
    "00000000-0000-4000-8000-000000000001",
    "00000000-0000-4000-8000-000000000002",
    "00000000-0000-4000-8000-000000000003",
    "00000000-0000-4000-8000-000000000004",
};

// One scripted player: reads its records and makes the plain moves that move a game on.
struct Player {
    std::unique_ptr<WsClient> client;
    std::string id;
    std::string token;
    json::object room;
    bool readied = false;
    int acted_round = -1, voted_round = -1, skipped_round = -1;
    std::optional<json::object> progress;
    std::string winner;
    bool leak = false;
};

class GameTest : public ServerFixture {
    void adjust(gt::config::Options& options) override {
        options.bots = false;
        options.timescale = 0.02;
    }

protected:
    Player join(int n) {
        Player p;
        json::object welcome;
        p.client = connect(&welcome);
        p.id = str(welcome.if_contains("id"));
        p.token = str(welcome.if_contains("token"));
        p.client->send(
            auth_message(ACCOUNTS[n], std::string(64, static_cast<char>('a' + n)), "P" + std::to_string(n)));
        EXPECT_TRUE(p.client->wait_for("me"));
        return p;
    }

    static const json::array& players(const json::object& room) {
        static const json::array none;
        const json::value* list = room.if_contains("players");
        return list && list->is_array() ? list->as_array() : none;
    }
    static bool alive(const json::value& entry) {
        const json::value* a = entry.as_object().if_contains("alive");
        return !a || !a->is_bool() || a->as_bool();
    }

    // Plays `p`'s next move for the record it holds.
    void move(Player& p) {
        const json::object& room = p.room;
        std::string phase = str(room.if_contains("phase"));
        int round = room.contains("round") ? static_cast<int>(room.at("round").to_number<std::int64_t>()) : 0;
        const json::object* you = room.contains("you") ? &room.at("you").as_object() : nullptr;
        std::string my_role = you ? str(you->if_contains("role")) : "";
        bool me_alive = !you || !you->contains("alive") || you->at("alive").as_bool();
        bool host = false;
        for (const auto& entry : players(room))
            if (str(entry.as_object().if_contains("id")) == p.id)
                host = entry.as_object().contains("host") && entry.at("host").as_bool();

        // Nothing hidden: before the end, a living player's role shows only to its owner or to fellow mafia.
        if (phase != "ended" && phase != "lobby") {
            for (const auto& entry : players(room)) {
                std::string role = str(entry.as_object().if_contains("role"));
                std::string id = str(entry.as_object().if_contains("id"));
                if (!role.empty() && id != p.id && alive(entry) && !(my_role == "mafia" && role == "mafia"))
                    p.leak = true;
            }
        }

        if (phase == "lobby" && !p.readied) {
            p.readied = true;
            p.client->send({{"t", "ready"}, {"value", true}});
        } else if (phase == "lobby" && host) {
            bool everyone = players(room).size() >= 4;
            for (const auto& entry : players(room))
                everyone =
                    everyone && ((entry.as_object().contains("ready") && entry.at("ready").as_bool()) ||
                                 str(entry.as_object().if_contains("id")) == p.id);
            if (everyone && !started_) {
                started_ = true;
                p.client->send({{"t", "start"}});
            }
        } else if (phase == "night" && me_alive && my_role == "mafia" && p.acted_round != round) {
            for (const auto& entry : players(room)) {
                if (alive(entry) && str(entry.as_object().if_contains("role")) != "mafia") {
                    p.acted_round = round;
                    p.client->send({{"t", "act"}, {"target", entry.at("id")}});
                    break;
                }
            }
        } else if (phase == "day" && me_alive && p.skipped_round != round) {
            p.skipped_round = round;
            p.client->send(host ? json::object{{"t", "turn"}, {"action", "vote"}}
                                : json::object{{"t", "skip"}});
        } else if (phase == "vote" && me_alive && p.voted_round != round) {
            for (const auto& entry : players(room)) {
                std::string id = str(entry.as_object().if_contains("id"));
                if (alive(entry) && id != p.id) {
                    p.voted_round = round;
                    p.client->send({{"t", "vote"}, {"target", id}});
                    break;
                }
            }
        } else if (phase == "ended") {
            p.winner = str(room.if_contains("winner"));
        }
    }

    bool started_ = false;
};

TEST_F(GameTest, WholeGameOverWebSockets) {
    std::vector<Player> table;
    for (int n = 0; n < 4; ++n)
        table.push_back(join(n));
    table[0].client->send({{"t", "create"}, {"isPublic", false}, {"name", "P0"}});
    auto created = table[0].client->wait_for("room");
    ASSERT_TRUE(created);
    std::string code = str(created->if_contains("code"));
    ASSERT_EQ(code.size(), 4u);
    table[0].room = *created;
    for (int n = 1; n < 4; ++n) {
        std::string lower = code;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        table[n].client->send({{"t", "join"}, {"code", lower}, {"name", "P" + std::to_string(n)}});
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    auto done = [&] {
        for (const auto& p : table)
            if (!p.progress) return false;
        return true;
    };
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        for (auto& p : table) {
            while (auto message = p.client->next(5ms)) {
                std::string type = str(message->if_contains("t"));
                if (type == "room") {
                    p.room = std::move(*message);
                    move(p);
                } else if (type == "progress") {
                    p.progress = std::move(*message);
                }
            }
        }
    }
    ASSERT_TRUE(done()) << "the game did not finish";
    int winners = 0;
    for (const auto& p : table) {
        EXPECT_FALSE(p.leak) << p.id << " saw a hidden role";
        EXPECT_TRUE(p.winner == "town" || p.winner == "mafia") << p.winner;
        const json::object& stats = p.progress->at("p").at("stats").as_object();
        EXPECT_EQ(stats.at("matches").as_int64(), 1);
        winners += static_cast<int>(stats.at("wins").as_int64());
        EXPECT_GT(p.progress->at("p").at("xp_in").as_int64(), 0);
    }
    EXPECT_GE(winners, 1);
    EXPECT_LE(winners, 3);
}

TEST_F(GameTest, VoiceIsRelayedWithTheSpeakersId) {
    Player a = join(0), b = join(1);
    a.client->send({{"t", "create"}, {"isPublic", false}, {"name", "P0"}});
    auto room = a.client->wait_for("room");
    ASSERT_TRUE(room);
    b.client->send({{"t", "join"}, {"code", room->at("code")}, {"name", "P1"}});
    ASSERT_TRUE(b.client->wait_for("room"));
    ASSERT_TRUE(a.client->wait_for("room")); // a sees b arrive, so the routes are set

    a.client->send_binary(std::string(700, 'v')); // wrong size: dropped
    std::string frame(720, '\0');
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(i * 7);
    a.client->send_binary(frame);
    auto heard = b.client->next_binary(3000ms);
    ASSERT_TRUE(heard);
    ASSERT_EQ(heard->size(), 728u);
    EXPECT_EQ(heard->substr(0, 8), a.id);
    EXPECT_EQ(heard->substr(8), frame);
    EXPECT_FALSE(a.client->next_binary(100ms)); // nobody hears themselves
}

class FloodTest : public ServerFixture {
    void adjust(gt::config::Options& options) override {
        options.bots = false;
        options.voice_rate = 1'000'000; // let one speaker outrun any reader
    }
};

TEST_F(FloodTest, SlowListenerLosesVoiceButKeepsItsConnection) {
    auto speaker = connect();
    speaker->send(auth_message(ACCOUNT_A, SECRET_A, "S"));
    ASSERT_TRUE(speaker->wait_for("me"));
    speaker->send({{"t", "create"}, {"isPublic", false}, {"name", "S"}});
    auto room = speaker->wait_for("room");
    ASSERT_TRUE(room);
    auto listener = connect();
    listener->send(auth_message(ACCOUNT_B, SECRET_B, "L"));
    ASSERT_TRUE(listener->wait_for("me"));
    listener->send({{"t", "join"}, {"code", room->at("code")}, {"name", "L"}});
    ASSERT_TRUE(listener->wait_for("room"));
    ASSERT_TRUE(speaker->wait_for("room"));

    // The listener reads nothing while far more voice arrives than the socket buffers hold.
    const std::string frame(720, 'x');
    for (int i = 0; i < 30000 && app_->metrics().voice_dropped.load() == 0; ++i)
        speaker->send_binary(frame);
    EXPECT_GT(app_->metrics().voice_dropped.load(), 0u);
    EXPECT_EQ(app_->metrics().slow_disconnects.load(), 0u);

    // Text still gets through once the listener reads again.
    speaker->send({{"t", "chat"}, {"text", "still here"}});
    std::optional<json::object> line;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!line && std::chrono::steady_clock::now() < deadline) {
        while (listener->next_binary(1ms)) {
        }
        line = listener->next(1ms);
        if (line && str(line->if_contains("t")) != "chat") line.reset();
    }
    ASSERT_TRUE(line);
    EXPECT_EQ(str(line->if_contains("text")), "still here");
}

TEST_F(GameTest, DroppedPlayerResumesTheSeat) {
    Player a = join(0), b = join(1);
    a.client->send({{"t", "create"}, {"isPublic", false}, {"name", "P0"}});
    auto room = a.client->wait_for("room");
    ASSERT_TRUE(room);
    b.client->send({{"t", "join"}, {"code", room->at("code")}, {"name", "P1"}});
    ASSERT_TRUE(b.client->wait_for("room"));

    b.client.reset(); // the connection drops
    // The others' records show the seat kept but not connected.
    bool shown_dropped = false;
    while (!shown_dropped) {
        auto seen = a.client->wait_for("room");
        if (!seen) break;
        for (const auto& entry : seen->at("players").as_array())
            if (str(entry.as_object().if_contains("id")) == b.id)
                shown_dropped = entry.as_object().contains("connected") && !entry.at("connected").as_bool();
    }
    EXPECT_TRUE(shown_dropped);

    json::object welcome;
    auto back = connect(&welcome);
    EXPECT_NE(str(welcome.if_contains("id")), b.id);
    back->send(auth_message(ACCOUNTS[1], std::string(64, 'b'), "P1"));
    back->send({{"t", "resume"}, {"token", b.token}});
    auto again = back->wait_for("welcome");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->at("resumed").as_bool());
    EXPECT_EQ(str(again->if_contains("id")), b.id);
    auto restored = back->wait_for("room");
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->at("code"), room->at("code"));

    auto stranger = connect();
    stranger->send({{"t", "resume"}, {"token", b.token}}); // the seat is taken back by its owner only
    EXPECT_TRUE(stranger->wait_for("resume_failed"));
}

} // namespace
