// What one new room record costs the lobby with 15 seats: the seats are updated in place, so a
// record that only flips a ready flag or a setting redraws little.
#include "rooms_rig.h"

#include "rooms/lobby_screen.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_LobbyUpdateRoom15Seats(benchmark::State& state) {
    RoomsRig rig;
    rig.say(RoomsRig::lobby(RoomsRig::seats(15), {{"max", 15}}));
    LobbyScreen lobby;
    lobby.setAttribute(Qt::WA_DontShowOnScreen);
    lobby.resize(960, 540);
    lobby.show();
    QCoreApplication::processEvents();
    // Two records that differ in a ready flag and the pace, taken in turn.
    QJsonArray players = RoomsRig::seats(15);
    QJsonObject other = players[3].toObject();
    other["ready"] = true;
    players[3] = other;
    const QJsonObject a = RoomsRig::lobby(RoomsRig::seats(15), {{"max", 15}});
    const QJsonObject b = RoomsRig::lobby(players, {{"max", 15}, {"pace", "short"}});
    bool flip = false;
    for (auto _ : state) {
        lobby.update_room(flip ? a : b);
        flip = !flip;
    }
    if (lobby.seats().size() != 15) state.SkipWithError("the lobby lost seats");
}
BENCHMARK(BM_LobbyUpdateRoom15Seats)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
