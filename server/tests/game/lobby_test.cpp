/*
 * Follows rooms from creation to the start of a game: creating, joining, quick play, the public
 * list, ready flags, settings and the ways to lose a seat. Each test owns a Table, sends messages
 * as numbered players and compares what those players then received. Reading the errors clears
 * them, so a test reads them right after the requests it judges. A record already fetched does not
 * change, so tests ask for a new one after each step.
 */
#include "table.h"

#include <gtest/gtest.h>

namespace gt::game::testing {
namespace {

// Returns a reference into the record passed in, so it may be used within one expression, or
// longer only if the record has a name. A missing id throws, which fails the test at that point.
const json::object& entry(const json::object& room, const PlayerId& id) {
    for (const auto& p : room.at("players").as_array())
        if (p.as_object().at("id").as_string() == id) return p.as_object();
    throw std::runtime_error("no entry for " + id);
}

// Puts the code in as given, so tests can also send one that is too short, unknown or in small
// letters.
json::object join_msg(std::string_view code, std::string_view name = "Joiner", std::string_view lang = "en") {
    auto m = profile(name, lang);
    m["t"] = "join";
    m["code"] = code;
    return m;
}

TEST(Lobby, CreateGivesTheHostARoomRecord) {
    Table t;
    // The spaces around the name must be gone in the record, and the country below must come back
    // in small letters.
    auto m = profile("  Rana  ", "ar");
    m["t"] = "create";
    m["isPublic"] = true;
    m["country"] = "DE";
    t.send(pid(1), m);
    const auto r = t.room(pid(1));
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.at("code").as_string().size(), 4u);
    EXPECT_EQ(r.at("phase").as_string(), "lobby");
    EXPECT_EQ(r.at("now").as_int64(), t.clock.now);
    EXPECT_TRUE(r.at("isPublic").as_bool());
    EXPECT_EQ(r.at("max").as_int64(), 15);
    EXPECT_EQ(r.at("pace").as_string(), "medium");
    EXPECT_EQ(r.at("mafia").as_int64(), 0);
    EXPECT_EQ(r.at("autoStartAt").as_int64(), 0);
    const auto& me = entry(r, pid(1));
    EXPECT_EQ(me.at("name").as_string(), "Rana");
    EXPECT_EQ(me.at("country").as_string(), "de");
    EXPECT_EQ(me.at("avatar").as_int64(), 3);
    EXPECT_TRUE(me.at("host").as_bool());
    // Nobody has a role before a game starts; the field is present but null.
    EXPECT_TRUE(r.at("you").as_object().at("role").is_null());
    EXPECT_EQ(t.engine.room_of(pid(1)), std::string(r.at("code").as_string()));
}

TEST(Lobby, JoinInAnyCaseAndEveryoneGetsTheNewRecord) {
    Table t;
    const auto code = t.lobby(1);
    std::string lower = code;
    for (auto& c : lower)
        c = static_cast<char>(c - 'A' + 'a');
    t.send(pid(2), join_msg(lower));
    EXPECT_EQ(t.room(pid(2)).at("code").as_string(), code);
    EXPECT_EQ(t.room(pid(1)).at("players").as_array().size(), 2u);
    EXPECT_FALSE(entry(t.room(pid(2)), pid(2)).at("host").as_bool());
}

TEST(Lobby, JoinRefusals) {
    Table t;
    t.send(pid(9), join_msg("QQQQ"));
    t.send(pid(9), join_msg("Q1"));
    t.send(pid(9), json::object{{"t", "join"}, {"code", 5}});
    // An unknown code, one that is too short and one that is a number all get the same answer; no
    // bad_value is sent for the last.
    EXPECT_EQ(t.errors(pid(9)),
              (std::vector<std::string>{"room_not_found", "room_not_found", "room_not_found"}));

    const auto code = t.lobby(4);
    // The limit may go down to the number already seated, which makes this room of four full.
    t.send(pid(1), json::object{{"t", "settings"}, {"maxPlayers", 4}});
    t.send(pid(5), join_msg(code));
    EXPECT_EQ(t.errors(pid(5)), std::vector<std::string>{"room_full"});
    // A refused join must leave nothing behind, or the player would count as seated in a room they
    // never entered.
    EXPECT_FALSE(t.engine.has_seat(pid(5)));
}

TEST(Lobby, JoinDuringAGameWaitsForTheNextOne) {
    Table t;
    const auto code = t.started(4);
    t.send(pid(5), join_msg(code, "Late"));
    const auto r = t.room(pid(5));
    // The newcomer sees a lobby while the others are in the game, and this flag tells the client
    // why.
    EXPECT_TRUE(r.at("waiting").as_bool());
    EXPECT_EQ(r.at("phase").as_string(), "lobby");
    EXPECT_TRUE(r.at("you").as_object().at("role").is_null());
    // The players in the game do not get a seat for the newcomer.
    EXPECT_EQ(t.room(pid(1)).at("players").as_array().size(), 4u);

    Table full;
    const auto code2 = full.lobby(4);
    full.send(pid(1), json::object{{"t", "settings"}, {"maxPlayers", 4}});
    full.send(pid(1), "start");
    full.send(pid(5), join_msg(code2));
    // Full and playing at once: the game under way is named as the reason, not the missing seat.
    EXPECT_EQ(full.errors(pid(5)), std::vector<std::string>{"room_in_progress"});
}

// The numbers decide which rule is tested, so the order of the calls matters: each one adds a
// player to a room that later calls compare.
TEST(Lobby, QuickSeatsInTheFullestPublicLobbyPreferringTheLanguage) {
    Table t;
    auto quick = [&](int n, std::string_view lang) {
        auto m = profile("Q", lang);
        m["t"] = "quick";
        t.send(pid(n), m);
        return std::string(t.room(pid(n)).at("code").as_string());
    };
    const auto de = quick(1, "de");
    EXPECT_TRUE(t.room(pid(1)).at("isPublic").as_bool());
    EXPECT_EQ(quick(2, "de"), de);
    const auto tr = quick(3, "tr"); // no Turkish room yet: the fullest room of any language
    EXPECT_EQ(tr, de);
    t.send(pid(4), json::object{{"t", "create"}, {"isPublic", true}, {"lang", "tr"}});
    const auto tr_room = std::string(t.room(pid(4)).at("code").as_string());
    // The Turkish room holds one player and the German one three, yet the Turkish one is chosen:
    // language goes before fullness.
    EXPECT_EQ(quick(5, "tr"), tr_room);
    // No room speaks Arabic, so fullness decides: three players in the German room against two in
    // the Turkish one.
    EXPECT_EQ(quick(6, "ar"), de);
    // A private room is never chosen.
    Table p;
    p.lobby(2, false);
    auto m = profile("Q");
    m["t"] = "quick";
    p.send(pid(7), m);
    // The private room has 13 free seats, and still the player gets a new room with a different
    // code.
    EXPECT_NE(p.room(pid(7)).at("code").as_string(), p.room(pid(1)).at("code").as_string());
}

TEST(Lobby, APlayerWithoutANameSitsAsPlayer) {
    Table t;
    const auto code = t.lobby(2);
    // Spaces and a control character leave nothing once the name is cleaned, so the default name
    // is used.
    t.send(pid(3), join_msg(code, " \x01 "));
    EXPECT_EQ(entry(t.room(pid(3)), pid(3)).at("name").as_string(), "Player");
}

TEST(Lobby, ListShowsPublicRoomsWithFreeSeats) {
    Table t;
    const auto open = t.lobby(2, true);
    // A private room next to the public one: the list must still have one entry.
    t.send(pid(3), json::object{{"t", "create"}, {"isPublic", false}, {"name", "Secret"}});
    t.send(pid(9), "list");
    // Keeps its own copy of the list, so s stays valid when later messages arrive.
    const auto rooms = t.last(pid(9), "rooms").at("rooms").as_array();
    ASSERT_EQ(rooms.size(), 1u);
    const auto& s = rooms[0].as_object();
    EXPECT_EQ(s.at("code").as_string(), open);
    EXPECT_EQ(s.at("name").as_string(), "Host");
    EXPECT_EQ(s.at("players").as_int64(), 2);
    EXPECT_EQ(s.at("max").as_int64(), 15);
    EXPECT_EQ(s.at("lang").as_string(), "en");
    EXPECT_FALSE(s.at("openTalk").as_bool());
    EXPECT_EQ(s.at("pace").as_string(), "medium");
    EXPECT_FALSE(s.at("playing").as_bool());
    // A game under way is listed as one, to be watched.
    for (int i = 3; i <= 4; ++i)
        t.send(pid(10 + i), json::object{{"t", "join"}, {"code", open}});
    for (int i = 3; i <= 4; ++i)
        t.send(pid(10 + i), json::object{{"t", "ready"}, {"value", true}});
    t.send(pid(1), "start");
    t.send(pid(9), "list");
    EXPECT_TRUE(t.last(pid(9), "rooms").at("rooms").as_array()[0].at("playing").as_bool());
}

TEST(Lobby, LeavingHandsTheHostOnAndEmptyRoomsDisappear) {
    Table t;
    const auto code = t.lobby(3);
    t.send(pid(1), "leave");
    EXPECT_FALSE(t.last(pid(1), "left").empty());
    EXPECT_FALSE(t.engine.has_seat(pid(1)));
    EXPECT_TRUE(entry(t.room(pid(2)), pid(2)).at("host").as_bool());
    // The player's route is still recorded but empty, so nothing from the old room is sent to them
    // any more.
    EXPECT_TRUE(t.out.routes.at(pid(1)).empty());
    t.send(pid(2), "leave");
    t.send(pid(3), "leave");
    EXPECT_EQ(t.engine.stats().rooms, 0u);
    t.send(pid(4), join_msg(code));
    // The code stops working together with the room, even for someone who still has it.
    EXPECT_EQ(t.errors(pid(4)), std::vector<std::string>{"room_not_found"});
}

TEST(Lobby, RequestsOutsideARoom) {
    Table t;
    for (auto type : {"ready", "settings", "start", "act", "vote", "turn", "skip", "chat", "react", "mute"})
        t.send(pid(1), type);
    // One answer for each of the ten types. The messages carry no other fields, so the missing
    // seat must be noticed before any value is looked at.
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>(10, "not_in_room"));
    t.send(pid(1), "leave"); // answered all the same, so a client out of step recovers
    EXPECT_FALSE(t.last(pid(1), "left").empty());
}

TEST(Lobby, Ready) {
    Table t;
    t.lobby(2);
    t.send(pid(2), json::object{{"t", "ready"}, {"value", false}});
    EXPECT_FALSE(entry(t.room(pid(1)), pid(2)).at("ready").as_bool());
    // Only true and false are accepted; a word that means yes is not turned into one.
    t.send(pid(2), json::object{{"t", "ready"}, {"value", "yes"}});
    EXPECT_EQ(t.errors(pid(2)), std::vector<std::string>{"bad_value"});
}

TEST(Lobby, SettingsRangesAndRefusals) {
    Table t;
    t.lobby(5);
    // An empty error means that the setting must be accepted.
    struct Case {
        json::object fields;
        std::string error;
    };
    // The cases run in order on the same room and the accepted ones add up, so moving a row can
    // change what the record shows afterwards.
    const Case cases[] = {
        {{{"pace", "long"}}, ""},
        {{{"pace", "fast"}}, "bad_value"},
        {{{"openTalk", true}}, ""},
        {{{"openTalk", 1}}, "bad_value"},
        {{{"mafia", 2}}, ""}, // 5 seated: at most 2
        {{{"mafia", 3}}, "bad_value"},
        {{{"mafia", -1}}, "bad_value"},
        {{{"maxPlayers", 5}}, ""},
        {{{"maxPlayers", 4}}, "bad_value"}, // below the seated count
        {{{"maxPlayers", 16}}, "bad_value"},
        {{{"maxPlayers", 12.7}}, ""}, // numbers are truncated
        {{}, "bad_value"},
        {{{"pace", "short"}, {"mafia", 1}}, "bad_value"}, // exactly one per message
    };
    for (const auto& c : cases) {
        // Works on a copy because the cases are const, and so that the failure text shows the
        // fields without the message type.
        auto m = c.fields;
        m["t"] = "settings";
        t.send(pid(1), m);
        const auto errors = t.errors(pid(1));
        EXPECT_EQ(errors.empty() ? std::string() : errors.front(), c.error) << json::serialize(c.fields);
    }
    const auto r = t.room(pid(1));
    // Still "long", although the last case asked for "short": a refused message with two settings
    // applies neither of them. The same goes for mafia, which stays at 2.
    EXPECT_EQ(r.at("pace").as_string(), "long");
    EXPECT_TRUE(r.at("openTalk").as_bool());
    EXPECT_EQ(r.at("mafia").as_int64(), 2);
    EXPECT_EQ(r.at("mafiaMax").as_int64(), 2);
    // 12 from 12.7, and not 5 or 16: the last accepted value counts, and the refused ones left no
    // trace.
    EXPECT_EQ(r.at("max").as_int64(), 12);

    t.send(pid(2), json::object{{"t", "settings"}, {"pace", "short"}});
    EXPECT_EQ(t.errors(pid(2)), std::vector<std::string>{"not_host"});
    // The room starts with its five ready players, and from then on even the host may not change
    // the settings.
    t.send(pid(1), "start");
    t.send(pid(1), json::object{{"t", "settings"}, {"pace", "short"}});
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>{"wrong_phase"});
}

TEST(Lobby, StartRefusals) {
    Table t;
    t.lobby(3);
    t.send(pid(2), "start");
    EXPECT_EQ(t.errors(pid(2)), std::vector<std::string>{"not_host"});
    t.send(pid(1), "start");
    // Three are too few. The next two steps remove one obstacle at a time, so each refusal is seen
    // by itself.
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>{"not_enough_players"});
    t.send(pid(4), join_msg(t.engine.room_of(pid(1))));
    t.send(pid(1), "start");
    // The fourth player has just joined and is not ready yet. The host's request fails until they
    // say so.
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>{"not_everyone_ready"});
    t.send(pid(4), json::object{{"t", "ready"}, {"value", true}});
    t.send(pid(1), "start");
    EXPECT_TRUE(t.errors(pid(1)).empty());
    EXPECT_EQ(t.phase(pid(4)), "roles");
    EXPECT_EQ(t.engine.stats().games, 1u);
    EXPECT_EQ(t.engine.stats().rooms, 1u);
    // Rooms, games and seats are counted separately: one room, one game in it and four people.
    EXPECT_EQ(t.engine.stats().seated, 4u);
    t.send(pid(1), "start");
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>{"wrong_phase"});
}

TEST(Lobby, FullReadyPublicRoomStartsByItself) {
    Table t;
    t.lobby(3, true);
    t.send(pid(1), json::object{{"t", "settings"}, {"maxPlayers", 4}});
    t.send(pid(4), join_msg(t.engine.room_of(pid(1))));
    // The room is public and full, but the newcomer is not ready, so no countdown runs yet.
    EXPECT_EQ(t.room(pid(1)).at("autoStartAt").as_int64(), 0);
    t.send(pid(4), json::object{{"t", "ready"}, {"value", true}});
    const auto at = t.room(pid(1)).at("autoStartAt").as_int64();
    EXPECT_GT(at, t.clock.now);
    // Someone changing their mind calls the countdown off.
    t.send(pid(4), json::object{{"t", "ready"}, {"value", false}});
    EXPECT_EQ(t.room(pid(1)).at("autoStartAt").as_int64(), 0);
    // Starts a new countdown of 5'000 ms. The two waits below check its last millisecond: still
    // the lobby after 4'999, the game after one more.
    t.send(pid(4), json::object{{"t", "ready"}, {"value", true}});
    t.wait(4'999);
    EXPECT_EQ(t.phase(pid(1)), "lobby");
    t.wait(1);
    EXPECT_EQ(t.phase(pid(1)), "roles");
}

TEST(Lobby, ADroppedSeatStaysForTheGraceTimeUnscaled) {
    // A scale of 0.01 would shrink the 60'000 ms of grace to 600. The seat has to survive far
    // longer than that, which shows that the scale does not touch it.
    Table t({false, 0.01, 1});
    t.lobby(3);
    t.engine.disconnected(pid(2));
    EXPECT_FALSE(entry(t.room(pid(1)), pid(2)).at("connected").as_bool());
    // The number of records before the drop's effects are tested; both checks below compare
    // against it.
    const auto records = t.all(pid(2), "room").size();
    t.send(pid(3), json::object{{"t", "ready"}, {"value", false}});
    EXPECT_EQ(t.all(pid(2), "room").size(), records); // nothing goes to a dropped connection
    t.wait(59'999);
    EXPECT_TRUE(t.engine.has_seat(pid(2)));
    t.engine.reconnected(pid(2));
    // Exactly one record on return. It carries what was missed: player 3 is no longer ready.
    EXPECT_EQ(t.all(pid(2), "room").size(), records + 1);
    EXPECT_TRUE(entry(t.room(pid(2)), pid(2)).at("connected").as_bool());
    EXPECT_FALSE(entry(t.room(pid(2)), pid(3)).at("ready").as_bool());
    t.engine.disconnected(pid(2));
    // Dropped again and not back in time: after the full 60'000 ms the seat is gone, and the
    // others see two players.
    t.wait(60'000);
    EXPECT_FALSE(t.engine.has_seat(pid(2)));
    EXPECT_TRUE(t.all(pid(2), "left").empty());
    EXPECT_EQ(t.room(pid(1)).at("players").as_array().size(), 2u);
}

TEST(Lobby, RemoveLeavesAtOnceAndIdentityShows) {
    Table t;
    t.lobby(2);
    // Given after the player sat down, and the record of another player shows it at once without a
    // new join.
    t.engine.set_identity(pid(2),
                          Identity{"0123abcd-0000-0000-0000-000000000000", 7, "gold", "sleuth", "v3"});
    const auto e = entry(t.room(pid(1)), pid(2));
    EXPECT_EQ(e.at("account").as_string(), "0123abcd-0000-0000-0000-000000000000");
    EXPECT_EQ(e.at("level").as_int64(), 7);
    EXPECT_EQ(e.at("frame").as_string(), "gold");
    EXPECT_EQ(e.at("title").as_string(), "sleuth");
    EXPECT_EQ(e.at("photo").as_string(), "v3");
    // Unlike a dropped connection this gives no grace time: the seat is gone without any wait.
    t.engine.remove(pid(2));
    EXPECT_FALSE(t.engine.has_seat(pid(2)));
    EXPECT_EQ(t.room(pid(1)).at("players").as_array().size(), 1u);
}

TEST(Lobby, SwitchingRoomsLeavesTheOldOne) {
    Table t;
    const auto first = t.lobby(2);
    t.send(pid(3), json::object{{"t", "create"}});
    const auto second = t.engine.room_of(pid(3));
    // The player never sends "leave"; joining the second room has to give up the first seat.
    t.send(pid(2), join_msg(second));
    EXPECT_EQ(t.engine.room_of(pid(2)), second);
    EXPECT_EQ(t.room(pid(1)).at("players").as_array().size(), 1u);
    // One left in the first room and two in the second. A player counted in both rooms would make
    // it four.
    EXPECT_EQ(t.engine.stats().seated, 3u);
}

} // namespace
} // namespace gt::game::testing
