/*
 * Checks a server through client connections that the fixture opens: a scripted four-player game,
 * relayed voice, a listener that stops reading, and a seat taken back after a drop. A test signs
 * its clients in, has one create a room and passes the room's code to the others. Separate
 * connections have no order between them, so the tests wait for a reply, such as a room record,
 * before a step that depends on another client.
 */
#include "scripted_game.h"
#include "server_fixture.h"

#include <map>
#include <set>

namespace json = boost::json;
using namespace gt::testing;

namespace {

std::string str(const json::value* v) {
    return ScriptedGame::str(v);
}

// Indexed by the number given to join, which must stay within 0 to 3.
const std::string ACCOUNTS[] = {
    "00000000-0000-4000-8000-000000000001",
    "00000000-0000-4000-8000-000000000002",
    "00000000-0000-4000-8000-000000000003",
    "00000000-0000-4000-8000-000000000004",
};

using Player = ScriptedPlayer;

class GameTest : public ServerFixture {
    void adjust(gt::config::Options& options) override {
        options.bots = false;
        options.timescale = 0.02;
    }

protected:
    // Takes the id and token from the welcome, then signs in and waits for the answer, so the
    // caller can go on to rooms at once. Number 1 gives the second account, a secret of 64 times
    // 'b' and the name P1; DroppedPlayerResumesTheSeat repeats these to sign in again. The check
    // is an EXPECT because ASSERT needs a function that returns void.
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

    ScriptedGame game_;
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
        // The code goes out in lower case, so the joins depend on the server matching letters of
        // both cases.
        std::string lower = code;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        table[n].client->send({{"t", "join"}, {"code", lower}, {"name", "P" + std::to_string(n)}});
    }

    ASSERT_TRUE(game_.play_until_progress(table, std::chrono::seconds(40))) << "the game did not finish";
    int winners = 0;
    for (const auto& p : table) {
        EXPECT_FALSE(p.leak) << p.id << " saw a hidden role";
        EXPECT_TRUE(p.winner == "town" || p.winner == "mafia") << p.winner;
        const json::object& stats = p.progress->at("p").at("stats").as_object();
        EXPECT_EQ(stats.at("matches").as_int64(), 1);
        winners += static_cast<int>(stats.at("wins").as_int64());
        EXPECT_GT(p.progress->at("p").at("xp_in").as_int64(), 0);
    }
    // Wins are summed over the four players, so 1, 0, 1, 1 gives 3. A sum of 0 would mean that no
    // win was recorded, and 4 that the losing side was credited too.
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
    // Seven is odd, so the bytes run through all 256 values before repeating: byte 37 is 259,
    // stored as 3. A shifted or cut frame would not compare equal.
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<char>(i * 7);
    a.client->send_binary(frame);
    // Had the 700-byte message been relayed, it would come out here first and fail the size check,
    // which expects an 8-byte id and 720 bytes of voice.
    auto heard = b.client->next_binary(3000ms);
    ASSERT_TRUE(heard);
    ASSERT_EQ(heard->size(), 728u);
    EXPECT_EQ(heard->substr(0, 8), a.id);
    EXPECT_EQ(heard->substr(8), frame);
    EXPECT_FALSE(a.client->next_binary(100ms)); // nobody hears themselves

    // Frame after frame, text between them, and frames again: each arrives whole and in order.
    for (int round = 0; round < 3; ++round) {
        for (char mark : {'x', 'y'}) {
            a.client->send_binary(std::string(720, mark));
            auto next = b.client->next_binary(3000ms);
            ASSERT_TRUE(next);
            EXPECT_EQ(next->substr(8), std::string(720, mark)) << round;
        }
        a.client->send({{"t", "no_such_type"}});
        auto refused = a.client->wait_for("error");
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->at("code").as_string(), "bad_value");
    }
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
    // This second record shows the listener's arrival. Flooding before it could send frames while
    // there is nobody to route them to, and nothing would be dropped.
    ASSERT_TRUE(speaker->wait_for("room"));

    // The listener reads nothing while far more voice arrives than the socket buffers hold.
    const std::string frame(720, 'x');
    // Stops at the first dropped frame; the bound of 30000 frames, 21.6 million bytes, keeps the
    // loop finite if none is dropped.
    for (int i = 0; i < 30000 && app_->metrics().voice_dropped.load() == 0; ++i)
        speaker->send_binary(frame);
    EXPECT_GT(app_->metrics().voice_dropped.load(), 0u);
    EXPECT_EQ(app_->metrics().slow_disconnects.load(), 0u);

    // Text still gets through once the listener reads again.
    speaker->send({{"t", "chat"}, {"text", "still here"}});
    std::optional<json::object> line;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!line && std::chrono::steady_clock::now() < deadline) {
        // Clear the voice that piled up, then take one text and discard it unless it is chat, as
        // room records may come first. The inner loop ends because the speaker sends no more
        // voice.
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
    // The first record may be the one for b's arrival, which still shows b connected, so read on
    // until one shows the drop or the wait gives up.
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
    // Sent without waiting for the sign-in's answer; messages on one connection keep their order,
    // so the sign-in comes first.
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
