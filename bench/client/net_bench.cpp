// Net's handling of room records: parse, bookkeeping and the message event, per record.
#include "net_rig.h"

#include <benchmark/benchmark.h>

namespace {

// Builds one encoded record as the input of both benchmarks. Only the number of seats varies, so
// the difference between 4 and 15 players is the cost of the seats; every third player is dead,
// starting with the first.
QByteArray room_record(int players) {
    QJsonArray seats;
    for (int i = 0; i < players; ++i) {
        seats.append(
            QJsonObject{{"id", QStringLiteral("p%1abcdef").arg(i % 10)},
                        {"name", QStringLiteral("Player %1").arg(i)},
                        {"account", QStringLiteral("%1aaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee").arg(i % 10)},
                        {"host", i == 0},
                        {"ready", true},
                        {"alive", i % 3 != 0},
                        {"connected", true},
                        {"muted", false},
                        {"role", QJsonValue::Null},
                        {"country", "JO"},
                        {"gender", i % 2 ? "f" : "m"},
                        {"avatar", i % 15 + 1},
                        {"frame", "ember_ring"},
                        {"level", 12 + i},
                        {"photo", "v3"},
                        {"title", "night_owl"}});
    }
    // The two times are milliseconds 30,000 apart, written as doubles because they do not fit in a
    // 32-bit int.
    const QJsonObject room{
        {"t", "room"},
        {"code", "QRST"},
        {"phase", "vote"},
        {"round", 3},
        {"now", 1767000000000.0},
        {"deadline", 1767000030000.0},
        {"players", seats},
        {"you", QJsonObject{{"role", "doctor"}, {"alive", true}, {"vote", QJsonValue::Null}}},
        {"turn", QJsonObject{{"speaker", ""}, {"deadline", 0}}},
        {"voted", 4},
        {"voters", 10},
        {"lastNight", QJsonObject{{"round", 3}, {"killed", "p4abcdef"}, {"saved", false}}},
        {"lastVote", QJsonObject{{"round", 2}, {"out", "p5abcdef"}, {"tally", QJsonObject{{"p5abcdef", 6}}}}},
        {"isPublic", true},
        {"max", 15},
        {"pace", "medium"}};
    return Msg::encode(room);
}

// One iteration stands for one frame: `burst` records are waiting and a single `poll` has to take
// them all. The record is encoded before the loop, so building it is not timed, while queueing it
// is.
void handle_room_records(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    const int burst = static_cast<int>(state.range(1));
    NetRig rig;
    Net& net = rig.make_connected();
    const QByteArray record = room_record(players);
    int seen = 0;
    // Only this counter listens, as a screen would; the rig's own recorders would grow without end.
    QObject::disconnect(&net, &Net::message, nullptr, nullptr);
    QObject::connect(&net, &Net::message, [&](const QJsonObject&) { ++seen; });
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i)
            rig.wire().incoming.push_back({false, record});
        net.poll();
        benchmark::DoNotOptimize(net.room());
    }
    // Rates are per record, not per frame: an iteration with a burst of 32 counts as 32 items,
    // which keeps the different bursts comparable.
    state.SetItemsProcessed(state.iterations() * burst);
    state.SetBytesProcessed(state.iterations() * burst * record.size());
    state.counters["record_bytes"] = static_cast<double>(record.size());
    // Exactly one event per record is expected. If `poll` left some queued or dropped them, the
    // time would look too good, so the run is marked as failed.
    if (seen != state.iterations() * burst) state.SkipWithError("records were lost");
}

// The JSON decoding alone, for comparison: what Net adds on top is bookkeeping and the event.
void parse_room_records(benchmark::State& state) {
    // Made by the same function as the other benchmark's input, so the two times can be set
    // against each other.
    const QByteArray record = room_record(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(record).object());
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// The same player counts as below, so each has its decoding-only counterpart.
BENCHMARK(parse_room_records)->Arg(4)->Arg(15);
// Arguments: players in the room, records arriving in one frame.
BENCHMARK(handle_room_records)->Args({4, 1})->Args({15, 1})->Args({15, 32});

BENCHMARK_MAIN();
