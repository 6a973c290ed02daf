// Plays many seeded games of practice players only in the pure engine (no network, no timers: the clock
// jumps from one due moment to the next) and prints a table: the town's win rate by table size for the
// reasoned play and for the first, simple one; how often town bots' day votes hit a mafia member compared
// with a random vote among the living in the same spots; each play against the other; and the cost of a
// bot's move.
//
// Usage: gloamtide_bots_bench [--games N] [--threads T] [--seats 5,7,10,15] [--seed S] [--set name=value]...
// (--set changes one of the minds' weights, MindWeights in game/bot_mind.h, for a tuning run.)

#include "game/bot_table.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using gt::game::BotMove;
using gt::game::BotPlay;
using gt::game::BotTableSetup;
using gt::game::Role;
using gt::game::RoomState;
using gt::game::Seat;

// Town bots' votes: how many hit a mafia member, and how many a random vote among the other living players
// would have hit in the same spots. An abstention names nobody, so it is left out of the ratio (a random
// voter never abstains) and counted on its own; `ratio_missed` counts it as a miss instead.
struct VoteTally {
    // The two expected sums add up chances, not whole votes: two votes cast where one of four
    // others is mafia add 0.25 each, so a single hit among them gives 1 / 0.5, a ratio of 2.0.
    double hits = 0;
    double expected = 0;        // over the votes cast
    double expected_missed = 0; // ... and the abstentions
    long votes = 0;
    long abstained = 0;
    void add(const VoteTally& o) {
        hits += o.hits;
        expected += o.expected;
        expected_missed += o.expected_missed;
        votes += o.votes;
        abstained += o.abstained;
    }
    // Above 1.0 the bots beat a random voter. The sums are divided only here, so merged tallies
    // weigh each vote alike, and an empty tally gives 0 instead of dividing by zero.
    double ratio() const { return expected > 0 ? hits / expected : 0.0; }
    double ratio_missed() const { return expected_missed > 0 ? hits / expected_missed : 0.0; }
    // The leading 100.0 makes the whole expression floating point; 5 abstentions beside 15 votes
    // give 25.0.
    double abstained_share() const {
        return votes + abstained > 0 ? 100.0 * abstained / (votes + abstained) : 0.0;
    }
};

// Each worker thread owns one watch and hands it to every game it plays, so the tally grows across
// games without a lock and is merged once at the end.
class VoteWatch : public gt::game::BotWatch {
public:
    // `bot` has to refer to the element inside `room.seats`: the voter is left out of the count by
    // address, and a copy would be counted as one of its own possible targets.
    void moving(const RoomState& room, const Seat& bot, const BotMove& move) override {
        if (move.kind != BotMove::Kind::vote || bot.role == Role::mafia) return;
        int living = 0;
        int mafia = 0;
        for (const auto& s : room.seats) {
            if (!s.in_game() || &s == &bot) continue;
            ++living;
            mafia += s.role == Role::mafia ? 1 : 0;
        }
        // With nobody else in the game there is no random vote to compare with, and the division
        // below would be by zero.
        if (living == 0) return;
        const double chance = static_cast<double>(mafia) / living;
        // Added before the target is looked at, so abstentions enter this sum as well; `expected`
        // grows only once a vote is known to name somebody.
        tally.expected_missed += chance;
        // An empty target and an id that finds no seat both end up as a null pointer and count as
        // an abstention.
        const Seat* target = move.target.empty() ? nullptr : room.find(move.target);
        if (target == nullptr) {
            ++tally.abstained;
            return;
        }
        tally.hits += target->role == Role::mafia ? 1.0 : 0.0;
        tally.expected += chance;
        ++tally.votes;
    }
    VoteTally tally;
};

// Plain sums over games, so that workers' results can be added field by field; averages and rates
// are taken only when the table is printed.
struct Totals {
    long games = 0;
    long town_wins = 0;
    long unfinished = 0;
    long moves = 0;
    long lines = 0;
    double game_ms = 0;
    double rounds = 0;
    // Steady-clock seconds each worker spent in its loop, summed over the workers, which makes the
    // derived figures per thread and not per run.
    double cpu_s = 0;
    VoteTally votes;
    // A game without a winner stays in the divisor and so lowers the rate just as a lost one does.
    double town_rate() const { return games > 0 ? 100.0 * town_wins / games : 0.0; }
};

// Shares `games` games of one pairing among the threads and returns the merged sums. A game's seed
// depends on its number and not on the thread that draws it, and the same weights go into every
// setup whichever play a side uses.
Totals play_many(int seats, BotPlay town, BotPlay mafia, long games, int threads, std::uint64_t seed,
                 const gt::game::MindWeights& weights) {
    // Workers draw game numbers from this counter one at a time, so a thread with short games
    // simply takes more of them. Each worker stops at its first number that is not below `games`.
    std::atomic<long> next{0};
    std::mutex mutex;
    Totals all;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            Totals mine;
            VoteWatch watch;
            const auto start = std::chrono::steady_clock::now();
            for (long g = next++; g < games; g = next++) {
                BotTableSetup setup;
                setup.seats = seats;
                setup.town = town;
                setup.mafia = mafia;
                // The pairing is not part of the seed, so all four pairings of a table size start
                // from the same seeds. With seed 1, five seats and game 0 it is 1,000,003 + 39,595
                // = 1,039,598.
                setup.seed = seed * 1'000'003 + static_cast<std::uint64_t>(seats) * 7'919 +
                             static_cast<std::uint64_t>(g);
                setup.watch = &watch;
                setup.weights = weights;
                const auto r = gt::game::play_bot_table(setup);
                ++mine.games;
                mine.town_wins += r.winner == "town" ? 1 : 0;
                mine.unfinished += r.winner.empty() ? 1 : 0;
                mine.moves += r.moves;
                mine.lines += r.lines;
                mine.game_ms += static_cast<double>(r.game_ms);
                mine.rounds += r.rounds;
            }
            // Read before the lock is taken, so waiting for another worker to merge does not count
            // as playing time.
            mine.cpu_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            mine.votes = watch.tally;
            // Taken once per worker, after its last game; until then everything it writes is its
            // own.
            std::lock_guard lock(mutex);
            all.games += mine.games;
            all.town_wins += mine.town_wins;
            all.unfinished += mine.unfinished;
            all.moves += mine.moves;
            all.lines += mine.lines;
            all.game_ms += mine.game_ms;
            all.rounds += mine.rounds;
            all.cpu_s += mine.cpu_s;
            all.votes.add(mine.votes);
        });
    // The workers hold references to this function's locals, so all must have ended before `all`
    // is read and the frame goes away.
    for (auto& t : pool)
        t.join();
    return all;
}

// Empty items are skipped, so "5,,7" gives 5 and 7.
std::vector<int> parse_list(const char* text) {
    std::vector<int> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(std::atoi(item.c_str()));
    return out;
}

} // namespace

int main(int argc, char** argv) {
    long games = 10'000;
    // `hardware_concurrency` may return 0 when the count is unknown, and the outer `max` turns
    // that into one thread; a machine with 16 gets 4.
    int threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<int> seat_counts = {5, 7, 10, 15};
    std::uint64_t seed = 1;
    gt::game::MindWeights weights;
    // Arguments are taken in pairs, a name and its value, hence the step of two and the bound that
    // keeps `argv[i + 1]` inside the array.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--games") == 0)
            games = std::atol(argv[i + 1]);
        else if (std::strcmp(argv[i], "--threads") == 0)
            threads = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--seats") == 0)
            seat_counts = parse_list(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--set") == 0) {
            const std::string_view set = argv[i + 1];
            const auto eq = set.find('=');
            // The missing '=' is tested first because the rest needs a valid `eq`. For "a=0.5"
            // `eq` is 1, the name is "a" and the number is read from index 2 of the original,
            // null-terminated argument.
            if (eq == std::string_view::npos ||
                !gt::game::set_mind_weight(weights, set.substr(0, eq), std::atof(argv[i + 1] + eq + 1))) {
                std::fprintf(stderr, "unknown weight in %s\n", argv[i + 1]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::printf("%ld games per cell, %d threads, seed %llu\n\n", games, threads,
                static_cast<unsigned long long>(seed));
    std::printf(
        "| seats | town wins, reasoned | town wins, simple | town votes on mafia vs random, reasoned | "
        "simple | reasoned, abstentions as misses | town abstentions, reasoned | reasoned town vs simple "
        "mafia: town wins | simple town vs reasoned mafia: mafia wins | "
        "game length, reasoned | lines per game | µs per bot move | games/s per thread |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    // Becomes the exit status, so a script can tell a balanced run from an unbalanced one without
    // reading the table.
    bool within = true;
    VoteTally all_smart, all_plain;
    for (const int seats : seat_counts) {
        // The first play is the town's and the second the mafia's. The two even pairings feed the
        // win rate and vote columns, the two mixed ones only their own win rate columns.
        const Totals smart =
            play_many(seats, BotPlay::reasoned, BotPlay::reasoned, games, threads, seed, weights);
        const Totals plain =
            play_many(seats, BotPlay::simple, BotPlay::simple, games, threads, seed, weights);
        const Totals town_smart =
            play_many(seats, BotPlay::reasoned, BotPlay::simple, games, threads, seed, weights);
        const Totals mafia_smart =
            play_many(seats, BotPlay::simple, BotPlay::reasoned, games, threads, seed, weights);
        // The sums are pooled, not the ratios averaged, so table sizes with more votes weigh more
        // in the closing line.
        all_smart.add(smart.votes);
        all_plain.add(plain.votes);
        const double per_move_us = smart.moves > 0 ? 1e6 * smart.cpu_s / smart.moves : 0.0;
        const double games_per_s = smart.cpu_s > 0 ? smart.games / smart.cpu_s : 0.0;
        std::printf("| %d | %.1f %% | %.1f %% | %.2f | %.2f | %.2f | %.1f %% | %.1f %% | %.1f %% | %.1f min, "
                    "%.1f rounds | "
                    "%.1f | %.1f | %.0f |\n",
                    seats, smart.town_rate(), plain.town_rate(), smart.votes.ratio(), plain.votes.ratio(),
                    smart.votes.ratio_missed(), smart.votes.abstained_share(), town_smart.town_rate(),
                    100.0 - mafia_smart.town_rate(), smart.game_ms / smart.games / 60'000.0,
                    smart.rounds / smart.games, static_cast<double>(smart.lines) / smart.games, per_move_us,
                    games_per_s);
        if (smart.unfinished + plain.unfinished + town_smart.unfinished + mafia_smart.unfinished > 0)
            std::printf("  (%ld games did not finish)\n",
                        smart.unfinished + plain.unfinished + town_smart.unfinished + mafia_smart.unfinished);
        // Only the reasoned play against itself at 7 and 10 seats decides the exit status; exactly
        // 40.0 or 60.0 still passes.
        if ((seats == 7 || seats == 10) && (smart.town_rate() < 40.0 || smart.town_rate() > 60.0))
            within = false;
    }
    std::printf(
        "\nAll sizes together, town votes on mafia vs random: %.2f reasoned (%.2f with abstentions as "
        "misses), %.2f simple (%ld and %ld votes cast).\n",
        all_smart.ratio(), all_smart.ratio_missed(), all_plain.ratio(), all_smart.votes, all_plain.votes);
    std::printf(
        "The time per bot move is the whole game's time on one thread divided by the bots' moves, the\n"
        "engine's own work included.\n");
    // 1 means a win rate outside the band; bad options have already returned 2.
    return within ? 0 : 1;
}
