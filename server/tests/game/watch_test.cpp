/*
 * Checks who may watch a game under way, what a watcher sees, hears and may send, and when the
 * watching ends. The tests drive the engine through a scripted table: players act by sending
 * records, while watch is called on the engine directly with the room's code, a display name and
 * whether a friend is in the game. What comes out is then read per player, as errors, records and
 * voice routes. A game must be started before it can be watched, so the tests start one or use a
 * scripted game already under way.
 */
#include "game/story.h"
#include "scripted_game.h"
#include "table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gt::game::testing {
namespace {

const PlayerId WATCHER = pid(50);

// Looks in the voice routes, which list the listeners of a speaker. A speaker with no entry counts
// as heard by nobody, so false does not tell a missing route from one without this listener.
bool hears(const Table& t, const PlayerId& speaker, const PlayerId& listener) {
    const auto it = t.out.routes.find(speaker);
    return it != t.out.routes.end() &&
           std::find(it->second.begin(), it->second.end(), listener) != it->second.end();
}

TEST(Watch, WhoMayWatchWhichGame) {
    struct Case {
        const char* what;
        bool is_public;
        bool started;
        bool friend_there;
        const char* code; // "" for the room's own
        const char* error;
    };
    // A refused row differs from an allowed one in a single point, so the error can have no other
    // cause: the unknown code, for one, comes with a public, started game.
    const Case cases[] = {
        {"a public game under way", true, true, false, "", ""},
        {"a private game with a friend in it", false, true, true, "", ""},
        {"a private game without a friend", false, true, false, "", "not_allowed"},
        {"a lobby", true, false, false, "", "wrong_phase"},
        {"no such room", true, true, false, "ZZZZ", "room_not_found"},
    };
    for (const auto& c : cases) {
        Table t;
        const std::string code = t.lobby(5, c.is_public);
        if (c.started) t.send(pid(1), "start");
        t.engine.watch(WATCHER, *c.code ? c.code : code, "Wanda", c.friend_there);
        EXPECT_EQ(t.errors(WATCHER), (*c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{}))
            << c.what;
        EXPECT_EQ(t.engine.is_watching(WATCHER), !*c.error) << c.what;
        if (*c.error) continue;
        EXPECT_EQ(t.last(WATCHER, "watch").at("code").as_string(), code) << c.what;
        EXPECT_TRUE(t.room(WATCHER).at("you").at("watching").as_bool()) << c.what;
        EXPECT_FALSE(t.engine.has_seat(WATCHER)) << c.what;
        // The table sees who watches.
        const auto seen = t.room(pid(2));
        const auto& watchers = seen.at("watchers").as_array();
        ASSERT_EQ(watchers.size(), 1u) << c.what;
        EXPECT_EQ(watchers[0].at("name").as_string(), "Wanda") << c.what;
    }
}

TEST(Watch, AtMostTwentyWatchAndAPlayerAtTheTableCannotSlipAway) {
    Table t;
    const std::string code = t.lobby(5, true);
    t.send(pid(1), "start");
    // The room is public, so the twenty need no friend there; ids 100 to 119 take the places and
    // the next watcher is the twenty-first.
    for (int i = 0; i < 20; ++i)
        t.engine.watch(pid(100 + i), code, "W", false);
    t.engine.watch(WATCHER, code, "W", false);
    EXPECT_EQ(t.errors(WATCHER), std::vector<std::string>{"room_full"});
    EXPECT_EQ(t.room(pid(1)).at("watchers").as_array().size(), 20u);

    // A player of another game under way stays in it; one waiting in a lobby leaves it to watch.
    Table other;
    const std::string other_code = other.lobby(5, true);
    other.send(pid(1), "start");
    other.send(pid(7), json::object{{"t", "create"}, {"name", "Lone"}});
    // The code is that of pid(2)'s own game. The refusal must leave the seat as it was.
    other.engine.watch(pid(2), other_code, "P2", false);
    EXPECT_EQ(other.errors(pid(2)), std::vector<std::string>{"not_allowed"});
    EXPECT_TRUE(other.engine.has_seat(pid(2)));
    other.engine.watch(pid(7), other_code, "Lone", false);
    EXPECT_TRUE(other.errors(pid(7)).empty());
    EXPECT_FALSE(other.engine.has_seat(pid(7)));
    EXPECT_TRUE(other.engine.is_watching(pid(7)));
}

TEST(Watch, AWatcherHearsTheOpenTableOnlyAndMayOnlyReact) {
    Game g(5);
    auto& t = g.t;
    t.engine.watch(WATCHER, t.engine.room_of(pid(1)), "Wanda", true);
    ASSERT_EQ(t.phase(pid(1)), "night");
    // Night: the mafia's words and voice stay with the mafia; a watcher's reaction is refused.
    t.send(g.mafia[0], json::object{{"t", "chat"}, {"text", "take Hugo"}});
    EXPECT_TRUE(t.all(WATCHER, "chat").empty());
    EXPECT_FALSE(hears(t, g.mafia[0], WATCHER));
    t.send(WATCHER, json::object{{"t", "react"}, {"e", 1}});
    EXPECT_EQ(t.errors(WATCHER), std::vector<std::string>{"cant_talk_now"});
    // at() throws without an entry, so the engine must have put out a route for the watcher, and
    // an empty one.
    EXPECT_TRUE(t.out.routes.at(WATCHER).empty()); // a watcher never talks

    act(t, g.mafia[0], g.citizens[0]);
    act(t, g.doctor, g.doctor);
    act(t, g.detective, g.mafia[0]);
    ASSERT_EQ(t.phase(pid(1)), "day");
    const PlayerId speaker(t.room(pid(1)).at("turn").at("speaker").as_string());
    t.send(speaker, json::object{{"t", "chat"}, {"text", "good morning"}});
    EXPECT_EQ(t.last(WATCHER, "chat").at("text").as_string(), "good morning");
    EXPECT_TRUE(hears(t, speaker, WATCHER));
    t.send(WATCHER, json::object{{"t", "react"}, {"e", 3}});
    EXPECT_TRUE(t.errors(WATCHER).empty());
    EXPECT_EQ(t.last(pid(2), "react").at("from").as_string(), WATCHER);
    // One record carries the fields of several kinds, so the same shape serves the whole loop. The
    // refusal is that of a player with no seat, and errors() must give one entry per round, not a
    // growing list.
    for (const char* refused : {"chat", "vote", "act", "ready", "skip", "mute"}) {
        t.send(WATCHER, json::object{{"t", refused}, {"text", "hi"}, {"target", pid(2)}});
        EXPECT_EQ(t.errors(WATCHER), std::vector<std::string>{"not_in_room"}) << refused;
    }
    EXPECT_EQ(t.all(pid(2), "chat").size(), 1u); // the watcher wrote nothing
}

TEST(Watch, WatchingEndsWithTheGameAndWhenTheWatcherGoes) {
    Game g(4);
    auto& t = g.t;
    const std::string code = t.engine.room_of(pid(1));
    // Of the three watchers, the one given an account here is the one the story names at the end;
    // the others also leave before it.
    t.engine.set_identity(WATCHER, Identity{"acct-watcher", 1, "", "", ""});
    t.engine.watch(WATCHER, code, "Wanda", true);
    t.engine.watch(pid(51), code, "Will", true);
    t.send(pid(51), "unwatch");
    EXPECT_FALSE(t.engine.is_watching(pid(51)));
    EXPECT_EQ(t.all(pid(51), "left").size(), 1u);
    t.engine.watch(pid(52), code, "Wes", true);
    t.engine.disconnected(pid(52)); // gone at once: a watcher holds no seat
    EXPECT_FALSE(t.engine.is_watching(pid(52)));
    EXPECT_EQ(t.room(pid(1)).at("watchers").as_array().size(), 1u);

    g.mafia_wins_at_four();
    ASSERT_EQ(t.phase(pid(1)), "ended");
    // At the end the watcher sees every role, like the table.
    const auto end = t.room(WATCHER);
    EXPECT_EQ(end.at("phase").as_string(), "ended");
    for (const auto& p : end.at("players").as_array())
        EXPECT_TRUE(p.as_object().contains("role"));
    // The end of the game alone does not end the watching; that takes the return to the lobby
    // below.
    EXPECT_TRUE(t.all(WATCHER, "left").empty());
    ASSERT_EQ(t.out.results.size(), 1u);
    EXPECT_EQ(t.out.results[0].story->watcher_accounts, std::vector<std::string>{"acct-watcher"});
    t.wait(8'000); // back to the lobby: the watching is over
    EXPECT_FALSE(t.engine.is_watching(WATCHER));
    EXPECT_EQ(t.all(WATCHER, "left").size(), 1u);
    // The last room record sent is still the one from the end, where a record of the lobby would
    // show another phase.
    EXPECT_EQ(t.room(WATCHER).at("phase").as_string(), "ended"); // no lobby record follows
    EXPECT_TRUE(t.room(pid(1)).at("watchers").as_array().empty());
}

} // namespace
} // namespace gt::game::testing
