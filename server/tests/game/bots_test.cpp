/*
 * Checks the practice players that quick play seats by itself: when they sit down, how they appear
 * in the room record, when they make way for humans and whether they can finish a game. The braces
 * of a Table set whether they are switched on, the time scale and the seed. Requests go in through
 * send, wait moves the clock, and the outcome is read from the records the players received. They
 * sit down only after a wait of ten seconds, or one second at a scale of 0.1, so a test must let
 * that time pass first.
 */
#include "table.h"

#include <gtest/gtest.h>

#include <set>

namespace gt::game::testing {
namespace {

// Counts entries that have a "bot" field at all. Humans have none, so the value need not be read.
int bots_in(const json::object& room) {
    int n = 0;
    for (const auto& p : room.at("players").as_array())
        if (p.as_object().contains("bot")) ++n;
    return n;
}

void quick(Table& t, const PlayerId& p) {
    t.send(p, json::object{{"t", "quick"}, {"name", "Solo"}, {"lang", "en"}});
}

TEST(Bots, FillAQuickRoomAfterItsWait) {
    Table t({true, 1.0, 5});
    quick(t, pid(1));
    // One millisecond short of the ten seconds. Together with the wait(1) below it pins the exact
    // moment, so a change in either direction fails.
    t.wait(9'999);
    EXPECT_EQ(bots_in(t.room(pid(1))), 0);
    t.wait(1);
    const auto r = t.room(pid(1));
    ASSERT_EQ(r.at("players").as_array().size(), 5u);
    EXPECT_EQ(bots_in(r), 4);
    std::set<std::string> names;
    for (const auto& p : r.at("players").as_array()) {
        const auto& e = p.as_object();
        names.insert(std::string(e.at("name").as_string()));
        if (!e.contains("bot")) continue;
        EXPECT_TRUE(e.at("bot").as_bool());
        EXPECT_TRUE(e.at("ready").as_bool());
        EXPECT_EQ(e.at("account").as_string(), "");
        // Named and drawn like a person; only `bot` tells them apart.
        EXPECT_NE(e.at("name").as_string().subview().substr(0, 4), "Bot ");
        EXPECT_GE(e.at("avatar").as_int64(), 1);
        EXPECT_GE(e.at("level").as_int64(), 1);
        EXPECT_FALSE(e.at("country").as_string().empty());
        EXPECT_EQ(e.at("id").as_string().size(), 8u);
        EXPECT_FALSE(e.at("host").as_bool());
    }
    // One human and four practice players with five different names, so none of them is called
    // "Solo" either.
    EXPECT_EQ(names.size(), 5u);
}

TEST(Bots, TheLobbyRecordSaysWhenTheyWillSitDown) {
    Table t({true, 1.0, 5});
    const std::int64_t asked = t.clock.now;
    quick(t, pid(1));
    // botsAt is a point on the server's clock, not a remaining time, and it goes back to 0 once
    // they are seated.
    EXPECT_EQ(t.room(pid(1)).at("botsAt").as_int64(), asked + 10'000);
    t.wait(10'000);
    const auto seated = t.room(pid(1));
    EXPECT_EQ(bots_in(seated), 4);
    EXPECT_EQ(seated.at("botsAt").as_int64(), 0);
    // Nobody is on the way to a room made by hand, or with practice players switched off.
    Table manual({true, 1.0, 5});
    manual.lobby(1, true);
    EXPECT_EQ(manual.room(pid(1)).at("botsAt").as_int64(), 0);
    Table off({false, 1.0, 5});
    quick(off, pid(1));
    EXPECT_EQ(off.room(pid(1)).at("botsAt").as_int64(), 0);
}

// Waits a minute, six times the quick play delay, so that a late arrival would be noticed too.
TEST(Bots, NeverInRoomsMadeByHandOrWhenSwitchedOff) {
    Table manual({true, 1.0, 5});
    manual.lobby(1, true);
    manual.wait(60'000);
    EXPECT_EQ(bots_in(manual.room(pid(1))), 0);
    Table off({false, 1.0, 5});
    quick(off, pid(1));
    off.wait(60'000);
    EXPECT_EQ(bots_in(off.room(pid(1))), 0);
}

TEST(Bots, GiveUpTheirSeatsToHumansAndLeaveWithTheLast) {
    Table t({true, 1.0, 5});
    quick(t, pid(1));
    // Makes one human and four practice players a full room. Without this limit the newcomers
    // would take free seats and nobody would have to go.
    t.send(pid(1), json::object{{"t", "settings"}, {"maxPlayers", 5}});
    t.wait(10'000);
    ASSERT_EQ(t.room(pid(1)).at("players").as_array().size(), 5u);
    t.send(pid(2), json::object{{"t", "join"}, {"code", t.engine.room_of(pid(1))}});
    EXPECT_TRUE(t.errors(pid(2)).empty());
    // The total stays at five while the practice players drop from four to three: one seat changes
    // hands for each human who arrives.
    EXPECT_EQ(t.room(pid(2)).at("players").as_array().size(), 5u);
    EXPECT_EQ(bots_in(t.room(pid(2))), 3);
    quick(t, pid(3)); // quick play finds the seat a bot holds
    EXPECT_EQ(t.engine.room_of(pid(3)), t.engine.room_of(pid(1)));
    EXPECT_EQ(bots_in(t.room(pid(3))), 2);
    t.send(pid(3), "leave");
    t.send(pid(1), "leave");
    t.send(pid(2), "leave");
    // Practice players do not keep a room open: it is gone once the third and last human leaves.
    EXPECT_EQ(t.engine.stats().rooms, 0u);
}

TEST(Bots, LeaveOnceEnoughHumansAreSeated) {
    Table t({true, 1.0, 5});
    quick(t, pid(1));
    t.wait(10'000);
    for (int i = 2; i <= 4; ++i)
        quick(t, pid(i));
    // Four humans and four practice players sit together here. The fifth human makes all four
    // leave at once, which brings the room from eight to five.
    EXPECT_EQ(bots_in(t.room(pid(1))), 4); // free seats left: nobody needs theirs yet
    quick(t, pid(5));
    EXPECT_EQ(bots_in(t.room(pid(1))), 0);
    EXPECT_EQ(t.room(pid(1)).at("players").as_array().size(), 5u);
}

TEST(Bots, PlayAGameToTheEnd) {
    Table t({true, 0.1, 9});
    // Without an account the human would be missing from the result's seats, which list signed-in
    // players only.
    t.engine.set_identity(pid(1), Identity{"solo-account", 1, "", "", ""});
    quick(t, pid(1));
    // Ten seconds at a scale of 0.1, just long enough for the practice players to be seated before
    // the start.
    t.wait(1'000);
    t.send(pid(1), "start");
    ASSERT_EQ(t.phase(pid(1)), "roles");
    std::set<std::string> phases;
    for (int i = 0; i < 2'000 && t.out.results.empty(); ++i) {
        t.wait(100);
        // Collected along the way, because the record shows only the current phase and the game
        // has moved on by the time of the check.
        phases.insert(t.phase(pid(1)));
        // The human plays along with the quickest choices.
        t.send(pid(1), json::object{{"t", "vote"}, {"target", nullptr}});
        t.send(pid(1), json::object{{"t", "turn"}, {"action", "pass"}});
    }
    ASSERT_EQ(t.out.results.size(), 1u);
    const auto& result = t.out.results[0];
    EXPECT_TRUE(result.with_bots);
    ASSERT_EQ(result.seats.size(), 1u); // only the signed-in human is reported
    EXPECT_EQ(result.seats[0].account, "solo-account");
    EXPECT_TRUE(phases.count("night") && phases.count("vote"));
    // Bots did choose at night: some night saw a kill or a save.
    bool night_moves = false;
    // Searches every record the player was sent, since lastNight describes one night only. It is
    // an empty object before the first night, hence the check before its fields are read.
    for (const auto& r : t.all(pid(1), "room")) {
        const auto& n = r.at("lastNight").as_object();
        if (!n.empty() && (!n.at("killed").as_string().empty() || n.at("saved").as_bool()))
            night_moves = true;
    }
    EXPECT_TRUE(night_moves);
    t.wait(800);
    EXPECT_EQ(t.phase(pid(1)), "lobby");
    EXPECT_EQ(bots_in(t.room(pid(1))), 4);
}

} // namespace
} // namespace gt::game::testing
