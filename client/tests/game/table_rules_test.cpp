/*
 * Checks the rules of the game table mostly as plain functions: small hand-built room records go
 * in, and pick modes, badges, hints, news lines, times and seat orders come out. The clock and the
 * turn bar take the current time as an argument, so nothing here waits. The per-room memory and
 * the chat history are shared objects that keep their state from one test to the next, which is
 * why each test of them uses room codes of its own.
 */
#include "game/result_overlay.h"
#include "game/seat_grid.h"
#include "game/table_clock.h"
#include "game/table_memory.h"
#include "game/table_rules.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace table_rules;

namespace {

const QString ME = "p1abcdef";

QJsonObject entry(const QString& id, bool alive = true, const QString& role = "") {
    QJsonObject e{{"id", id}, {"name", "n_" + id}, {"alive", alive}};
    // An empty role leaves the key out, which stands for a seat whose role the viewer is not
    // shown.
    if (!role.isEmpty()) e.insert("role", role);
    return e;
}

QJsonObject room(const QString& phase, const QJsonObject& you = {}, const QJsonArray& players = {}) {
    QJsonArray seats = players;
    // An empty list means the default table: the own seat as host, then p2 and p3. A record
    // without players therefore cannot be built with this helper.
    if (seats.isEmpty())
        seats = {QJsonObject{{"id", ME}, {"name", "me"}, {"host", true}}, entry("p2"), entry("p3")};
    return {{"t", "room"}, {"code", "ABCD"},   {"phase", phase},
            {"round", 1},  {"players", seats}, {"you", you}};
}

} // namespace

TEST(PickMode, FollowsPhaseRoleLifeAndHost) {
    struct Case {
        QString phase;
        QString role;
        bool alive;
        bool host;
        PickMode mode;
    };
    // Being host counts only by day and only while alive. Dead players get no mode even with a
    // night role, and an unknown phase falls back to None instead of acting on the role.
    const Case cases[] = {
        {"night", "mafia", true, false, PickMode::Act},     {"night", "doctor", true, false, PickMode::Act},
        {"night", "detective", true, false, PickMode::Act}, {"night", "citizen", true, false, PickMode::None},
        {"night", "mafia", false, false, PickMode::None},   {"vote", "citizen", true, false, PickMode::Vote},
        {"vote", "citizen", false, false, PickMode::None},  {"day", "citizen", true, true, PickMode::Turn},
        {"day", "citizen", true, false, PickMode::None},    {"day", "citizen", false, true, PickMode::None},
        {"result", "mafia", true, true, PickMode::None},    {"roles", "mafia", true, true, PickMode::None},
        {"bogus", "mafia", true, true, PickMode::None},
    };
    for (const Case& c : cases) {
        // The own seat carries only the host flag here; whether the player lives is given in the
        // record's you part.
        QJsonArray seats{QJsonObject{{"id", ME}, {"host", c.host}}, entry("p2")};
        const QJsonObject r = room(c.phase, {{"alive", c.alive}, {"role", c.role}}, seats);
        EXPECT_EQ(pick_mode(r, {ME, c.role}), c.mode) << c.phase.toStdString() << " " << c.role.toStdString();
    }
}

TEST(CanPick, TargetsByModeAndRole) {
    struct Case {
        PickMode mode;
        QString role;
        QJsonObject target;
        bool pickable;
    };
    const QJsonObject own{{"id", ME}};
    const QJsonObject own_shown_mafia{{"id", ME}, {"role", "mafia"}};
    // The night roles differ on the own seat: the doctor may choose it, the detective and the
    // mafia may not. A mafia player also cannot choose a seat shown as mafia, and dead seats are
    // refused in both modes tried here. Turn picks nobody through this function, even a living
    // seat.
    const Case cases[] = {
        {PickMode::Vote, "citizen", entry("p2"), true},
        {PickMode::Vote, "citizen", own, false},
        {PickMode::Vote, "citizen", entry("p2", false), false},
        {PickMode::Act, "mafia", entry("p2"), true},
        {PickMode::Act, "mafia", entry("p2", true, "mafia"), false},
        // The own entry without a role shown is still never a mafia target.
        {PickMode::Act, "mafia", own, false},
        {PickMode::Act, "mafia", own_shown_mafia, false},
        {PickMode::Act, "doctor", own, true},
        {PickMode::Act, "doctor", entry("p2", false), false},
        {PickMode::Act, "detective", own, false},
        {PickMode::Act, "detective", entry("p3"), true},
        {PickMode::Act, "citizen", entry("p3"), false},
        {PickMode::Turn, "citizen", entry("p3"), false},
        {PickMode::None, "mafia", entry("p3"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(can_pick(c.mode, c.target, {ME, c.role}), c.pickable)
            << int(c.mode) << " " << c.role.toStdString() << " "
            << c.target.value("id").toString().toStdString();
}

TEST(SeatBadge, FirstMatchWins) {
    // The badge looks at the values of mafiaTargets, not the keys: p2 is named by a teammate and
    // gets it, p3 is named by nobody.
    const QJsonObject night = room("night", {{"mafiaTargets", QJsonObject{{"a", "p2"}}}});
    EXPECT_EQ(seat_badge_key(night, entry("p2"), {ME, "mafia"}), "team_target");
    EXPECT_EQ(seat_badge_key(night, entry("p3"), {ME, "mafia"}), "");
    // An empty string is a cast vote for nobody. The seat is also disconnected, so this case shows
    // that abstaining is tested before being offline.
    const QJsonObject abstained = room("vote", {{"vote", ""}});
    EXPECT_EQ(seat_badge_key(abstained, QJsonObject{{"id", ME}, {"connected", false}}, {ME, ""}),
              "abstained");
    // A null vote means no choice yet and must not be taken for the empty string of an abstention.
    EXPECT_EQ(seat_badge_key(room("vote", {{"vote", QJsonValue()}}), QJsonObject{{"id", ME}}, {ME, ""}), "");
    EXPECT_EQ(seat_badge_key(room("day"), QJsonObject{{"id", "p3"}, {"connected", false}}, {ME, ""}),
              "offline");
}

TEST(HintLine, ByPhaseRoleAndChoice) {
    struct Case {
        QJsonObject room;
        QString role;
        QString key;
    };
    // A night target switches the hint to acted, but a vote for a player keeps the voting
    // instruction; only the empty vote changes it. Death overrides the role's hint at night and
    // the day hint, yet gives no hint once the game has ended.
    const Case cases[] = {
        {room("roles"), "mafia", "roles_hint"},
        {room("night"), "mafia", "do_kill"},
        {room("night"), "doctor", "do_heal"},
        {room("night"), "detective", "do_check"},
        {room("night", {{"target", "p2"}}), "doctor", "acted"},
        {room("night"), "citizen", "night_sleep"},
        {room("day"), "citizen", "day_hint"},
        {room("vote", {{"vote", ""}}), "citizen", "voted_skip"},
        {room("vote"), "citizen", "vote_instruction"},
        {room("vote", {{"vote", "p2"}}), "citizen", "vote_instruction"},
        {room("night", {{"alive", false}}), "mafia", "dead_hint"},
        {room("day", {{"alive", false}}), "citizen", "dead_hint"},
        {room("ended", {{"alive", false}}), "citizen", ""},
        {room("result"), "citizen", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hint_key(c.room, c.role), c.key) << c.key.toStdString();
}

TEST(NewsFeed, NightOutcomeAndChecksOfTheRound) {
    // The two checks belong to different rounds, so by day in round 2 only the one on p3 may
    // appear, while the night list below shows both.
    QJsonObject day2 =
        room("day", {{"checks", QJsonArray{QJsonObject{{"round", 1}, {"target", "p2"}, {"mafia", true}},
                                           QJsonObject{{"round", 2}, {"target", "p3"}, {"mafia", false}}}}});
    day2.insert("round", 2);
    day2.insert("lastNight", QJsonObject{{"round", 2}, {"killed", "p2"}, {"saved", false}});
    auto lines = news_lines(day2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].key, "night_killed");
    // The outcome holds just an id; the name is looked up in the players list, where p2 is called
    // n_p2.
    EXPECT_EQ(lines[0].name, "n_p2");
    EXPECT_EQ(lines[1].key, "check_clean");
    EXPECT_TRUE(lines[1].check);
    // Each line knows whom it names, for the languages that word a woman differently.
    QJsonArray players = day2["players"].toArray();
    // Index 1 is p2, because the default table starts with the own seat. toObject and toArray
    // return copies, so the change has to be written back at each level.
    QJsonObject woman = players[1].toObject();
    woman.insert("gender", "f");
    players[1] = woman;
    QJsonObject with_a_woman = day2;
    with_a_woman.insert("players", players);
    lines = news_lines(with_a_woman);
    EXPECT_EQ(lines[0].gender, "f");
    EXPECT_EQ(lines[1].gender, "");

    QJsonObject night2 = day2;
    night2.insert("phase", "night");
    lines = news_lines(night2);
    ASSERT_EQ(lines.size(), 2u); // no night outcome at night; every check of the game
    EXPECT_EQ(lines[0].key, "check_mafia");
    EXPECT_EQ(lines[1].key, "check_clean");

    QJsonObject saved = day2;
    saved.insert("lastNight", QJsonObject{{"round", 2}, {"killed", ""}, {"saved", true}});
    // Clearing you removes the checks, so the first line is the night's outcome and the list can
    // be empty further down.
    saved.insert("you", QJsonObject{});
    EXPECT_EQ(news_lines(saved).at(0).key, "night_saved");
    saved.insert("lastNight", QJsonObject{{"round", 2}});
    EXPECT_EQ(news_lines(saved).at(0).key, "night_quiet");
    // An outcome of round 1 is stale in round 2 and gives no line at all, not even the quiet one.
    saved.insert("lastNight", QJsonObject{{"round", 1}, {"killed", "p2"}});
    EXPECT_TRUE(news_lines(saved).empty());
    // An id missing from the players list still gives a line, with a question mark for the name.
    saved.insert("lastNight", QJsonObject{{"round", 2}, {"killed", "nobody_here"}});
    EXPECT_EQ(news_lines(saved).at(0).name, "?");
}

TEST(Timer, TextAndUrgency) {
    struct Case {
        QString phase;
        qint64 deadline;
        qint64 left;
        QString text;
        bool urgent;
    };
    // Seconds round up: 60'001 ms reads 01:01 and a single millisecond still reads 00:01, so 00:00
    // appears only when no time is left. A deadline of 0 means there is none: the day shows the
    // infinity sign, the other phases tried show dashes, and it is not urgent although 0 ms are
    // left.
    const Case cases[] = {
        {"night", 5, 61'000, "01:01", false},
        {"night", 5, 60'001, "01:01", false},
        {"night", 5, 10'000, "00:10", true},
        {"vote", 5, 1, "00:01", true},
        {"vote", 5, 0, "00:00", true},
        {"vote", 5, -5, "00:00", true},
        {"day", 0, 0, "∞", false},
        {"night", 0, 0, "--:--", false},
        {"ended", 0, 0, "--:--", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timer_text(c.phase, c.deadline, c.left), c.text) << c.left;
        EXPECT_EQ(timer_urgent(c.deadline, c.left), c.urgent) << c.left;
    }
}

TEST(Share, StaysOnTheTrack) {
    EXPECT_DOUBLE_EQ(share(3, 4), 0.75);
    EXPECT_DOUBLE_EQ(share(7, 4), 1.0); // more votes than voters
    EXPECT_DOUBLE_EQ(share(-1, 4), 0.0);
    // A total of zero gives an empty bar instead of a division by zero.
    EXPECT_DOUBLE_EQ(share(1, 0), 0.0);
}

TEST(Reactions, OnlyTheSevenIndexes) {
    struct Case {
        QJsonValue e;
        int index;
    };
    // JSON numbers are doubles, so fractions and values far beyond int must be turned away before
    // they become an index. The string "3" is refused too, whereas null or a missing key counts as
    // reaction 0.
    const Case cases[] = {
        {0, 0}, {6, 6}, {3, 3}, {7, -1}, {-1, -1}, {2.5, -1}, {"3", -1}, {QJsonValue(), 0}, {1e300, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(reaction_index({{"t", "react"}, {"e", c.e}}), c.index);
    EXPECT_EQ(reaction_index({{"t", "react"}}), 0);
}

TEST(ChatLimit, CountsCharactersNotUtf16Units) {
    // This emoji takes two UTF-16 units, so three of them plus "ab" are 5 characters although
    // size() would say 8.
    const QString emoji = QString::fromUtf8("😀");
    EXPECT_EQ(code_points(emoji.repeated(3) + "ab"), 5);
    const QString long_text = emoji.repeated(250);
    const QString cut = cut_to_code_points(long_text, CHAT_MAX);
    EXPECT_EQ(code_points(cut), CHAT_MAX);
    EXPECT_EQ(cut.size(), 2 * CHAT_MAX); // no half emoji left at the end
    EXPECT_EQ(cut_to_code_points(QString("x").repeated(250), CHAT_MAX).size(), CHAT_MAX);
    EXPECT_EQ(cut_to_code_points("short", CHAT_MAX), "short");
}

TEST(TableClock, WithoutNowNoCorrectionAndMonotonicTime) {
    TableClock clock;
    // A server time of 0 counts as missing, so the local wall clock is used. It was read at
    // monotonic 500, so at 1500 one second has passed and the result ends in 001'000.
    clock.sync(0, 1'700'000'000'000, 500);
    EXPECT_EQ(clock.offset(), 0);
    EXPECT_EQ(clock.server_now(1500), 1'700'000'001'000);
    // A deadline 5 s after the wall clock counts down with the monotonic clock.
    EXPECT_EQ(clock.time_left(1'700'000'005'000, 2500), 3000);
    // A negative server time is treated like a missing one.
    clock.sync(-20, 1'700'000'000'000, 0);
    EXPECT_EQ(clock.offset(), 0);

    // The server is 90 s ahead. At monotonic 4000 its time ends in 094'000, which leaves 6000 ms
    // to the deadline; at 40'000 the deadline is long past and the result stops at 0.
    clock.sync(1'700'000'090'000, 1'700'000'000'000, 0);
    EXPECT_EQ(clock.offset(), 90'000);
    EXPECT_EQ(clock.time_left(1'700'000'100'000, 4000), 6000);
    EXPECT_EQ(clock.time_left(1'700'000'100'000, 40'000), 0);
}

TEST(TurnBarTest, KeepsItsLengthWhileSpeakerAndDeadlineStay) {
    TurnBar bar;
    // The arguments are speaker, deadline and current time. The length is the time left at the
    // first update of a turn, and the share is what remains of that length.
    bar.update("p2", 30'000, 0);
    EXPECT_EQ(bar.total_ms(), 30'000);
    EXPECT_DOUBLE_EQ(bar.share(15'000), 0.5);
    // A record mid-turn (a mute, a ready) does not snap the bar back to full.
    bar.update("p2", 30'000, 15'000);
    EXPECT_EQ(bar.total_ms(), 30'000);
    EXPECT_DOUBLE_EQ(bar.share(15'000), 0.5);
    // A new speaker or a new deadline is a new turn.
    bar.update("p3", 30'000, 15'000);
    EXPECT_EQ(bar.total_ms(), 15'000);
    bar.update("p3", 60'000, 20'000);
    EXPECT_EQ(bar.total_ms(), 40'000);
    // The raw length would be 10'000 - 20'000, below zero. Keeping at least 1 gives share a
    // divisor it can use.
    bar.update("p3", 10'000, 20'000); // deadline already gone: at least 1 ms, nothing left
    EXPECT_EQ(bar.total_ms(), 1);
    EXPECT_DOUBLE_EQ(bar.share(20'000), 0.0);
}

TEST(TableMemoryTest, EachMomentOncePerRoom) {
    TableMemory& memory = TableMemory::shared();
    EXPECT_TRUE(memory.first_time("ROOM", TableMemory::Moment::Banner, "night/1/5"));
    EXPECT_FALSE(memory.first_time("ROOM", TableMemory::Moment::Banner, "night/1/5"));
    // The same key is new again for another kind of moment, so banners and results are remembered
    // apart.
    EXPECT_TRUE(memory.first_time("ROOM", TableMemory::Moment::Result, "night/1/5"));
    EXPECT_TRUE(memory.first_time("ROOM", TableMemory::Moment::Banner, "day/1/9"));
    EXPECT_TRUE(memory.first_time("OTHR", TableMemory::Moment::Banner, "day/1/9"));
    // This key was already seen in ROOM, but OTHR was asked about in between. Changing rooms drops
    // what was noted, so coming back counts as the first time.
    EXPECT_TRUE(memory.first_time("ROOM", TableMemory::Moment::Banner, "day/1/9"));
}

TEST(ChatHistoryTest, SixtyLinesPerRoom) {
    ChatHistory& history = ChatHistory::shared();
    history.enter("AAAA");
    for (int i = 0; i < 61; ++i)
        history.add({{"name", "x"}, {"text", QString::number(i)}});
    ASSERT_EQ(history.lines().size(), 60u);
    EXPECT_EQ(history.lines().front().value("text").toString(), "1");
    // Entering the room one is already in keeps the lines, so a rebuilt screen does not lose the
    // chat; entering another room clears them.
    history.enter("AAAA");
    EXPECT_EQ(history.lines().size(), 60u);
    history.enter("BBBB");
    EXPECT_TRUE(history.lines().empty());
}

// The result lists cells row by row from the left, each holding a seat index or -1 for an empty
// cell. Right to left, each row is reversed and the gaps of a short last row come first: 11 seats
// in 5 columns end with four gaps and then seat 10. Left to right needs no padding.
TEST(SeatOrder, RightToLeftRowsEndAtTheRightEdge) {
    EXPECT_EQ(SeatGrid::cell_order(11, true),
              (std::vector<int>{4, 3, 2, 1, 0, 9, 8, 7, 6, 5, -1, -1, -1, -1, 10}));
    EXPECT_EQ(SeatGrid::cell_order(7, true), (std::vector<int>{3, 2, 1, 0, -1, 6, 5, 4}));
    EXPECT_EQ(SeatGrid::cell_order(7, false), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Small tables sit in shorter rows.
    EXPECT_EQ(SeatGrid::cell_order(3, true), (std::vector<int>{1, 0, -1, 2}));
    EXPECT_EQ(SeatGrid::cell_order(4, true), (std::vector<int>{1, 0, 3, 2}));
    EXPECT_EQ(SeatGrid::cell_order(5, false), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(SeatGrid::cell_order(5, true), (std::vector<int>{2, 1, 0, -1, 4, 3}));
    EXPECT_EQ(SeatGrid::columns_for(6), 3);
    EXPECT_EQ(SeatGrid::columns_for(8), 4);
    EXPECT_EQ(SeatGrid::columns_for(9), 5);
    EXPECT_TRUE(SeatGrid::cell_order(0, true).empty());
}

TEST(ResultTally, MostVotesFirstAtMostFour) {
    // Sorted by votes this gives b 5, e 4, c 3, d 2; the limit of four cuts off a and f. The
    // object's own key order would put a first.
    const QJsonObject vote{
        {"out", "p2"}, {"tally", QJsonObject{{"a", 1}, {"b", 5}, {"c", 3}, {"d", 2}, {"e", 4}, {"f", 0}}}};
    const auto rows = ResultOverlay::tally_rows(vote, 4);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].first, "b");
    EXPECT_EQ(rows[1].first, "e");
    EXPECT_EQ(rows[3].first, "d");
    const QJsonArray players{entry("p2")};
    EXPECT_EQ(ResultOverlay::voted_out(vote, players).value("id").toString(), "p2");
    // Both an unknown id and an empty one, when nobody was voted out, give an empty object, so
    // callers can test with isEmpty.
    EXPECT_TRUE(ResultOverlay::voted_out({{"out", "zz"}}, players).isEmpty());
    EXPECT_TRUE(ResultOverlay::voted_out({{"out", ""}}, players).isEmpty());
}

TEST(TableMemoryTest, EachGameOfARoomHasItsOwnNumber) {
    TableMemory& memory = TableMemory::shared();
    auto record = [](const char* phase, int round) {
        return QJsonObject{{"phase", phase}, {"round", round}};
    };
    const int first = memory.observe("GAME", record("roles", 0));
    EXPECT_EQ(memory.observe("GAME", record("roles", 0)), first); // a rebuilt screen, the same deal
    EXPECT_EQ(memory.observe("GAME", record("night", 1)), first);
    EXPECT_EQ(memory.observe("GAME", record("ended", 3)), first);
    EXPECT_EQ(memory.observe("GAME", record("ended", 3)), first);
    // Going from ended back to roles starts a new game, while the repeated ended records above did
    // not.
    const int second = memory.observe("GAME", record("roles", 0));
    EXPECT_GT(second, first);
    // Back at a table whose game was left in round 4 and has begun again meanwhile.
    EXPECT_EQ(memory.observe("GAME", record("day", 4)), second);
    // The round fell from 4 to 1, which is enough to tell a new game even though neither its ended
    // nor its roles record was seen.
    EXPECT_GT(memory.observe("GAME", record("night", 1)), second);
    // Phase and round are equal in both games, so the key must include the game number, or the
    // second deal would look already shown.
    EXPECT_NE(TableMemory::passage_key(record("roles", 0), first), TableMemory::passage_key(record("roles", 0), second));
}

TEST(ChatHistoryTest, ANewGameInTheRoomDropsTheLastGamesLines) {
    ChatHistory& history = ChatHistory::shared();
    // The second argument is the game's number within the room; a change of it clears the lines
    // just as a change of room does.
    history.enter("CCCC", 1);
    history.add({{"name", "x"}, {"text", "one"}});
    EXPECT_FALSE(history.after_a_game());
    history.enter("CCCC", 1);
    EXPECT_EQ(history.lines().size(), 1u);
    history.enter("CCCC", 2);
    EXPECT_TRUE(history.lines().empty());
    EXPECT_TRUE(history.after_a_game());
    // The number rises here as well, but the room is another one, so this does not count as
    // following a game.
    history.enter("DDDD", 3);
    EXPECT_FALSE(history.after_a_game());
}

TEST(OwnMove, TheSeatsRingFollowsThePickTheTeamAndTheSpeaker) {
    const QJsonArray players{entry("me"), entry("p2"), entry("p3"), entry("p4")};
    // Seat p2 is both the own target and a teammate's, and the own pick wins. Seat p3 is named
    // only by a teammate and gets the team ring.
    QJsonObject night = room("night", {{"target", "p2"}, {"mafiaTargets", QJsonObject{{"x", "p3"}, {"y", "p2"}}}}, players);
    EXPECT_EQ(seat_ring(night, entry("p2")), SeatRing::Pick);
    EXPECT_EQ(seat_ring(night, entry("p3")), SeatRing::Team);
    EXPECT_EQ(seat_ring(night, entry("p4")), SeatRing::None);
    QJsonObject vote = room("vote", {{"vote", "p4"}}, players);
    EXPECT_EQ(seat_ring(vote, entry("p4")), SeatRing::Pick);
    // The empty vote of an abstention must not match any seat's id, so no ring is drawn.
    EXPECT_EQ(seat_ring(room("vote", {{"vote", ""}}, players), entry("p4")), SeatRing::None);
    QJsonObject day = room("day", {}, players);
    day.insert("turn", QJsonObject{{"speaker", "p3"}});
    EXPECT_EQ(seat_ring(day, entry("p3")), SeatRing::Speaker);
}

TEST(OwnMove, ExperienceGainedAcrossALevel) {
    struct Case {
        QJsonObject before, after;
        qint64 gained;
    };
    // Within a level the gain is the difference, 100 - 40 = 60. Across a level it is the rest of
    // the old one plus the start of the new, (300 - 280) + 30 = 50. An empty later profile or a
    // lower level gives 0, never a negative gain.
    const Case cases[] = {
        {{{"level", 3}, {"xp_in", 40}, {"xp_need", 300}}, {{"level", 3}, {"xp_in", 100}}, 60},
        {{{"level", 3}, {"xp_in", 280}, {"xp_need", 300}}, {{"level", 4}, {"xp_in", 30}}, 50},
        {{{"level", 3}, {"xp_in", 40}}, {}, 0},
        {{{"level", 4}, {"xp_in", 40}}, {{"level", 3}, {"xp_in", 90}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xp_gained(c.before, c.after), c.gained);
}
