// Two engines side by side over one SharedRooms, as two game threads run them.

#include "game/shared_rooms.h"
#include "table.h"

#include <gtest/gtest.h>

#include <set>

namespace gt::game::testing {
namespace {

// Adds the seat changes, in the order they come, to what the base outbox records. An empty code
// means the player has left their seat.
class SeatRecordingOutbox : public RecordingOutbox {
public:
    void seat_changed(const PlayerId& player, const std::string& code) override {
        seats.emplace_back(player, code);
    }
    std::vector<std::pair<PlayerId, std::string>> seats;
};

// The order of the members matters. The engines take references to the outboxes and the clock and
// a pointer into the shared rooms, so these are declared first: they are built before the engines
// and destroyed after them.
struct TwoEngines {
    ManualClock clock;
    SharedRooms rooms{2};
    SeatRecordingOutbox out[2];
    // The same seed on both: without the shared table they would deal the same room codes.
    Engine engine[2] = {Engine(out[0], clock, {false, 1.0, 7, 0, 2}, {}, &rooms.of(0)),
                        Engine(out[1], clock, {false, 1.0, 7, 1, 2}, {}, &rooms.of(1))};

    // Opens a room on engine n and reads its code from the newest message the host got. That
    // message must carry a code, and a host who heard nothing gives an empty string.
    std::string create(int n, const PlayerId& host, bool is_public) {
        engine[n].handle(host, {{"t", "create"}, {"isPublic", is_public}, {"name", "H"}});
        const auto& rooms_seen = out[n].inbox[host];
        return rooms_seen.empty() ? "" : std::string(rooms_seen.back().at("code").as_string());
    }
};

TEST(SharedRooms, CodesAreUniqueAcrossEnginesAndEachRoomIsFoundOnItsThread) {
    TwoEngines t;
    std::set<std::string> codes;
    std::string last;
    // Each round uses two new hosts, so no player opens a second room.
    for (int n = 0; n < 20; ++n) {
        const std::string a = t.create(0, pid(100 + n), false), b = t.create(1, pid(200 + n), false);
        codes.insert(a);
        codes.insert(b);
        last = b;
        auto found_a = t.rooms.find(a), found_b = t.rooms.find(b);
        // This must stop the test on failure, because the next lines read through both results.
        ASSERT_TRUE(found_a && found_b);
        EXPECT_EQ(found_a->thread, 0u);
        EXPECT_EQ(found_b->thread, 1u);
        EXPECT_EQ(found_b->entry.info.host, pid(200 + n));
        EXPECT_EQ(found_b->entry.refusal, "");
    }
    // Twenty rounds on two engines make 40 rooms. One code dealt twice would leave the set
    // smaller.
    EXPECT_EQ(codes.size(), 40u);
    // The last round has n = 19, so the last host on engine 1 is 200 + 19.
    EXPECT_EQ(t.out[1].seats.back(), std::make_pair(pid(219), last));
}

TEST(SharedRooms, NewRoomsTakeReservedCodesFirstAndEveryRoomIsHeard) {
    TwoEngines t;
    std::vector<std::pair<std::string, bool>> heard;
    // Registered before the first room opens, so that the list holds every opening and closing
    // from the start.
    t.rooms.on_rooms([&heard](const std::string& code, bool opened) { heard.emplace_back(code, opened); });
    t.rooms.add_reserved({"BCDF", "WXYZ"});
    const std::string first = t.create(0, pid(1), false), second = t.create(1, pid(2), false);
    // Compared as sets, since either reserved code may be handed out first.
    EXPECT_EQ((std::set<std::string>{first, second}), (std::set<std::string>{"BCDF", "WXYZ"}));
    EXPECT_EQ(t.rooms.reserved_count(), 0u);
    // With the reserve spent a code is made up, as without one.
    const std::string third = t.create(0, pid(3), false);
    EXPECT_EQ(third.size(), 4u);
    EXPECT_FALSE(third == first || third == second);
    // The host is alone in the first room, so leaving closes it. That is the last entry expected
    // below, with false.
    t.engine[0].handle(pid(1), {{"t", "leave"}});
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{
                         {first, true}, {second, true}, {third, true}, {first, false}}));
}

TEST(SharedRooms, SeatsAreReportedAndAGoneRoomIsForgotten) {
    TwoEngines t;
    const std::string code = t.create(1, pid(1), true);
    t.engine[1].handle(pid(2), {{"t", "join"}, {"code", code}, {"name", "G"}});
    t.engine[1].handle(pid(2), {{"t", "leave"}});
    // The guest has gone already, so the room ends with this second leave and its code must be
    // unknown afterwards.
    t.engine[1].handle(pid(1), {{"t", "leave"}});
    using Seat = std::pair<PlayerId, std::string>;
    EXPECT_EQ(t.out[1].seats,
              (std::vector<Seat>{{pid(1), code}, {pid(2), code}, {pid(2), ""}, {pid(1), ""}}));
    EXPECT_FALSE(t.rooms.contains(code));
    EXPECT_FALSE(t.rooms.find(code));
}

TEST(SharedRooms, QuickPlayAndTheRoomListSeeEveryEngine) {
    TwoEngines t;
    // There is no room to join yet, so quick play opens one, on engine 1.
    t.engine[1].handle(pid(1), {{"t", "quick"}, {"name", "Q"}, {"lang", "en"}});
    const std::string quick = std::string(t.out[1].inbox[pid(1)].back().at("code").as_string());
    const std::string open = t.create(0, pid(2), true);
    t.create(0, pid(3), false); // private: never listed

    // With true the language must match: English finds the room on thread 1 and German finds
    // nothing.
    EXPECT_EQ(t.rooms.quick_thread("en", true), 1u);
    EXPECT_EQ(t.rooms.quick_thread("de", true), std::nullopt);
    EXPECT_EQ(t.rooms.quick_thread("de", false), 1u); // no room in German: the fullest of any language

    // Asked of engine 0, the list must still include the quick room that lives on engine 1.
    t.engine[0].handle(pid(4), {{"t", "list"}});
    const auto listed = t.out[0].inbox[pid(4)].back().at("rooms").as_array();
    std::set<std::string> codes;
    for (const auto& entry : listed)
        codes.insert(std::string(entry.at("code").as_string()));
    EXPECT_EQ(codes, (std::set<std::string>{quick, open}));

    const auto entry = t.rooms.find(quick)->entry;
    EXPECT_TRUE(entry.info.is_public && entry.lobby && entry.quick && entry.open);
    EXPECT_EQ(entry.lang, "en");
}

TEST(SharedRooms, NewRoomsGoToTheThreadHoldingFewestAndTiesGoRound) {
    SharedRooms rooms(3);
    // All threads are empty here, so the argument alone settles the tie. It wraps round the three
    // threads: 5 gives 5 % 3 = 2.
    EXPECT_EQ(rooms.quietest_thread(0), 0u);
    EXPECT_EQ(rooms.quietest_thread(1), 1u);
    EXPECT_EQ(rooms.quietest_thread(5), 2u);
    ASSERT_TRUE(rooms.of(0).claim("ABCD"));
    ASSERT_TRUE(rooms.of(1).claim("BCDE"));
    EXPECT_FALSE(rooms.of(2).claim("ABCD")); // taken by another thread
    // The threads now hold 1, 1 and 0 codes, so the third is chosen although the count starts at
    // 0.
    EXPECT_EQ(rooms.quietest_thread(0), 2u);
    rooms.of(0).forget("ABCD");
    // After the forget they hold 0, 1 and 0. Threads 0 and 2 tie, and the start at 0 picks the
    // first.
    EXPECT_EQ(rooms.quietest_thread(0), 0u);
    EXPECT_TRUE(rooms.of(2).claim("ABCD"));
}

} // namespace
} // namespace gt::game::testing
