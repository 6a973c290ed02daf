/*
 * Plays short games through the real engine and checks the story that comes with each finished
 * game's result. The moves go in through the helpers of the scripted game, the engine ends the
 * game by its own rules, and the recording outbox keeps the result for the test to read. The story
 * names people by their index in its list of seats, so expected players are turned into indexes
 * before they are compared. The moves must follow the phases, which is why the tests assert the
 * phase between steps.
 */
#include "game/story.h"
#include "scripted_game.h"
#include "table.h"

#include <gtest/gtest.h>

#include <memory>

namespace gt::game::testing {
namespace {

// Gives -1 for a player without a seat, the same number the story uses for nobody.
int seat_of(const GameStory& story, const PlayerId& player) {
    for (std::size_t i = 0; i < story.seats.size(); ++i)
        if (story.seats[i].player == player) return static_cast<int>(i);
    return -1;
}

// For games that have produced exactly one result. The story is owned by that result in the
// outbox, so the reference must not outlive the table.
const GameStory& story_of(const Table& t) {
    EXPECT_EQ(t.out.results.size(), 1u);
    EXPECT_TRUE(t.out.results.at(0).story);
    return *t.out.results.at(0).story;
}

// Night 1: the doctor saves the mafia's victim and the detective finds the mafia; day 1 ends in a tie;
// night 2 kills a citizen; day 2 votes the mafia out.
TEST(Story, TellsEachNightAndDayOfAGame) {
    Game g(5);
    auto& t = g.t;
    // One mafia, a doctor and a detective at five seats leave two citizens, which the next line
    // relies on.
    ASSERT_EQ(g.mafia.size(), 1u);
    const PlayerId mafia = g.mafia[0], first = g.citizens.at(0), second = g.citizens.at(1);
    act(t, mafia, first);
    act(t, g.doctor, first);
    act(t, g.detective, mafia);
    // The clock has not moved: the night ends as soon as all three who act at night have chosen.
    ASSERT_EQ(t.phase(pid(1)), "day");
    turn(t, pid(1), "vote");
    vote(t, mafia, first);
    vote(t, first, mafia);
    // Three abstentions leave one vote against one, a tie that puts nobody out.
    for (const auto& p : {g.doctor, g.detective, second})
        abstain(t, p);
    ASSERT_EQ(t.phase(pid(1)), "result");
    // Long enough to pass the result phase and reach the second night.
    t.wait(10'000);
    ASSERT_EQ(t.phase(pid(1)), "night");
    act(t, mafia, second);
    // The doctor guards the wrong citizen this time, so the kill goes through.
    act(t, g.doctor, first);
    act(t, g.detective, first);
    ASSERT_EQ(t.phase(pid(1)), "day");
    turn(t, pid(1), "vote");
    // Four are alive. The mafia abstains and the other three vote it out, which leaves no mafia
    // and gives the town the win.
    g.all_vote(mafia);
    ASSERT_EQ(t.phase(pid(1)), "ended");

    const GameStory& story = story_of(t);
    EXPECT_EQ(story.winner, "town");
    EXPECT_EQ(story.rounds, 2);
    EXPECT_EQ(story.code, t.engine.room_of(pid(1)));
    EXPECT_FALSE(story.with_bots);
    ASSERT_EQ(story.seats.size(), 5u);
    for (const auto& seat : story.seats) {
        // The story is held against what each player was told in their own room record.
        EXPECT_EQ(std::string(role_name(seat.role)), t.role_of(seat.player));
        EXPECT_EQ(seat.won, seat.role != Role::mafia);
        EXPECT_EQ(seat.survived, seat.player != mafia && seat.player != second);
        EXPECT_FALSE(seat.account.empty());
        EXPECT_FALSE(seat.name.empty());
    }

    ASSERT_EQ(story.nights.size(), 2u);
    const StoryNight& saved = story.nights[0];
    EXPECT_EQ(saved.round, 1);
    EXPECT_EQ(saved.picked, seat_of(story, first));
    EXPECT_EQ(saved.protected_, seat_of(story, first));
    // The pick and the protection fell on the same seat, so the night counts as saved and nobody
    // is killed.
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ(saved.killed, -1);
    EXPECT_EQ(saved.checked, seat_of(story, mafia));
    EXPECT_TRUE(saved.found_mafia);
    const StoryNight& killing = story.nights[1];
    EXPECT_EQ(killing.killed, seat_of(story, second));
    EXPECT_FALSE(killing.saved);
    EXPECT_EQ(killing.checked, seat_of(story, first));
    EXPECT_FALSE(killing.found_mafia);

    ASSERT_EQ(story.days.size(), 2u);
    const StoryDay& tie = story.days[0];
    EXPECT_EQ(tie.out, -1);
    ASSERT_EQ(tie.votes.size(), 5u);
    int abstained = 0;
    for (const auto& v : tie.votes) {
        // An abstention is stored as a vote too, with a negative target, so the list has one entry
        // for each living player.
        if (v.target < 0) ++abstained;
        if (v.voter == seat_of(story, mafia)) {
            EXPECT_EQ(v.target, seat_of(story, first));
        }
        if (v.voter == seat_of(story, first)) {
            EXPECT_EQ(v.target, seat_of(story, mafia));
        }
    }
    EXPECT_EQ(abstained, 3);
    EXPECT_EQ(story.days[1].out, seat_of(story, mafia));
    // The citizen killed in the second night has no entry, while the mafia's abstention has one.
    EXPECT_EQ(story.days[1].votes.size(), 4u);
    EXPECT_TRUE(story.departures.empty());

    // As stored and sent: seats by index, nothing that names an account.
    const std::string text = boost::json::serialize(story_events_json(story));
    // The Game constructor gave each player an account beginning with this text, so one leaked
    // account would be found.
    EXPECT_EQ(text.find("acct-"), std::string::npos);
    const auto events = boost::json::parse(text).as_object();
    EXPECT_EQ(events.at("nights").as_array().size(), 2u);
    EXPECT_TRUE(events.at("nights").as_array()[0].as_object().at("saved").as_bool());
}

TEST(Story, ADepartureLosesWhateverTheTeamDoes) {
    Game g(5);
    auto& t = g.t;
    const PlayerId leaver = g.citizens.at(0);
    t.send(leaver, "leave");
    // The last mafia is gone with this leave, so the town wins during the first night without a
    // move being made.
    t.send(g.mafia.at(0), "leave");
    ASSERT_EQ(t.phase(g.doctor), "ended");
    const GameStory& story = story_of(t);
    EXPECT_EQ(story.winner, "town");
    ASSERT_EQ(story.seats.size(), 5u); // who left keeps their seat in the story
    ASSERT_EQ(story.departures.size(), 2u);
    EXPECT_EQ(story.departures[0].seat, seat_of(story, leaver));
    EXPECT_EQ(story.departures[0].phase, Phase::night);
    EXPECT_EQ(story.departures[0].round, 1);
    EXPECT_TRUE(story.departures[0].forfeit);
    const auto& seat = story.seats[static_cast<std::size_t>(seat_of(story, leaver))];
    // The leaver's side won, but leaving forfeits the win. The doctor, who stayed on the same
    // side, has it below.
    EXPECT_FALSE(seat.won);
    EXPECT_FALSE(seat.survived);
    EXPECT_TRUE(story.seats[static_cast<std::size_t>(seat_of(story, g.doctor))].won);
}

TEST(Story, EachGameOfARoomHasItsOwnStory) {
    Game g(4);
    auto& t = g.t;
    g.mafia_wins_at_four();
    ASSERT_EQ(t.phase(pid(1)), "ended");
    // Lets the ended phase run out, so that the room is back in its lobby before anyone reports
    // ready.
    t.wait(8'000);
    for (int i = 1; i <= 4; ++i)
        t.send(pid(i), json::object{{"t", "ready"}, {"value", true}});
    t.send(pid(1), "start");
    t.wait(6'000);
    // Reads the roles of the second deal. Whatever the seat order, the game ends on the way:
    // either the mafia leaves, or the doctor and the detective leave it one against one.
    for (int i = 1; i <= 4; ++i)
        if (t.role_of(pid(i)) != "citizen") t.send(pid(i), json::object{{"t", "leave"}});
    ASSERT_EQ(t.out.results.size(), 2u);
    const GameStory& second = *t.out.results[1].story;
    EXPECT_TRUE(second.days.empty()); // nothing of the first game carried over
    EXPECT_TRUE(second.nights.empty());
    EXPECT_EQ(second.seats.size(), 4u);
    // One or two departures may come before the end, depending on who was dealt what, so only the
    // lower bound is certain.
    EXPECT_GT(second.departures.size(), 0u);
}

} // namespace
} // namespace gt::game::testing
