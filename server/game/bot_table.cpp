#include "bot_table.h"

#include <algorithm>

namespace gt::game {

namespace {

// Nobody listens at a table of bots; chat lines are only counted.
class CountingOutbox : public Outbox {
public:
    void send(const PlayerId&, std::string) override {}
    void send_all(const std::vector<PlayerId>&, const std::string&) override {}
    void set_voice_route(const PlayerId&, std::vector<PlayerId>) override {}
    void game_finished(const GameResult&) override {}
};

// Counts the moves and lines and passes them on to the caller's watch.
class CountingWatch : public BotWatch {
public:
    explicit CountingWatch(BotWatch* next)
        : next_(next) {}
    void moving(const RoomState& room, const Seat& bot, const BotMove& move) override {
        ++moves;
        if (move.kind == BotMove::Kind::say) ++lines;
        if (next_ != nullptr) next_->moving(room, bot, move);
    }
    int moves = 0;
    int lines = 0;

private:
    BotWatch* next_;
};

constexpr std::int64_t START_MS = 1'700'000'000'000;
constexpr int MOST_STEPS = 100'000; // far beyond any game; a stuck game ends the loop instead of hanging

} // namespace

BotTableResult play_bot_table(const BotTableSetup& setup) {
    CountingOutbox out;
    CountingWatch watch(setup.watch);
    std::mt19937_64 rng(setup.seed);
    std::uint64_t bots = 0;
    RoomContext context{
        out,
        rng,
        EngineOptions{true, 1.0, setup.seed},
        [&bots] { return PlayerId(1, BOT_ID_PREFIX) + std::to_string(10'000'000 + ++bots).substr(1); },
        {}};
    context.town_play = setup.town;
    context.mafia_play = setup.mafia;
    context.mind_weights = setup.weights;
    context.watch = &watch;
    Room room(context, "SIMU", false, false, setup.lang);
    std::int64_t now = START_MS;
    room.start_bot_game(setup.seats, setup.pace, setup.open_talk, now);
    for (int step = 0; step < MOST_STEPS && room.state().phase != Phase::ended; ++step) {
        const std::int64_t next = room.next_event();
        if (next == 0) break;
        now = std::max(now, next);
        room.tick(now);
    }
    BotTableResult result;
    result.winner = room.state().winner;
    result.rounds = room.state().round;
    result.game_ms = now - START_MS;
    result.moves = watch.moves;
    result.lines = watch.lines;
    return result;
}

} // namespace gt::game
