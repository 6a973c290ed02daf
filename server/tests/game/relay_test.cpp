/*
 * Plays scripted rooms through the engine and checks two separate outputs: the chat records each
 * seat receives and the set of peers on a speaker's route. Each test builds its own Table, brings
 * the room to a phase with messages and clock steps, then compares both outputs for one speaker.
 * The two sets differ where a speaker gets their own line back, since the speaker is not on their
 * own route. Refusals are read through t.errors, which hands over only what has arrived since the
 * last read, so the order of sends and reads matters.
 */
#include "table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace gt::game::testing {
namespace {

void chat(Table& t, const PlayerId& p, std::string_view text) {
    t.send(p, json::object{{"t", "chat"}, {"text", text}});
}

// Searches the whole chat history of seats 1 to n for an exact match, so each test needs a text it
// has not used before, given in the form the engine sends out.
std::set<PlayerId> heard_chat(const Table& t, int n, std::string_view text) {
    std::set<PlayerId> who;
    for (int i = 1; i <= n; ++i)
        for (const auto& m : t.all(pid(i), "chat"))
            if (m.at("text").as_string() == text) who.insert(pid(i));
    return who;
}

// Goes through at(), so a speaker who may not talk needs an empty route on record, not a missing
// one.
std::set<PlayerId> route(const Table& t, const PlayerId& speaker) {
    const auto& r = t.out.routes.at(speaker);
    return {r.begin(), r.end()};
}

std::set<PlayerId> everyone_but(int n, const PlayerId& p) {
    std::set<PlayerId> s;
    for (int i = 1; i <= n; ++i)
        if (pid(i) != p) s.insert(pid(i));
    return s;
}

TEST(Relay, LobbyChatReachesEveryoneTrimmed) {
    Table t;
    t.lobby(3);
    chat(t, pid(2), "  hello there  ");
    const auto line = t.last(pid(1), "chat");
    EXPECT_EQ(line.at("text").as_string(), "hello there");
    EXPECT_EQ(line.at("name").as_string(), "P2");
    EXPECT_FALSE(line.at("team").as_bool());
    EXPECT_EQ(heard_chat(t, 3, "hello there").size(), 3u); // the sender sees their line come back
    EXPECT_EQ(route(t, pid(2)), everyone_but(3, pid(2)));
}

TEST(Relay, ChatLosesControlsAndUnclosedDirectionOverrides) {
    Table t;
    t.lobby(2);
    // The explicit length of 14 keeps the zero byte from ending the string: ten single bytes,
    // three for U+202E and the final d. Only the escape byte is dropped from the terminal
    // sequence, so its printable rest "[2J" stays.
    t.send(pid(1), json::object{{"t", "chat"}, {"text", std::string("a\0b\x1b[2J\r\nc\u202Ed", 14)}});
    EXPECT_EQ(t.last(pid(2), "chat").at("text").as_string(), "ab[2Jcd");
    // U+202C closes the override, so this pair cannot affect text after the line and passes
    // unchanged.
    chat(t, pid(1), "\u202Eonly this\u202C stays");
    EXPECT_EQ(t.last(pid(2), "chat").at("text").as_string(), "\u202Eonly this\u202C stays");
    // A seat's name cannot turn the text around it either.
    json::object join = profile("Ev\u202Eil\u2028\u200B");
    join["t"] = "join";
    join["code"] = t.engine.room_of(pid(1));
    t.send(pid(3), join);
    bool found = false;
    const auto room = t.room(pid(1));
    for (const auto& entry : room.at("players").as_array())
        found = found || entry.at("name").as_string() == "Evil";
    EXPECT_TRUE(found);
}

TEST(Relay, ChatLengthAndReactRange) {
    Table t;
    t.lobby(2);
    const std::string two_hundred(200, 'x');
    // 200 two-byte letters are 200 characters, not 400.
    std::string arabic;
    for (int i = 0; i < 200; ++i)
        arabic += "\xd8\xb3";
    chat(t, pid(1), two_hundred);
    chat(t, pid(1), arabic);
    EXPECT_TRUE(t.errors(pid(1)).empty());
    // From here each of the five sends earns one bad_value: 201 characters, nothing left after
    // trimming, a number as text, and two reactions just outside the range.
    chat(t, pid(1), two_hundred + "y");
    chat(t, pid(1), "   ");
    t.send(pid(1), json::object{{"t", "chat"}, {"text", 5}});
    t.send(pid(1), json::object{{"t", "react"}, {"e", 7}});
    t.send(pid(1), json::object{{"t", "react"}, {"e", -1}});
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>(5, "bad_value"));
    // 6 is the highest reaction accepted, as 7 was refused above.
    t.send(pid(1), json::object{{"t", "react"}, {"e", 6}});
    const auto r = t.last(pid(2), "react");
    EXPECT_EQ(r.at("from").as_string(), pid(1));
    EXPECT_EQ(r.at("e").as_int64(), 6);
}

TEST(Relay, NightTalkIsTheMafiaTeamAlone) {
    Table t;
    t.started(8);
    // Six seconds carry the game past its opening phase into the first night.
    t.wait(6'000);
    const auto mafia = t.with_role(8, "mafia");
    const auto citizen = t.with_role(8, "citizen").at(0);
    ASSERT_EQ(mafia.size(), 2u);
    chat(t, citizen, "psst");
    t.send(citizen, json::object{{"t", "react"}, {"e", 1}});
    EXPECT_EQ(t.errors(citizen), (std::vector<std::string>{"cant_talk_now", "cant_talk_now"}));
    EXPECT_TRUE(route(t, citizen).empty());
    chat(t, mafia[0], "the baker");
    EXPECT_EQ(heard_chat(t, 8, "the baker"), (std::set<PlayerId>{mafia[0], mafia[1]}));
    EXPECT_TRUE(t.last(mafia[1], "chat").at("team").as_bool());
    EXPECT_EQ(route(t, mafia[0]), (std::set<PlayerId>{mafia[1]}));
}

TEST(Relay, AMafiaMemberVotedOutByDayHasNoPartInTheNightTalk) {
    Table t;
    t.started(8);
    t.wait(6'000);
    const auto mafia = t.with_role(8, "mafia");
    ASSERT_EQ(mafia.size(), 2u);
    t.wait(35'000); // a night without picks
    ASSERT_EQ(t.phase(pid(1)), "day");
    t.send(pid(1), json::object{{"t", "turn"}, {"action", "vote"}});
    ASSERT_EQ(t.phase(pid(1)), "vote");
    // Nobody may vote for themself, so mafia[0] votes for the teammate while the other seven vote
    // for mafia[0]. The eighth vote closes the phase without waiting for its deadline.
    for (int i = 1; i <= 8; ++i)
        t.send(pid(i), json::object{{"t", "vote"}, {"target", pid(i) == mafia[0] ? mafia[1] : mafia[0]}});
    // The result stays up for eight seconds. One mafia member against six others keeps the game
    // going, so another night follows.
    t.wait(8'000);
    ASSERT_EQ(t.phase(mafia[1]), "night");
    // Empties the error list, so the next read holds the chat refusal alone.
    t.errors(mafia[0]);
    chat(t, mafia[0], "they got me");
    EXPECT_EQ(t.errors(mafia[0]), std::vector<std::string>{"cant_talk_now"});
    EXPECT_TRUE(heard_chat(t, 8, "they got me").empty());
    EXPECT_TRUE(route(t, mafia[0]).empty());
    chat(t, mafia[1], "alone now");
    // Listening is left to the dead of the team.
    EXPECT_EQ(heard_chat(t, 8, "alone now"), (std::set<PlayerId>{mafia[0], mafia[1]}));
}

TEST(Relay, ByDayTheLivingTalkAndTheDeadListen) {
    Table t;
    t.started(5);
    t.wait(6'000);
    const auto mafia = t.with_role(5, "mafia").at(0);
    const auto victim = t.with_role(5, "citizen").at(0);
    t.send(mafia, json::object{{"t", "act"}, {"target", victim}});
    // Only the mafia has picked, so the night runs its full 35 seconds before the victim is dead.
    t.wait(35'000);
    ASSERT_EQ(t.phase(victim), "day");
    chat(t, victim, "I was framed");
    EXPECT_EQ(t.errors(victim), std::vector<std::string>{"cant_talk_now"});
    EXPECT_TRUE(route(t, victim).empty());
    const auto talker = t.with_role(5, "doctor").at(0);
    chat(t, talker, "who did it");
    EXPECT_EQ(heard_chat(t, 5, "who did it").size(), 5u);
    EXPECT_EQ(route(t, talker), everyone_but(5, talker));
    // Once the vote is over everyone may talk again, the dead included.
    t.send(pid(1), json::object{{"t", "turn"}, {"action", "vote"}});
    // No votes are cast, so the vote runs to its 30 second deadline.
    t.wait(30'000);
    ASSERT_EQ(t.phase(victim), "result");
    chat(t, victim, "told you");
    EXPECT_TRUE(t.errors(victim).empty());
    EXPECT_EQ(heard_chat(t, 5, "told you").size(), 5u);
    EXPECT_EQ(route(t, victim), everyone_but(5, victim));
}

TEST(Relay, MuteShowsOnTheSeatAndDroppedPlayersHearNothing) {
    Table t;
    t.lobby(3);
    t.send(pid(2), json::object{{"t", "mute"}, {"on", true}});
    bool muted = false;
    const auto players = t.room(pid(1)).at("players").as_array();
    for (const auto& p : players)
        if (p.as_object().at("id").as_string() == pid(2)) muted = p.as_object().at("muted").as_bool();
    EXPECT_TRUE(muted);
    // A string is not accepted for the flag.
    t.send(pid(2), json::object{{"t", "mute"}, {"on", "no"}});
    EXPECT_EQ(t.errors(pid(2)), std::vector<std::string>{"bad_value"});
    // A muted player keeps their route: the client stops sending, the seat only shows it.
    EXPECT_EQ(route(t, pid(2)), everyone_but(3, pid(2)));
    // The route is recomputed on the disconnect itself, with no clock step in between.
    t.engine.disconnected(pid(3));
    EXPECT_EQ(route(t, pid(1)), (std::set<PlayerId>{pid(2)}));
}

// Players who join a running game form their own circle: seats 1 to 4 neither receive their lines
// nor appear on their routes.
TEST(Relay, WaitingPlayersTalkAmongThemselves) {
    Table t;
    const auto code = t.started(4);
    t.wait(6'000);
    t.send(pid(5), json::object{{"t", "join"}, {"code", code}});
    t.send(pid(6), json::object{{"t", "join"}, {"code", code}});
    chat(t, pid(5), "next game?");
    EXPECT_EQ(heard_chat(t, 6, "next game?"), (std::set<PlayerId>{pid(5), pid(6)}));
    EXPECT_EQ(route(t, pid(5)), (std::set<PlayerId>{pid(6)}));
}

} // namespace
} // namespace gt::game::testing
