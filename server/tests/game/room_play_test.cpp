/*
 * Plays games through the engine's message interface on a clock moved by hand, and checks phases,
 * picks, votes, turns, leavers and the reported result. A Game begins in the first night with the
 * roles already looked up, while a bare Table has to be taken through lobby and start. Night ends
 * when the last night role has picked or at its deadline, day ends through turns, skips or the
 * host, and a vote ends with the last living voter or at its deadline. A result leads to the next
 * night, and a finished game returns to the lobby. Reading t.errors empties it, so each check
 * covers only the messages sent since the previous read.
 */
#include "scripted_game.h"
#include "table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace gt::game::testing {
namespace {

// How many room records each of the n seats has been sent so far.
std::map<PlayerId, std::size_t> record_counts(const Table& t, int n) {
    std::map<PlayerId, std::size_t> counts;
    for (int i = 1; i <= n; ++i)
        counts[pid(i)] = t.all(pid(i), "room").size();
    return counts;
}

// The seats that got a record since `before`.
std::set<PlayerId> told_since(const Table& t, int n, const std::map<PlayerId, std::size_t>& before) {
    std::set<PlayerId> told;
    // Both counts must cover the same seats, because at() throws for an id missing from the
    // earlier snapshot.
    for (const auto& [id, count] : record_counts(t, n))
        if (count > before.at(id)) told.insert(id);
    return told;
}

// A record sent to other seats would give away that someone had acted, so the test counts
// deliveries as well as looking at their content.
TEST(Game, NightPicksReachOnlyThePickerAndTheTeam) {
    Game g(8);
    auto& t = g.t;
    ASSERT_EQ(g.mafia.size(), 2u);
    const std::set<PlayerId> team(g.mafia.begin(), g.mafia.end());
    auto before = record_counts(t, 8);
    act(t, g.doctor, g.citizens[0]);
    EXPECT_EQ(told_since(t, 8, before), std::set<PlayerId>{g.doctor});
    // Taken afresh, or the doctor's own record from the first pick would be counted again.
    before = record_counts(t, 8);
    act(t, g.mafia[0], g.citizens[0]);
    EXPECT_EQ(told_since(t, 8, before), team);
    EXPECT_EQ(t.room(g.mafia[1]).at("you").at("mafiaTargets").at(g.mafia[0]).as_string(), g.citizens[0]);
    // The last pick ends the night: that is news for everyone.
    act(t, g.mafia[1], g.citizens[0]);
    // The snapshot waits until both mafia picks are in, which leaves the detective as the only
    // role the night still needs.
    before = record_counts(t, 8);
    act(t, g.detective, g.mafia[0]);
    EXPECT_EQ(told_since(t, 8, before).size(), 8u);
    EXPECT_EQ(t.phase(pid(1)), "day");
}

TEST(Game, AMicrophoneOpenedAtNightShowsOnlyToTheTeamUntilDay) {
    Table t({false, 1.0, 11});
    t.started(8);
    // Everyone is muted before night falls, so the outsiders' view has a known state to stay
    // frozen at.
    for (int i = 1; i <= 8; ++i)
        t.send(pid(i), json::object{{"t", "mute"}, {"on", true}});
    t.wait(6'000);
    ASSERT_EQ(t.phase(pid(1)), "night");
    const auto mafia = t.with_role(8, "mafia"), citizens = t.with_role(8, "citizen");
    const PlayerId speaker = mafia[0], mate = mafia[1], outsider = citizens[0];
    // Reads the speaker's seat as one viewer's record shows it. entry() gives a null pointer for a
    // seat that is not listed, so the speaker must still be in the room.
    auto muted = [&](const PlayerId& viewer) {
        return entry(t.room(viewer), speaker)->at("muted").as_bool();
    };
    auto before = record_counts(t, 8);
    t.send(speaker, json::object{{"t", "mute"}, {"on", false}});
    EXPECT_EQ(told_since(t, 8, before), std::set<PlayerId>(mafia.begin(), mafia.end()));
    EXPECT_FALSE(muted(mate));
    // A record that goes to everyone still shows the outsiders the microphone as the night found it.
    t.engine.disconnected(citizens[1]);
    // The snapshot predates the unmuting, so the two team members are already in this count. More
    // than two means that outsiders got a record too.
    EXPECT_GT(told_since(t, 8, before).size(), 2u);
    EXPECT_TRUE(muted(outsider));
    EXPECT_FALSE(muted(mate));
    // 40 seconds outlast the 35 second night but end inside the first speaking turn, so it is day
    // and the real microphone state is shown to all.
    t.wait(40'000);
    ASSERT_EQ(t.phase(outsider), "day");
    EXPECT_FALSE(muted(outsider));
}

TEST(Game, RolesAndCodesComeFromTheSecureSourceForEachDeal) {
    // Two engines with the same seed but different secure sources deal different codes and roles.
    auto deal = [](std::uint64_t secure_start, int& draws) {
        // Held through a shared pointer so that copies of the callable advance one common sequence
        // instead of restarting it.
        auto counter = std::make_shared<std::uint64_t>(secure_start);
        Table t({false, 1.0, 11}, [counter, &draws] {
            ++draws;
            // Multiplying by an odd constant modulo 2^64 maps different counters to different
            // words, so two sources that share no counter value share no word.
            return (*counter)++ * 0x9E3779B97F4A7C15ull;
        });
        std::string codes;
        std::string roles;
        for (int game = 0; game < 4; ++game) {
            t.started(8);
            codes += t.engine.room_of(pid(1));
            // Two letters are enough to tell the four roles apart: ma, do, de and ci.
            for (int i = 1; i <= 8; ++i)
                roles += t.role_of(pid(i)).substr(0, 2);
            // Everyone leaves so that the next round opens a new room in the same engine and draws
            // a new code.
            for (int i = 1; i <= 8; ++i)
                t.send(pid(i), "leave");
        }
        return codes + roles;
    };
    int draws_a = 0, draws_b = 0;
    // Each run draws 32 words, so the counters go from 1 to 32 and from 1000 to 1031 without
    // overlapping.
    const std::string a = deal(1, draws_a), b = deal(1000, draws_b);
    // The codes come first in the string, four of four characters each, so position 16 is where
    // the roles begin.
    EXPECT_NE(a.substr(0, 16), b.substr(0, 16));
    EXPECT_NE(a.substr(16), b.substr(16));
    EXPECT_EQ(draws_a, 4 * 2 * 4); // four words for each of four codes and four deals
    int draws_again = 0;
    EXPECT_EQ(deal(1, draws_again), a); // the source alone decides them
}

TEST(Game, PhasesRunOnTheirDeadlines) {
    Table t;
    t.started(5);
    // Deadlines are absolute clock values, so the start time is kept to compare against.
    const auto start = t.clock.now;
    EXPECT_EQ(t.room(pid(1)).at("deadline").as_int64(), start + 6'000);
    t.wait(6'000);
    auto r = t.room(pid(1));
    EXPECT_EQ(r.at("phase").as_string(), "night");
    EXPECT_EQ(r.at("round").as_int64(), 1);
    EXPECT_EQ(r.at("deadline").as_int64(), t.clock.now + 35'000);
    t.wait(35'000);
    r = t.room(pid(1));
    EXPECT_EQ(r.at("phase").as_string(), "day");
    // Nobody picked, so the night reports an empty name for the killed and no save.
    EXPECT_EQ(r.at("lastNight").as_object().at("killed").as_string(), "");
    EXPECT_FALSE(r.at("lastNight").as_object().at("saved").as_bool());
    // Speaking turns over the living in seat order.
    for (int i = 1; i <= 5; ++i) {
        // Fetched again on each pass because a record is a snapshot. After the fifth turn of 30
        // seconds there is no speaker left and the vote opens.
        r = t.room(pid(1));
        ASSERT_EQ(r.at("phase").as_string(), "day");
        EXPECT_EQ(r.at("turn").as_object().at("speaker").as_string(), pid(i));
        EXPECT_EQ(r.at("turn").as_object().at("deadline").as_int64(), t.clock.now + 30'000);
        t.wait(30'000);
    }
    r = t.room(pid(1));
    EXPECT_EQ(r.at("phase").as_string(), "vote");
    EXPECT_EQ(r.at("voters").as_int64(), 5);
    EXPECT_EQ(r.at("voted").as_int64(), 0);
    t.wait(30'000);
    r = t.room(pid(1));
    EXPECT_EQ(r.at("phase").as_string(), "result");
    // A vote without ballots removes nobody, shown as an empty string, and still counts as the
    // vote of round 1.
    EXPECT_EQ(r.at("lastVote").as_object().at("out").as_string(), "");
    EXPECT_EQ(r.at("lastVote").as_object().at("round").as_int64(), 1);
    t.wait(8'000);
    EXPECT_EQ(t.phase(pid(1)), "night");
    // The round number goes up when the next night begins, not when the result is shown.
    EXPECT_EQ(t.room(pid(1)).at("round").as_int64(), 2);
}

TEST(Game, PaceAndTimescaleSetTheClocks) {
    // The middle value scales the phase lengths: at 0.1 the 6,000 ms opening lasts 600 ms and the
    // 25,000 ms night of the short pace lasts 2,500 ms.
    Table t({false, 0.1, 3});
    t.lobby(4);
    t.send(pid(1), json::object{{"t", "settings"}, {"pace", "short"}});
    t.send(pid(1), json::object{{"t", "settings"}, {"openTalk", true}});
    t.send(pid(1), "start");
    t.wait(600);
    EXPECT_EQ(t.room(pid(1)).at("deadline").as_int64(), t.clock.now + 2'500);
    t.wait(2'500);
    const auto r = t.room(pid(1));
    EXPECT_EQ(r.at("phase").as_string(), "day");
    EXPECT_EQ(r.at("deadline").as_int64(), 0); // open talk has no deadline
    EXPECT_EQ(r.at("turn").as_object().at("speaker").as_string(), "");
    // Far longer than the timed phases, which shows that a deadline of 0 means no timeout and not
    // one already passed.
    t.wait(1'000'000);
    EXPECT_EQ(t.phase(pid(1)), "day");
}

// Follows one full night: the kill goes through because the doctor guards someone else, and the
// third pick brings the day without any clock step.
TEST(Game, NightKillAndDetectiveCheckEndTheNightEarly) {
    Game g(5);
    auto& t = g.t;
    const auto victim = g.citizens.at(0);
    act(t, g.mafia[0], victim);
    EXPECT_EQ(t.room(g.mafia[0]).at("you").as_object().at("target").as_string(), victim);
    EXPECT_EQ(
        t.room(g.mafia[0]).at("you").as_object().at("mafiaTargets").as_object().at(g.mafia[0]).as_string(),
        victim);
    act(t, g.doctor, g.doctor);
    // Two of the three night roles have picked, so the night still waits for the detective.
    EXPECT_EQ(t.phase(pid(1)), "night");
    act(t, g.detective, g.mafia[0]);
    const auto r = t.room(g.detective);
    EXPECT_EQ(r.at("phase").as_string(), "day");
    EXPECT_EQ(r.at("lastNight").as_object().at("killed").as_string(), victim);
    EXPECT_EQ(r.at("lastNight").as_object().at("round").as_int64(), 1);
    const auto& checks = r.at("you").as_object().at("checks").as_array();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].as_object().at("target").as_string(), g.mafia[0]);
    EXPECT_TRUE(checks[0].as_object().at("mafia").as_bool());
    EXPECT_EQ(checks[0].as_object().at("round").as_int64(), 1);
    // The dead player's role is shown to everyone from now on.
    EXPECT_FALSE(alive(t, g.doctor, victim));
    // Read from the doctor's record, since a player's own record could show the role for other
    // reasons.
    EXPECT_EQ(entry(t.room(g.doctor), victim)->at("role").as_string(), "citizen");
    EXPECT_FALSE(t.room(victim).at("you").as_object().at("alive").as_bool());
}

TEST(Game, TheDetectiveLearnsNotMafiaOfEveryOtherRole) {
    for (const std::string role : {"doctor", "citizen"}) {
        Game g(5);
        auto& t = g.t;
        const PlayerId target = role == "doctor" ? g.doctor : g.citizens.at(0);
        act(t, g.detective, target);
        act(t, g.doctor, g.doctor);
        act(t, g.mafia[0], g.citizens.back());
        ASSERT_EQ(t.phase(g.detective), "day");
        // Kept in a local because checks refers into it and is used until the end of the loop
        // body.
        const auto room = t.room(g.detective);
        const auto& checks = room.at("you").at("checks").as_array();
        ASSERT_EQ(checks.size(), 1u) << role;
        EXPECT_EQ(checks[0].at("target").as_string(), target);
        EXPECT_FALSE(checks[0].at("mafia").as_bool()) << role;
    }
}

// Each pace gets a fresh table. The opening lasts 6,000 ms in all three cases, while the night and
// the vote follow the pace, for example 25,000 and 20,000 ms for short.
TEST(Game, TheVoteLastsAsLongAsItsPaceSays) {
    struct Case {
        std::string pace;
        std::int64_t night_ms, vote_ms;
    };
    for (const Case& c :
         {Case{"short", 25'000, 20'000}, Case{"medium", 35'000, 30'000}, Case{"long", 50'000, 45'000}}) {
        Table t;
        t.lobby(5);
        t.send(pid(1), json::object{{"t", "settings"}, {"pace", c.pace}});
        t.send(pid(1), "start");
        t.wait(6'000);
        t.wait(c.night_ms);
        ASSERT_EQ(t.phase(pid(1)), "day") << c.pace;
        // The host can close the day at once, which spares the test the speaking turns.
        t.send(pid(1), json::object{{"t", "turn"}, {"action", "vote"}});
        const auto r = t.room(pid(1));
        ASSERT_EQ(r.at("phase").as_string(), "vote") << c.pace;
        EXPECT_EQ(r.at("deadline").as_int64(), t.clock.now + c.vote_ms) << c.pace;
    }
}

TEST(Game, TheDoctorSaves) {
    Game g(5);
    auto& t = g.t;
    act(t, g.mafia[0], g.detective);
    act(t, g.doctor, g.citizens[0]);
    // This works only while the night is open, so the detective, whose pick closes it, has to act
    // last.
    act(t, g.doctor, g.detective); // a new choice replaces the old
    act(t, g.detective, g.citizens[0]);
    const auto r = t.room(pid(1));
    EXPECT_EQ(r.at("phase").as_string(), "day");
    // A save is reported without a name: the flag is set and the killed entry stays empty.
    EXPECT_TRUE(r.at("lastNight").as_object().at("saved").as_bool());
    EXPECT_EQ(r.at("lastNight").as_object().at("killed").as_string(), "");
    EXPECT_TRUE(alive(t, pid(1), g.detective));
    const auto checks = t.room(g.detective).at("you").as_object().at("checks").as_array();
    EXPECT_FALSE(checks.at(0).as_object().at("mafia").as_bool());
}

TEST(Game, MafiaShareTheirChoicesAndTheEarliestBreaksATie) {
    Game g(8); // two mafia
    auto& t = g.t;
    ASSERT_EQ(g.mafia.size(), 2u);
    // The later seat in the list picks first, so a tie settled by list order would give
    // citizens[0] and one settled by time gives citizens[1].
    act(t, g.mafia[1], g.citizens[1]);
    act(t, g.mafia[0], g.citizens[0]);
    const auto shared = t.room(g.mafia[0]).at("you").as_object().at("mafiaTargets").as_object();
    EXPECT_EQ(shared.at(g.mafia[1]).as_string(), g.citizens[1]);
    EXPECT_EQ(shared.at(g.mafia[0]).as_string(), g.citizens[0]);
    // For players outside the team the key is absent altogether, not merely empty.
    EXPECT_FALSE(t.room(g.doctor).at("you").as_object().contains("mafiaTargets"));
    // The doctor and the detective have not picked, so only the deadline can end this night. The
    // tie is one vote each.
    t.wait(35'000);
    EXPECT_EQ(t.room(pid(1)).at("lastNight").as_object().at("killed").as_string(), g.citizens[1]);
}

TEST(Game, NightRefusals) {
    Game g(8);
    auto& t = g.t;
    const struct {
        PlayerId actor;
        PlayerId target;
        std::string error;
    } cases[] = {
        {g.citizens[0], g.mafia[0], "not_allowed"},
        {g.mafia[0], g.mafia[1], "bad_target"},
        {g.detective, g.detective, "bad_target"},
        {g.doctor, "nobody00", "bad_target"},
    };
    for (const auto& c : cases) {
        act(t, c.actor, c.target);
        EXPECT_EQ(t.errors(c.actor), std::vector<std::string>{c.error}) << c.actor << " -> " << c.target;
    }
    // A target of the wrong type is answered with bad_target, unlike a chat text of the wrong
    // type, which gives bad_value.
    t.send(g.doctor, json::object{{"t", "act"}, {"target", 4}});
    EXPECT_EQ(t.errors(g.doctor), std::vector<std::string>{"bad_target"});
    act(t, g.doctor, g.doctor); // the doctor may protect themself
    EXPECT_TRUE(t.errors(g.doctor).empty());
    // The doctor's is the only pick accepted so far, so it is still night and both a vote and a
    // skip come in the wrong phase.
    vote(t, g.citizens[0], g.mafia[0]);
    EXPECT_EQ(t.errors(g.citizens[0]), std::vector<std::string>{"wrong_phase"});
    t.send(g.citizens[0], "skip");
    EXPECT_EQ(t.errors(g.citizens[0]), std::vector<std::string>{"wrong_phase"});
}

TEST(Game, VotesTallyAndRefusals) {
    Game g(5);
    auto& t = g.t;
    // A night without picks keeps all five alive and entitled to vote.
    t.wait(35'000);
    turn(t, pid(1), "vote");
    ASSERT_EQ(t.phase(pid(1)), "vote");
    const auto target = g.citizens[0];
    vote(t, target, target);
    EXPECT_EQ(t.errors(target), std::vector<std::string>{"bad_target"});
    // The refused vote for themself left no ballot behind, so the target can still abstain and the
    // count below is 1, not 2.
    abstain(t, target);
    EXPECT_EQ(t.room(target).at("you").as_object().at("vote").as_string(), "");
    EXPECT_EQ(t.room(pid(1)).at("voted").as_int64(), 1);
    // Null means not voted yet, while an empty string is an abstention. Clients have to tell the
    // two apart.
    EXPECT_TRUE(t.room(g.doctor).at("you").as_object().at("vote").is_null());
    std::vector<PlayerId> others;
    for (int i = 1; i <= 5; ++i)
        if (pid(i) != target) others.push_back(pid(i));
    for (int k = 0; k < 3; ++k)
        vote(t, others[static_cast<std::size_t>(k)], target);
    // Four of five have voted: three against the target and one abstention.
    EXPECT_EQ(t.phase(pid(1)), "vote");
    abstain(t, others[3]); // the last voter: the vote ends at once
    const auto r = t.room(pid(1));
    const auto& lv = r.at("lastVote").as_object();
    EXPECT_EQ(lv.at("out").as_string(), target);
    EXPECT_EQ(lv.at("tally").as_object().at(target).as_int64(), 3);
    // The target and the last voter abstained. Abstentions are counted apart from the tally and do
    // not weigh against the three votes.
    EXPECT_EQ(lv.at("abstained").as_int64(), 2);
    EXPECT_FALSE(alive(t, pid(1), target));
    EXPECT_EQ(entry(r, target)->at("role").as_string(), "citizen");
    EXPECT_EQ(r.at("phase").as_string(), "result");
    t.wait(8'000);
    // The target is dead and the phase is night, and the answer names the phase. During a vote a
    // dead player gets not_allowed instead.
    abstain(t, target);
    EXPECT_EQ(t.errors(target), std::vector<std::string>{"wrong_phase"});
}

TEST(Game, ATiedVoteRemovesNobody) {
    Game g(6);
    auto& t = g.t;
    t.wait(35'000);
    turn(t, pid(1), "vote");
    const auto a = g.citizens[0];
    const auto b = g.detective;
    int n = 0;
    for (int i = 1; i <= 6; ++i) {
        const auto p = pid(i);
        // Votes alternate between a and b in seat order, and a player due to vote for themself
        // takes the other. With a in seat 1 and b in seat 2, they vote for each other, seats 3 and
        // 5 add two for a, seats 4 and 6 two for b, giving 3 to 3. The even split needs a and b in
        // seats of opposite parity.
        vote(t, p, (n++ % 2 == 0) ? (p == a ? b : a) : (p == b ? a : b));
    }
    const auto lv = t.room(pid(1)).at("lastVote").as_object();
    EXPECT_EQ(lv.at("tally").as_object().at(a).as_int64(), 3);
    EXPECT_EQ(lv.at("tally").as_object().at(b).as_int64(), 3);
    EXPECT_EQ(lv.at("out").as_string(), "");
}

// Seat 1 is both host and first speaker, so its pass works as the speaker's and its next, prev and
// select work as the host's. Other seats are used to show the refusals.
TEST(Game, SpeakingTurns) {
    Game g(5);
    auto& t = g.t;
    t.wait(35'000);
    auto speaker = [&] {
        return std::string(t.room(pid(1)).at("turn").as_object().at("speaker").as_string());
    };
    EXPECT_EQ(speaker(), pid(1));
    turn(t, pid(2), "pass");
    EXPECT_EQ(t.errors(pid(2)), std::vector<std::string>{"not_allowed"});
    turn(t, pid(1), "pass");
    EXPECT_EQ(speaker(), pid(2));
    turn(t, pid(2), "next");
    EXPECT_EQ(t.errors(pid(2)), std::vector<std::string>{"not_host"});
    turn(t, pid(1), "next");
    EXPECT_EQ(speaker(), pid(3));
    turn(t, pid(1), "prev");
    EXPECT_EQ(speaker(), pid(2));
    // The first step goes back from seat 2 to seat 1, and the second finds nobody earlier. That is
    // why two sends give a single error.
    turn(t, pid(1), "prev");
    turn(t, pid(1), "prev");
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>{"not_allowed"}); // nobody before the first
    // Uses up part of the running turn, so the check below can tell a full new 30 seconds from the
    // 20 that were left.
    t.wait(10'000);
    turn(t, pid(1), "select", pid(4));
    EXPECT_EQ(speaker(), pid(4));
    EXPECT_EQ(t.room(pid(1)).at("turn").as_object().at("deadline").as_int64(), t.clock.now + 30'000);
    // An unknown seat and an unknown action get different errors, and neither moves the turn away
    // from seat 4.
    turn(t, pid(1), "select", "nobody00");
    turn(t, pid(1), "dance");
    EXPECT_EQ(t.errors(pid(1)), (std::vector<std::string>{"bad_target", "bad_value"}));
    // Selecting seat 4 skipped seat 3 for good: the order goes on from 4 to 5 and then to the
    // vote.
    turn(t, pid(4), "pass");
    turn(t, pid(5), "pass");
    EXPECT_EQ(t.phase(pid(1)), "vote"); // the last turn ended
}

TEST(Game, SkipsFromAMajorityStartTheVote) {
    Game g(5);
    auto& t = g.t;
    t.wait(35'000);
    t.send(pid(1), "skip");
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>{"not_allowed"}); // the host starts the vote instead
    t.send(pid(2), "skip");
    EXPECT_TRUE(t.room(pid(2)).at("you").as_object().at("skipped").as_bool());
    t.send(pid(3), "skip");
    // Two skips are less than half of five players and change nothing. The third makes a majority
    // and opens the vote at once.
    EXPECT_EQ(t.phase(pid(1)), "day");
    t.send(pid(4), "skip");
    EXPECT_EQ(t.phase(pid(1)), "vote");
}

TEST(Game, TownWinsWhenTheLastMafiaIsVotedOut) {
    Game g(5);
    auto& t = g.t;
    // The sixth player only waits. They are left out of the five result seats but become an
    // ordinary player once the room is back in the lobby.
    t.send(pid(6), json::object{{"t", "join"}, {"code", t.engine.room_of(pid(1))}});
    t.wait(35'000);
    turn(t, pid(1), "vote");
    g.all_vote(g.mafia[0]);
    auto r = t.room(pid(1));
    EXPECT_EQ(r.at("phase").as_string(), "ended"); // straight after the vote
    EXPECT_EQ(r.at("winner").as_string(), "town");
    for (const auto& p : r.at("players").as_array())
        EXPECT_TRUE(p.as_object().contains("role"));
    ASSERT_EQ(t.out.results.size(), 1u);
    const auto& result = t.out.results[0];
    EXPECT_EQ(result.winner, "town");
    EXPECT_EQ(result.rounds, 1);
    EXPECT_FALSE(result.with_bots);
    ASSERT_EQ(result.seats.size(), 5u);
    for (const auto& s : result.seats) {
        // Nobody died at night and only the mafia was voted out, so winning and surviving coincide
        // for every seat here.
        EXPECT_EQ(s.won, s.role != "mafia") << s.player;
        EXPECT_EQ(s.survived, s.role != "mafia");
        EXPECT_FALSE(s.account.empty());
    }
    // The final screen lasts eight seconds. The lobby that follows keeps the players but clears
    // roles, deaths, ready flags and the last vote.
    t.wait(8'000);
    r = t.room(pid(1));
    EXPECT_EQ(r.at("phase").as_string(), "lobby");
    EXPECT_EQ(r.at("players").as_array().size(), 6u);
    for (const auto& p : r.at("players").as_array()) {
        EXPECT_FALSE(p.as_object().contains("role"));
        EXPECT_TRUE(p.as_object().at("alive").as_bool());
        EXPECT_FALSE(p.as_object().at("ready").as_bool());
    }
    EXPECT_FALSE(t.room(pid(6)).at("waiting").as_bool());
    EXPECT_TRUE(r.at("lastVote").as_object().empty());
}

TEST(Game, MafiaWinsWhenAsManyAsTheRest) {
    Game g(4);
    auto& t = g.t;
    // The doctor dies while guarding the detective, which leaves one mafia, the detective and a
    // citizen.
    act(t, g.mafia[0], g.doctor);
    act(t, g.doctor, g.detective);
    act(t, g.detective, g.citizens[0]);
    EXPECT_EQ(t.phase(pid(1)), "day"); // one mafia, two others
    turn(t, pid(1), "vote");
    // Removing the citizen makes it one against one, and the game ends there without another
    // night.
    g.all_vote(g.citizens[0]);
    EXPECT_EQ(t.phase(pid(1)), "ended");
    EXPECT_EQ(t.room(pid(1)).at("winner").as_string(), "mafia");
    EXPECT_EQ(t.out.results.at(0).winner, "mafia");
}

// Leaving alive counts as a forfeit, even for a seat whose team goes on to win.
TEST(Game, LeavingMidGameDiesAndForfeits) {
    Game g(5);
    auto& t = g.t;
    t.send(g.citizens[0], "leave");
    EXPECT_FALSE(t.engine.has_seat(g.citizens[0]));
    EXPECT_EQ(t.phase(g.mafia[0]), "night");
    // The leaver disappears from the room's list at once, although the seat is kept for the result
    // checked below.
    EXPECT_EQ(t.room(g.mafia[0]).at("players").as_array().size(), 4u);
    // With the only mafia member gone the town has won, and the game ends in the middle of the
    // night.
    t.send(g.mafia[0], "leave");
    const auto watcher = g.doctor;
    EXPECT_EQ(t.phase(watcher), "ended");
    EXPECT_EQ(t.room(watcher).at("winner").as_string(), "town");
    ASSERT_EQ(t.out.results.size(), 1u);
    int forfeits = 0;
    for (const auto& s : t.out.results[0].seats)
        if (s.player == g.citizens[0] || s.player == g.mafia[0]) {
            EXPECT_FALSE(s.won);
            ++forfeits;
        }
    // Guards the loop above: had the leavers been dropped from the result, its checks would not
    // have run at all.
    EXPECT_EQ(forfeits, 2);
}

TEST(Game, TheDeadWhoLeaveKeepTheirTeamsResult) {
    Game g(5);
    auto& t = g.t;
    const auto dead = g.citizens[0];
    act(t, g.mafia[0], dead);
    t.wait(35'000);
    // By now the player has died in the game, so leaving is no forfeit and the town's win still
    // counts for them.
    t.send(dead, "leave");
    // The dead citizen may have been seat 1. In that case the host role has passed to seat 2,
    // which then has to open the vote.
    turn(t, t.engine.has_seat(pid(1)) ? pid(1) : pid(2), "vote");
    g.all_vote(g.mafia[0]);
    ASSERT_EQ(t.out.results.size(), 1u);
    const auto& seats = t.out.results[0].seats;
    const auto it =
        std::find_if(seats.begin(), seats.end(), [&](const SeatResult& s) { return s.player == dead; });
    ASSERT_NE(it, seats.end());
    EXPECT_TRUE(it->won);
    EXPECT_FALSE(it->survived);
}

// Removing a player cancels the ballots cast for them, so those voters can choose again.
TEST(Game, ALeaverIsStruckFromTheVotes) {
    Game g(6);
    auto& t = g.t;
    act(t, g.mafia[0], g.citizens[0]);
    // The doctor guards another citizen, so the kill goes through, and the detective stays alive
    // to be voted for.
    act(t, g.doctor, g.citizens[1]);
    act(t, g.detective, g.citizens[0]);
    EXPECT_EQ(t.phase(g.mafia[0]), "day");
    turn(t, pid(1), "vote");
    ASSERT_EQ(t.phase(g.mafia[0]), "vote");
    vote(t, g.mafia[0], g.detective);
    t.engine.remove(g.detective);
    // Null, not an empty string: the voter is back to not having voted and is not taken to
    // abstain.
    EXPECT_TRUE(t.room(g.mafia[0]).at("you").as_object().at("vote").is_null());
}

TEST(Game, TimingOutMidGameKillsTheSeat) {
    Game g(5);
    auto& t = g.t;
    const auto gone = g.citizens[0];
    t.engine.disconnected(gone);
    EXPECT_FALSE(entry(t.room(g.doctor), gone)->at("connected").as_bool());
    // 30 seconds away do not cost the seat, and they also fall within the 35 second night, so the
    // phase is unchanged on return.
    t.wait(30'000);
    t.engine.reconnected(gone);
    EXPECT_EQ(t.phase(gone), "night");
    t.engine.disconnected(gone);
    // Counted from the second disconnect, a full minute away removes the seat from the engine and
    // from the room's list.
    t.wait(60'000);
    EXPECT_FALSE(t.engine.has_seat(gone));
    EXPECT_EQ(entry(t.room(g.doctor), gone), nullptr);
}

TEST(Game, ALeavingNightRoleNoLongerHoldsUpTheNight) {
    Game g(6);
    auto& t = g.t;
    act(t, g.mafia[0], g.citizens[0]);
    act(t, g.doctor, g.citizens[1]);
    // The detective was the last role the night waited for. Leaving makes the remaining picks
    // complete, so the kill takes effect without the deadline.
    t.send(g.detective, "leave");
    EXPECT_EQ(t.phase(g.mafia[0]), "day");
    EXPECT_EQ(t.room(g.doctor).at("lastNight").as_object().at("killed").as_string(), g.citizens[0]);
}

TEST(Game, TheDeadAndTheWaitingAreRefused) {
    Game g(5);
    auto& t = g.t;
    const auto dead = g.citizens[0];
    act(t, g.mafia[0], dead);
    t.wait(35'000);
    t.send(pid(7), json::object{{"t", "join"}, {"code", t.engine.room_of(pid(1))}});
    ASSERT_EQ(t.phase(g.doctor), "day");
    // The order of turns starts with a living player, even if the dead one sits in the first seat.
    const PlayerId speaker(t.room(g.doctor).at("turn").as_object().at("speaker").as_string());
    EXPECT_NE(speaker, dead);
    t.send(dead, "skip");
    t.send(pid(7), "skip");
    // The two refusals differ: the dead player belongs to the game but may not act, while for the
    // waiting player no phase of it applies.
    EXPECT_EQ(t.errors(dead), std::vector<std::string>{"not_allowed"});
    EXPECT_EQ(t.errors(pid(7)), std::vector<std::string>{"wrong_phase"});
    turn(t, pid(1), "select", dead);
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>{"bad_target"});
    turn(t, pid(1), "vote");
    vote(t, dead, g.mafia[0]);
    vote(t, pid(7), g.mafia[0]);
    EXPECT_EQ(t.errors(dead), std::vector<std::string>{"not_allowed"});
    EXPECT_EQ(t.errors(pid(7)), std::vector<std::string>{"wrong_phase"});
    // The reverse case: a living voter cannot name a dead player, just as the host could not give
    // one the turn.
    vote(t, g.mafia[0], dead);
    EXPECT_EQ(t.errors(g.mafia[0]), std::vector<std::string>{"bad_target"});
    // Only the living count as voters, so neither the dead player nor the waiting one holds up the
    // end of the vote.
    EXPECT_EQ(t.room(pid(1)).at("voters").as_int64(), 4);
}

TEST(Game, OpenTalkHasNoTurnsToHandOut) {
    Table t;
    t.lobby(4);
    t.send(pid(1), json::object{{"t", "settings"}, {"openTalk", true}});
    t.send(pid(1), "start");
    t.wait(6'000);
    t.wait(35'000);
    ASSERT_EQ(t.phase(pid(1)), "day");
    // Seat 1 is the host, so these refusals come from open talk having no turns and not from
    // missing rights.
    for (auto action : {"next", "prev", "pass"})
        turn(t, pid(1), action);
    turn(t, pid(1), "select", pid(2));
    EXPECT_EQ(t.errors(pid(1)), std::vector<std::string>(4, "not_allowed"));
    // Opening the vote is still possible in open talk, but only for the host.
    turn(t, pid(2), "vote");
    EXPECT_EQ(t.errors(pid(2)), std::vector<std::string>{"not_host"});
    turn(t, pid(1), "vote");
    EXPECT_EQ(t.phase(pid(1)), "vote");
}

TEST(Game, TheHostHandsOverMidGame) {
    Game g(6);
    auto& t = g.t;
    t.send(pid(1), "leave");
    bool found = false;
    const auto players = t.room(pid(2)).at("players").as_array();
    // Looks the seat up by id, since its position in the list changes when seat 1 leaves.
    for (const auto& p : players)
        if (p.as_object().at("id").as_string() == pid(2)) found = p.as_object().at("host").as_bool();
    EXPECT_TRUE(found);
}

} // namespace
} // namespace gt::game::testing

namespace gt::game::testing {
namespace {

// Sets up one night and one vote so that the seats end with different figures, then checks them
// seat by seat.
TEST(Game, TheResultCarriesWhatEachSeatDidAndSuffered) {
    Game g(5);
    auto& t = g.t;
    ASSERT_EQ(g.mafia.size(), 1u);
    const RoomInfo info = t.engine.room_info(pid(2));
    EXPECT_EQ(info.code, t.engine.room_of(pid(1)));
    EXPECT_EQ(info.host, pid(1));
    EXPECT_FALSE(info.is_public);
    EXPECT_EQ(info.accounts.size(), 5u);
    // An id without a seat gets an info with an empty code, so callers can test the code to see
    // whether there is a room.
    EXPECT_TRUE(t.engine.room_info(pid(9)).code.empty());

    act(t, g.mafia[0], g.citizens.at(0));
    // The mafia member was not attacked, yet is still marked as protected. The mark follows the
    // doctor's choice, not a prevented kill.
    act(t, g.doctor, g.mafia[0]);
    act(t, g.detective, g.mafia[0]);
    // The three picks have already ended the night. These 35 seconds use up one 30 second turn and
    // part of the next, with four living speakers, so it is still day.
    t.wait(35'000);
    turn(t, pid(1), "vote");
    g.all_vote(g.mafia[0]);
    ASSERT_EQ(t.out.results.size(), 1u);
    const auto& result = t.out.results[0];
    EXPECT_EQ(result.players, 5);
    for (const auto& s : result.seats) {
        if (s.player == g.mafia[0]) {
            // Four are alive and the mafia member cannot vote against themself, which leaves
            // three.
            EXPECT_EQ(s.votes_against, 3); // everyone alive but the mafia
            EXPECT_EQ(s.kills, 1);
            EXPECT_TRUE(s.protected_by_doctor);
            EXPECT_FALSE(s.lost_teammate);
        } else {
            EXPECT_EQ(s.votes_against, 0) << s.player;
            EXPECT_EQ(s.kills, 0);
            // The loss counts for teammates other than the one who died, so the killed citizen is
            // the only town seat without it.
            EXPECT_EQ(s.lost_teammate, s.player != g.citizens.at(0)); // the citizen killed at night
            EXPECT_FALSE(s.last_of_team);
        }
        EXPECT_EQ(s.correct_checks, s.player == g.detective ? 1 : 0);
        // There is a single mafia member, so the detective's one check that hit them is also
        // enough for having found them all.
        EXPECT_EQ(s.all_mafia_found, s.player == g.detective);
    }
}

} // namespace
} // namespace gt::game::testing
