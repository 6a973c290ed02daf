#include "store_fixture.h"

#include "storage/open_storage.h"

#include <gtest/gtest.h>

using namespace gt::storage;
using gt::testing::Backend;

namespace {

class GameStorageTest : public gt::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped()) return;
        storage_ = open_store();
        add_accounts(*storage_, {"a", "b", "c"});
    }
    void TearDown() override {
        storage_.reset();
        StoreTest::TearDown();
    }

    // A game of the given accounts in seat order, then a practice player.
    static GameRecord game(std::vector<std::string> accounts, std::int64_t ended) {
        GameRecord g;
        g.code = "ABCD";
        g.started_ms = ended - 60'000;
        g.ended_ms = ended;
        g.winner = "town";
        g.rounds = 3;
        g.with_bots = true;
        g.story = R"({"nights":[],"days":[],"departures":[]})";
        accounts.push_back("");
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            GameSeatRecord seat;
            seat.seat = static_cast<int>(i);
            seat.account = accounts[i];
            seat.name = accounts[i].empty() ? "Iris" : "Name_" + accounts[i];
            seat.gender = "f";
            seat.country = "TR";
            seat.avatar = static_cast<int>(i);
            seat.bot = accounts[i].empty();
            seat.role = i == 0 ? "mafia" : "citizen";
            seat.survived = i != 0;
            seat.won = i != 0;
            g.seats.push_back(seat);
        }
        return g;
    }

    std::unique_ptr<Storage> storage_;
};
INSTANTIATE_TEST_SUITE_P(Backends, GameStorageTest, ::testing::Values(Backend::sqlite, Backend::postgres),
                         gt::testing::backend_name);

TEST_P(GameStorageTest, AGameIsReadBackWholeWithItsSeatsAndStory) {
    const std::int64_t id = storage_->add_game(game({"a", "b"}, 1'000'000));
    ASSERT_GT(id, 0);
    storage_.reset();
    storage_ = open_store(); // kept across a restart
    const auto read = storage_->game(id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->code, "ABCD");
    EXPECT_EQ(read->started_ms, 940'000);
    EXPECT_EQ(read->ended_ms, 1'000'000);
    EXPECT_EQ(read->winner, "town");
    EXPECT_EQ(read->rounds, 3);
    EXPECT_TRUE(read->with_bots);
    EXPECT_EQ(read->story, R"({"nights":[],"days":[],"departures":[]})");
    ASSERT_EQ(read->seats.size(), 3u);
    EXPECT_EQ(read->seats[0].account, "a");
    EXPECT_EQ(read->seats[0].role, "mafia");
    EXPECT_FALSE(read->seats[0].won);
    EXPECT_EQ(read->seats[1].name, "Name_b");
    EXPECT_EQ(read->seats[1].avatar, 1);
    EXPECT_TRUE(read->seats[2].bot);
    EXPECT_EQ(read->seats[2].account, "");
    EXPECT_EQ(read->seats[2].name, "Iris");
    EXPECT_FALSE(storage_->game(id + 100));
}

TEST_P(GameStorageTest, WhoWatchedAGameToTheEndFindsItInTheirHistoryToo) {
    GameRecord watched = game({"a"}, 2'000);
    watched.watchers = {"c", "gone"}; // an account deleted since is not kept
    const std::int64_t id = storage_->add_game(watched);
    EXPECT_EQ(storage_->game(id)->watchers, std::vector<std::string>{"c"});
    bool more = false;
    const auto page = storage_->games_of("c", 0, 10, more);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].watchers, std::vector<std::string>{"c"});
    storage_->delete_account("c");
    EXPECT_TRUE(storage_->game(id)->watchers.empty());
}

TEST_P(GameStorageTest, APlayersGamesComeNewestFirstInPages) {
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(storage_->add_game(game(i % 2 ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{"a", "c"}, 1'000 + i)));
    bool more = false;
    auto page = storage_->games_of("a", 0, 3, more);
    ASSERT_EQ(page.size(), 3u);
    EXPECT_TRUE(more);
    EXPECT_EQ(page[0].id, ids[4]);
    EXPECT_EQ(page[2].id, ids[2]);
    EXPECT_EQ(page[0].seats.size(), 3u);
    EXPECT_TRUE(page[0].story.empty()); // pages carry no stories
    page = storage_->games_of("a", page[2].id, 3, more);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_FALSE(more);
    EXPECT_EQ(page[1].id, ids[0]);
    page = storage_->games_of("b", 0, 10, more);
    ASSERT_EQ(page.size(), 2u); // only the games b sat in
    EXPECT_EQ(page[0].id, ids[3]);
    EXPECT_TRUE(storage_->games_of("nobody", 0, 10, more).empty());
}

TEST_P(GameStorageTest, ADeletedAccountLeavesItsSeatUnnamedAndTheOthersHistoryWhole) {
    const std::int64_t id = storage_->add_game(game({"a", "b"}, 5'000));
    storage_->delete_account("a");
    bool more = false;
    EXPECT_TRUE(storage_->games_of("a", 0, 10, more).empty());
    const auto page = storage_->games_of("b", 0, 10, more);
    ASSERT_EQ(page.size(), 1u);
    const auto& gone = page[0].seats[0];
    EXPECT_TRUE(gone.deleted);
    EXPECT_EQ(gone.account, "");
    EXPECT_EQ(gone.name, "");
    EXPECT_EQ(gone.role, "mafia"); // the game still reads right
    EXPECT_FALSE(page[0].seats[1].deleted);
    EXPECT_EQ(storage_->game(id)->seats.size(), 3u);

    // An account deleted while its game was under way: the game is stored with that seat unnamed.
    const std::int64_t later = storage_->add_game(game({"a", "c"}, 6'000));
    const auto seats = storage_->game(later)->seats;
    EXPECT_TRUE(seats[0].deleted);
    EXPECT_EQ(seats[0].name, "");
    EXPECT_EQ(seats[1].account, "c");
}

} // namespace
