// Boards read the standing kept beside each progress record through partial indexes; this measures one
// `leaderboard` answer (100 rows and the player's place) per scope with 100,000 ranked accounts.

#include "storage/sqlite_storage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace gt::storage;

namespace {

constexpr int ACCOUNTS = 100'000;
constexpr int FRIENDS = 50;

// The number as eight hex digits in a UUID-shaped string, 255 giving "000000ff-…", so any
// account's id can be worked out again without keeping a list.
std::string id_of(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-000000000000", n);
    return text;
}

// Built once for the whole run: filling 100,000 accounts takes a while.
Storage& board_storage() {
    // A static local is initialised on the first call only, so every scope reads the same
    // database, and filling it happens before the timed loop.
    static std::unique_ptr<Storage> storage = [] {
        fs::path dir = fs::temp_directory_path() / "gt_leaderboard_bench";
        // Clears what an earlier run left behind, so the fill starts from an empty database.
        fs::remove_all(dir);
        fs::create_directories(dir);
        auto s = open_sqlite(dir / "server.db");
        // A fixed seed, so that runs of the same build measure the same data.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> rp(600, 2200), wins(0, 300), country(0, 49);
        const char* countries[50];
        static std::string names[50];
        for (int c = 0; c < 50; ++c) {
            // Fifty distinct codes: 0 gives "AA", 25 "ZA", 26 "AB" and 49 "XB".
            names[c] = std::string(1, static_cast<char>('A' + c % 26)) + static_cast<char>('A' + c / 26);
            countries[c] = names[c].c_str();
        }
        for (int n = 0; n < ACCOUNTS; ++n) {
            Account a;
            a.id = id_of(n);
            a.salt = "s";
            a.secret_hash = "h";
            a.profile = {"Player" + std::to_string(n % 5000), "f", countries[country(rng)], 1};
            s->create_account(a, "{}");
            Standing st;
            st.rp = rp(rng);
            st.wins = wins(rng);
            st.matches = st.wins * 2;
            // At least 1, so even an account without wins has a ranked game.
            st.ranked_games = 1 + st.wins;
            // Every third account has no games this season, so the season scope has fewer accounts
            // with games than the global one.
            st.season_games = n % 3 == 0 ? 0 : 5;
            s->save_progress(a.id, "{}", st);
        }
        // The furthest friend is number 49,850, inside the filled range, and all fifty are
        // different accounts.
        for (int f = 1; f <= FRIENDS; ++f)
            s->set_relation(id_of(0), id_of(f * 997), Relation::friends);
        return s;
    }();
    return *storage;
}

void BM_Board(benchmark::State& state) {
    Storage& storage = board_storage();
    auto scope = static_cast<BoardScope>(state.range(0));
    int n = 0;
    for (auto _ : state) {
        // Steps of 7,919 scatter the asking player over the board: 0, 7919, 15838 and so on. For
        // friends the remainder by 1 is always 0, the one account that was given friends.
        BoardPage page =
            storage.board(scope, id_of((n++ * 7919) % (scope == BoardScope::friends ? 1 : ACCOUNTS)), 100);
        benchmark::DoNotOptimize(page);
    }
}

} // namespace

BENCHMARK(BM_Board)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->ArgName("scope_global0_season1_country2_friends3")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
