/*
 * Checks the readers that turn JSON from the server into typed values: RoomState for the room
 * record, Msg for single fields and ServerClock for time. The RoomState functions hold no state
 * and take the record on every call, so the tests feed them small literals and compare the
 * results. The common rule is that a missing field or one of the wrong type gives a default
 * instead of an error. ServerClock is the exception with state: it must be synced first, and its
 * later answers use the stored offset.
 */
#include "net/message.h"
#include "net/room_state.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

using gt::RoomState;
using gt::ServerClock;

namespace {

// Malformed JSON gives an empty object without any failure, so a typo in a literal shows up as
// default values in the checks below.
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

TEST(RoomState, AnEmptyRecordReadsAsTheDefaults) {
    const QJsonObject r;
    EXPECT_EQ(RoomState::phase(r), "lobby");
    EXPECT_EQ(RoomState::phase(r, ""), "");
    EXPECT_EQ(RoomState::code(r), "");
    EXPECT_EQ(RoomState::round(r), 0);
    // The default is 1, not 0, and a sent 0 is raised to 1 as well, as the next test shows.
    EXPECT_EQ(RoomState::voters(r), 1);
    EXPECT_EQ(RoomState::max_seats(r), 15);
    EXPECT_EQ(RoomState::pace(r), "medium");
    EXPECT_EQ(RoomState::mafia_max(r), 4);
    EXPECT_FALSE(RoomState::open_talk(r));
    EXPECT_EQ(RoomState::alive_count(r), 0);
    EXPECT_TRUE(RoomState::players(r).isEmpty());
    // -1 marks that there has been no vote, which keeps it apart from a real round number, 0
    // included.
    EXPECT_EQ(RoomState::last_vote(r).round, -1);
    EXPECT_EQ(RoomState::my_vote_state(r), RoomState::VoteState::NotVoted);
    EXPECT_TRUE(RoomState::i_am_alive(r));
    EXPECT_EQ(RoomState::my_role(r), "");
    EXPECT_EQ(RoomState::turn_speaker(r), "");
}

// Fractions are cut toward zero: 3.9 gives 3 and -2.5 gives -2, not -3. Types are not converted,
// so the string "12" leaves max_seats at 15 and the number 1 does not count as true.
TEST(RoomState, NumbersAreTruncatedAndWrongTypesFallBack) {
    const QJsonObject r = parse(R"({"round": 3.9, "now": 1767000000123.7, "voters": 0, "max": "12",
                                   "deadline": -2.5, "isPublic": 1, "autoStartAt": 0.5, "pace": 7})");
    EXPECT_EQ(RoomState::round(r), 3);
    // This millisecond value is far beyond 32 bits, so the reader has to keep a 64-bit integer all
    // the way.
    EXPECT_EQ(RoomState::now(r), 1767000000123);
    EXPECT_EQ(RoomState::voters(r), 1);
    EXPECT_EQ(RoomState::max_seats(r), 15);
    EXPECT_EQ(RoomState::deadline(r), -2);
    EXPECT_FALSE(RoomState::is_public(r));
    // auto_start_at keeps its fraction. Truncated like the others, 0.5 would become 0 and look
    // like no start time.
    EXPECT_GT(RoomState::auto_start_at(r), 0.0);
    EXPECT_EQ(RoomState::pace(r), "medium");
}

TEST(RoomState, TheThreeVoteStatesAreDistinct) {
    // Null and a missing field are the same state. A string in this field means that the player
    // has acted, either by abstaining or by naming a target.
    EXPECT_EQ(RoomState::my_vote_state(parse(R"({"you": {"vote": null}})")), RoomState::VoteState::NotVoted);
    EXPECT_EQ(RoomState::my_vote_state(parse(R"({"you": {}})")), RoomState::VoteState::NotVoted);
    EXPECT_EQ(RoomState::my_vote_state(parse(R"({"you": {"vote": ""}})")), RoomState::VoteState::Abstained);
    const QJsonObject voted = parse(R"({"you": {"vote": "p2abcdef"}})");
    EXPECT_EQ(RoomState::my_vote_state(voted), RoomState::VoteState::Voted);
    EXPECT_EQ(RoomState::my_vote(voted), "p2abcdef");
}

// The list mixes good entries with a repeated id, an entry without an id and a bare number, since
// the record may hold anything the server sends.
TEST(RoomState, DerivedValuesFollowTheOwnEntry) {
    const QJsonObject r = parse(R"({"players": [
        {"id": "p1abcdef", "name": "Layla", "host": true, "ready": true},
        {"id": "p2abcdef", "name": "Omar", "alive": false},
        {"id": "p3abcdef", "name": "Sami", "alive": true},
        {"id": "p1abcdef", "name": "Duplicate"},
        {"name": "No id"},
        42]})");
    EXPECT_TRUE(RoomState::is_host(r, "p1abcdef"));
    EXPECT_TRUE(RoomState::is_ready(r, "p1abcdef"));
    EXPECT_FALSE(RoomState::is_host(r, "p2abcdef"));
    EXPECT_FALSE(RoomState::is_host(r, "nobody00"));
    EXPECT_FALSE(RoomState::is_ready(r, ""));
    // An entry without "alive" counts as living: the first, the third, the duplicate and the one
    // without an id make 4. The second is dead, and the bare 42 is not an entry.
    EXPECT_EQ(RoomState::alive_count(r), 4);
    // With a repeated id the first entry wins, so the later duplicate cannot rename the player.
    EXPECT_EQ(RoomState::name_of(r, "p1abcdef"), "Layla");
    EXPECT_EQ(RoomState::name_of(r, "zzzzzzzz"), "?");
    // "" names nobody (no one killed, no one voted out), even beside an entry without an id.
    EXPECT_EQ(RoomState::name_of(r, ""), "?");
    const QJsonObject entry = RoomState::entry_of(r, "p2abcdef");
    EXPECT_FALSE(RoomState::alive_of(entry));
    EXPECT_TRUE(RoomState::connected_of(entry));
    EXPECT_EQ(RoomState::role_of(entry), "");
}

TEST(RoomState, PrivateViewAndOutcomes) {
    const QJsonObject r = parse(R"({"you": {"role": "detective", "target": "p4abcdef", "skipped": true,
        "mafiaTargets": {"a": "p2abcdef", "b": "p3abcdef", "c": null},
        "checks": [{"round": 1, "target": "p2abcdef", "mafia": true}, {"round": 2.0}]},
        "lastNight": {"round": 2, "killed": "p5abcdef", "saved": false},
        "lastVote": {"round": 2, "out": "p6abcdef", "tally": {"p6abcdef": 3, "p7abcdef": 1.8}, "abstained": 2},
        "turn": {"speaker": "p3abcdef", "deadline": 99}})");
    EXPECT_EQ(RoomState::my_role(r), "detective");
    EXPECT_EQ(RoomState::my_target(r), "p4abcdef");
    EXPECT_TRUE(RoomState::i_skipped(r));
    // The null target is left out, so three map entries give two ids.
    EXPECT_EQ(RoomState::mafia_targets(r), (QStringList{"p2abcdef", "p3abcdef"}));
    const auto checks = RoomState::checks(r);
    // Stops the test here if the count is wrong, because the lines below index into the list. The
    // second check has only a round, yet it is kept, with defaults for its other fields.
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_TRUE(checks[0].mafia);
    EXPECT_EQ(checks[1].round, 2);
    EXPECT_EQ(checks[1].target, "");
    EXPECT_EQ(RoomState::last_night(r).killed, "p5abcdef");
    const auto vote = RoomState::last_vote(r);
    EXPECT_EQ(vote.round, 2);
    // Tally counts are truncated like other numbers, so 1.8 becomes 1.
    EXPECT_EQ(vote.tally.value("p7abcdef"), 1);
    EXPECT_EQ(vote.abstained, 2);
    EXPECT_EQ(RoomState::turn_speaker(r), "p3abcdef");
    EXPECT_EQ(RoomState::turn_deadline(r), 99);
}

// Round phases are a narrower set than game phases: "roles" belongs to the game but not to a
// round.
TEST(RoomState, Phases) {
    for (const char* p : {"night", "day", "vote", "result"})
        EXPECT_TRUE(RoomState::is_round_phase(p)) << p;
    for (const char* p : {"lobby", "roles", "ended", ""})
        EXPECT_FALSE(RoomState::is_round_phase(p)) << p;
    EXPECT_FALSE(RoomState::is_game_phase("lobby"));
    EXPECT_TRUE(RoomState::is_game_phase("roles"));
}

TEST(ServerClock, OffsetFromEachRecordAndTimeLeftNeverNegative) {
    ServerClock clock;
    // The offset is server time minus local time, 10000 - 9000 = 1000. At local 9500 the server is
    // at 10500, so a deadline of 15000 leaves 4500, and one of 10000, already 500 past, leaves 0.
    clock.sync_to(parse(R"({"now": 10000})"), 9000);
    EXPECT_EQ(clock.offset(), 1000);
    EXPECT_EQ(clock.server_now(9500), 10500);
    EXPECT_EQ(clock.time_left(15000, 9500), 4500);
    EXPECT_EQ(clock.time_left(10000, 9500), 0);
    // A new sync replaces the offset instead of blending with the old one: 5000 - 9000 = -4000.
    // Local 9000 is then server 5000, and 6000 leaves 1000.
    clock.sync(5000, 9000); // a server behind us
    EXPECT_EQ(clock.time_left(6000, 9000), 1000);
}

} // namespace

namespace {

TEST(Msg, IntegersAreTruncatedWithinRange) {
    const QJsonObject m = QJsonDocument::fromJson(R"({"a": 2.99, "b": -2.99, "c": 1e300, "d": -1e300,
        "e": 9007199254740993, "f": "3", "g": true, "h": null, "i": [1], "j": 0.0})")
                              .object();
    // Huge values are clamped to the ends of qint64, because converting an out-of-range double is
    // undefined in C++. Case "e" is 2^53 + 1, which a double cannot hold, so it passes only if the
    // number is read as an integer. The fallback -7 appears nowhere in the input, and "j" shows
    // that a real 0 is not taken for a missing value.
    const std::vector<std::pair<const char*, qint64>> cases{{"a", 2},
                                                            {"b", -2},
                                                            {"c", std::numeric_limits<qint64>::max()},
                                                            {"d", std::numeric_limits<qint64>::min()},
                                                            {"e", 9007199254740993LL},
                                                            {"f", -7},
                                                            {"g", -7},
                                                            {"h", -7},
                                                            {"i", -7},
                                                            {"j", 0},
                                                            {"absent", -7}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(Msg::integer(m, QString::fromLatin1(key), -7), expected) << key;
    // The other readers are as strict about types: a number is not text, a flag or a list, and an
    // array is not an object. A mismatch gives the fallback, false or an empty container.
    EXPECT_EQ(Msg::str(m, u"a", "d"), "d");
    EXPECT_TRUE(Msg::flag(m, u"g"));
    EXPECT_FALSE(Msg::flag(m, u"a"));
    EXPECT_TRUE(Msg::list(m, u"a").isEmpty());
    EXPECT_EQ(Msg::list(m, u"i").size(), 1);
    EXPECT_TRUE(Msg::object(m, u"i").isEmpty());
}

} // namespace
