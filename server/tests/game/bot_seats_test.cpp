// The host of a private lobby seats practice players and sends them away.
#include "table.h"

#include "game/room.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace gt::game::testing {
namespace {

// Returns a reference into the record, so the record must outlive its use; the loops below keep it
// in a named variable for that reason. An empty record has no "players", and at() would throw.
const json::array& players_of(const json::object& room) {
    return room.at("players").as_array();
}

// Goes by the presence of the "bot" field, not its value, and keeps the seat order. The entries
// are copies, so a test can hold them and compare them with a later record.
std::vector<json::object> bot_entries(const json::object& room) {
    std::vector<json::object> bots;
    for (const auto& p : players_of(room))
        if (p.as_object().contains("bot")) bots.push_back(p.as_object());
    return bots;
}

// Gives the id of the practice player in the earliest seat, or an empty string when none is
// seated.
std::string first_bot(const json::object& room) {
    const auto bots = bot_entries(room);
    return bots.empty() ? std::string() : std::string(bots.front().at("id").as_string());
}

// Sends the request as player p and checks nothing itself. A refusal shows up only in t.errors(p),
// so a test that cares has to read it.
void add_bot(Table& t, const PlayerId& p) {
    t.send(p, "add_bot");
}

void remove_bot(Table& t, const PlayerId& p, const std::string& id) {
    t.send(p, json::object{{"t", "remove_bot"}, {"id", id}});
}

// Every case gets a fresh table, sends one request that must be refused, and expects exactly one
// error code and an unchanged player list.
TEST(BotSeats, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Table&)> set_up;  // the lobby and whatever the case needs
        std::function<void(Table&)> request; // always sent by `from`
        PlayerId from;
        std::string code;
    };
    // Three humans and one practice player in a private room: lobby makes a private one unless its
    // second argument is true.
    const auto private_lobby = [](Table& t) {
        t.lobby(3);
        add_bot(t, pid(1));
    };
    // Looks the id up when the request is sent, because it does not exist until set_up has seated
    // the practice player.
    const auto bot = [](Table& t) { return first_bot(t.room(pid(1))); };
    const std::vector<Case> cases = {
        {"a guest adds", private_lobby, [](Table& t) { add_bot(t, pid(2)); }, pid(2), "not_host"},
        {"a guest removes", private_lobby, [&](Table& t) { remove_bot(t, pid(2), bot(t)); }, pid(2),
         "not_host"},
        {"adding in a public room", [](Table& t) { t.lobby(3, true); }, [](Table& t) { add_bot(t, pid(1)); },
         pid(1), "not_allowed"},
        {"removing in a public room", [](Table& t) { t.lobby(3, true); },
         [](Table& t) { remove_bot(t, pid(1), pid(2)); }, pid(1), "not_allowed"},
        {"adding during a game",
         [](Table& t) {
             t.lobby(3);
             // Needed for the start to succeed: three humans alone are refused with
             // not_enough_players, and this seat makes four.
             add_bot(t, pid(1));
             t.send(pid(1), "start");
         },
         [](Table& t) { add_bot(t, pid(1)); }, pid(1), "wrong_phase"},
        {"removing during a game",
         [](Table& t) {
             t.lobby(3);
             add_bot(t, pid(1));
             t.send(pid(1), "start");
         },
         [&](Table& t) { remove_bot(t, pid(1), bot(t)); }, pid(1), "wrong_phase"},
        {"adding to a full room",
         [](Table& t) {
             t.lobby(3);
             // Three humans and the one practice player added next fill all 4 seats, so the
             // request under test is the first that finds no room.
             t.send(pid(1), json::object{{"t", "settings"}, {"maxPlayers", 4}});
             add_bot(t, pid(1));
         },
         [](Table& t) { add_bot(t, pid(1)); }, pid(1), "room_full"},
        {"removing a human", private_lobby, [](Table& t) { remove_bot(t, pid(1), pid(2)); }, pid(1),
         "not_a_bot"},
        {"removing the host", private_lobby, [](Table& t) { remove_bot(t, pid(1), pid(1)); }, pid(1),
         "not_a_bot"},
        {"removing an unknown id", private_lobby, [](Table& t) { remove_bot(t, pid(1), "~9999999"); }, pid(1),
         "bad_target"},
        {"removing without an id", private_lobby, [](Table& t) { t.send(pid(1), "remove_bot"); }, pid(1),
         "bad_value"},
        {"removing by a number", private_lobby,
         [](Table& t) {
             // An id of the wrong type is refused like a missing one, with bad_value. A string
             // that no seat carries gives bad_target instead.
             t.send(pid(1), json::object{{"t", "remove_bot"}, {"id", 1}});
         },
         pid(1), "bad_value"},
        {"adding outside a room", [](Table&) {}, [](Table& t) { add_bot(t, pid(9)); }, pid(9), "not_in_room"},
        {"removing outside a room", [](Table&) {}, [](Table& t) { remove_bot(t, pid(9), "~0000001"); },
         pid(9), "not_in_room"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        c.set_up(t);
        // Stays empty in the cases outside a room, where pid(1) never got a record. The comparison
        // at the end is skipped for them.
        const json::object before = t.room(pid(1));
        // Reading the errors also clears them. Whatever set_up caused is dropped here, so the next
        // read holds only the answer to the request.
        t.errors(c.from);
        c.request(t);
        EXPECT_EQ(t.errors(c.from), std::vector<std::string>{c.code});
        if (!before.empty()) {
            EXPECT_EQ(players_of(t.room(pid(1))), players_of(before));
        }
    }
}

TEST(BotSeats, TheHostSeatsPracticePlayersThatLookLikePeople) {
    Table t;
    t.lobby(3);
    // The second field is the level. With 12, 14 and 18 the middle value is 14, and the practice
    // players' levels are checked to lie within two of it.
    t.engine.set_identity(pid(1), Identity{"acc-1", 12, "", "", ""});
    t.engine.set_identity(pid(2), Identity{"acc-2", 14, "", "", ""});
    t.engine.set_identity(pid(3), Identity{"acc-3", 18, "", "", ""});
    for (int i = 0; i < 4; ++i)
        add_bot(t, pid(1));
    EXPECT_TRUE(t.errors(pid(1)).empty());

    // Every guest sees the same seven seats, the practice players after the humans.
    const auto room = t.room(pid(2));
    ASSERT_EQ(players_of(room).size(), 7u);
    EXPECT_EQ(players_of(room), players_of(t.room(pid(3))));
    const auto bots = bot_entries(room);
    ASSERT_EQ(bots.size(), 4u);
    std::set<std::string> names;
    for (const auto& p : players_of(room))
        names.insert(std::string(p.as_object().at("name").as_string()));
    // Seven different names for seven seats: a practice player may share a name neither with a
    // human nor with another practice player.
    EXPECT_EQ(names.size(), 7u);
    for (const auto& b : bots) {
        SCOPED_TRACE(json::serialize(b));
        EXPECT_TRUE(b.at("bot").as_bool());
        EXPECT_TRUE(b.at("ready").as_bool());
        EXPECT_FALSE(b.at("host").as_bool());
        EXPECT_EQ(b.at("account").as_string(), ""); // nobody can befriend or message one
        EXPECT_EQ(b.at("id").as_string().size(), 8u);
        const auto avatar = b.at("avatar").as_int64();
        EXPECT_TRUE(avatar >= 1 && avatar <= 15);
        // Odd avatar numbers go with "m" and even ones with "f", so 3 needs "m" and 4 needs "f".
        EXPECT_EQ(b.at("gender").as_string(), avatar % 2 == 1 ? "m" : "f");
        EXPECT_EQ(b.at("country").as_string().size(), 2u);
        // Near the humans' middle level, 14.
        EXPECT_GE(b.at("level").as_int64(), 12);
        EXPECT_LE(b.at("level").as_int64(), 16);
    }

    // One goes; the others keep their seats and looks.
    const std::string gone(bots[1].at("id").as_string());
    remove_bot(t, pid(1), gone);
    EXPECT_TRUE(t.errors(pid(1)).empty());
    const auto after = bot_entries(t.room(pid(3)));
    ASSERT_EQ(after.size(), 3u);
    // Compares whole entries with the copies made before the removal, so a new name, level or
    // avatar would fail as well as a changed id.
    EXPECT_EQ(after[0], bots[0]);
    EXPECT_EQ(after[1], bots[2]);
    EXPECT_EQ(after[2], bots[3]);
}

// Builds a new engine for each call, so equal results can come only from the seed and the same
// sequence of requests.
TEST(BotSeats, TheSameEngineSeedSeatsTheSamePeopleAndRoomsDiffer) {
    auto seat_four = [](std::uint64_t seed, int rooms) {
        // The false switches off the practice players of quick play. It does not stop a host from
        // seating some by hand.
        Table t({false, 1.0, seed});
        std::vector<json::object> bots;
        for (int r = 0; r < rooms; ++r) {
            const PlayerId host = pid(10 + r);
            auto create = profile("Host");
            create["t"] = "create";
            t.send(host, create);
            for (int i = 0; i < 4; ++i)
                add_bot(t, host);
            for (auto& b : bot_entries(t.room(host))) {
                // Without this the two rooms would differ by their ids alone, and the last check
                // would pass even if the people in them were the same.
                b.erase("id"); // ids count the engine's practice players
                bots.push_back(std::move(b));
            }
        }
        return bots;
    };
    EXPECT_EQ(seat_four(21, 2), seat_four(21, 2));
    const auto two = seat_four(21, 2);
    // Entries 0 to 3 come from the first room and 4 to 7 from the second. The lists must differ as
    // a whole; a single person may match.
    EXPECT_NE(std::vector<json::object>(two.begin(), two.begin() + 4),
              std::vector<json::object>(two.begin() + 4, two.end()));
}

TEST(BotSeats, StayWithEnoughHumansAndMakeWayForAFriend) {
    Table t;
    const auto code = t.lobby(5);
    // Five humans and two practice players fill these 7 seats exactly, so the friend who joins
    // later can get in only by taking a seat from one.
    t.send(pid(1), json::object{{"t", "settings"}, {"maxPlayers", 7}});
    add_bot(t, pid(1));
    add_bot(t, pid(1));
    t.wait(60'000);
    // Unlike quick play's, these stay although five humans sit here.
    EXPECT_EQ(bot_entries(t.room(pid(1))).size(), 2u);

    // The room is full; a sixth friend takes a practice player's seat.
    auto join = profile("Friend");
    join["t"] = "join";
    join["code"] = code;
    t.send(pid(6), join);
    EXPECT_TRUE(t.errors(pid(6)).empty());
    // Still seven seats taken: six humans and one practice player, where it was five and two.
    EXPECT_EQ(players_of(t.room(pid(1))).size(), 7u);
    EXPECT_EQ(bot_entries(t.room(pid(1))).size(), 1u);

    // The host leaves: a human takes over, never a practice player.
    t.send(pid(1), "leave");
    // The record of pid(2), the next human in line. The loop checks every entry, so there must be
    // one host and no second one.
    const auto r = t.room(pid(2));
    for (const auto& p : players_of(r))
        EXPECT_EQ(p.as_object().at("host").as_bool(), p.as_object().at("id").as_string() == pid(2));
}

TEST(BotSeats, ThreeFriendsAndFourPracticePlayersPlayAGameToTheEnd) {
    // A time scale of 0.1 shortens the phases, and the fixed seed makes the game run the same way
    // each time.
    Table t({false, 0.1, 3});
    // The accounts must be known for the humans to appear in the result, whose seats are counted
    // at the end.
    for (int i = 1; i <= 3; ++i)
        t.engine.set_identity(pid(i), Identity{"acc-" + std::to_string(i), 5, "", "", ""});
    t.lobby(3);
    for (int i = 0; i < 4; ++i)
        add_bot(t, pid(1));
    t.send(pid(1), "start");
    ASSERT_EQ(t.phase(pid(1)), "roles");
    ASSERT_EQ(players_of(t.room(pid(2))).size(), 7u);
    // Stops at the first result, or after 3'000 steps of 100 ms, so a game that hangs fails the
    // check below instead of looping forever.
    for (int i = 0; i < 3'000 && t.out.results.empty(); ++i) {
        t.wait(100);
        for (int p = 1; p <= 3; ++p) {
            // Sent in every step without asking for the phase. Most of these come at the wrong
            // moment and are refused, which does no harm because the errors are not looked at.
            t.send(pid(p), json::object{{"t", "vote"}, {"target", nullptr}});
            t.send(pid(p), json::object{{"t", "turn"}, {"action", "pass"}});
        }
        t.send(pid(1), json::object{{"t", "turn"}, {"action", "vote"}});
    }
    ASSERT_EQ(t.out.results.size(), 1u);
    const auto& result = t.out.results[0];
    EXPECT_TRUE(result.with_bots);
    // Counts everyone at the table, four practice players included, while seats below lists three.
    EXPECT_EQ(result.players, 7);
    EXPECT_EQ(result.seats.size(), 3u); // the signed-in humans only
    t.wait(2'000);
    EXPECT_EQ(t.phase(pid(1)), "lobby");
    EXPECT_EQ(bot_entries(t.room(pid(1))).size(), 4u); // still seated for the next game
}

TEST(BotSeats, AnIdStillSeatedIsNeverHandedOutAgain) {
    // The engine's practice ids come round again; here they do at once.
    RecordingOutbox out;
    std::mt19937_64 rng(1);
    int made = 0;
    // The first two calls give ~0000001 and later ones ~0000002. The first add_bot uses call one;
    // the second gets a taken id from call two and has to ask a third time.
    RoomContext context{
        out, rng, EngineOptions{}, [&] { return PlayerId(++made <= 2 ? "~0000001" : "~0000002"); }, {}};
    Room room(context, "ABCD", false, false, "en", 5);
    // Seats the host directly, as there is no engine here to do it. The host takes seat 0, so the
    // practice players are at 1 and 2.
    room.seat(pid(1), Profile{"Host", "en", "f", "jo", 2}, Identity{});
    EXPECT_EQ(room.add_bot(pid(1)), "");
    EXPECT_EQ(room.add_bot(pid(1)), ""); // given ~0000001 again, it takes ~0000002
    ASSERT_EQ(room.state().seats.size(), 3u);
    EXPECT_EQ(room.state().seats[1].id, "~0000001");
    EXPECT_EQ(room.state().seats[2].id, "~0000002");
}

} // namespace
} // namespace gt::game::testing
