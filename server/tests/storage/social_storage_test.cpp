#include "store_fixture.h"

#include "storage/open_storage.h"
#include "storage/schema.h"
#include "storage/sql.h"

#include <gtest/gtest.h>

using namespace gt::storage;
using gt::testing::Backend;

namespace {

class SocialStorageTest : public gt::testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped()) return;
        open();
        add_accounts(*storage_, {"a", "b", "c"});
    }
    void TearDown() override {
        storage_.reset();
        StoreTest::TearDown();
    }
    void open() {
        storage_.reset();
        storage_ = open_store();
    }
    // The rows of the reports table, by reporter and message, as the database holds them.
    std::vector<std::string> report_rows() const {
        auto pool = connect_store(location_, 1);
        auto db = pool->lease();
        Statement select(*db, "SELECT reporter_id, message_id FROM reports ORDER BY id");
        std::vector<std::string> rows;
        while (select.step())
            rows.push_back(select.text(0) + " " + std::to_string(select.integer(1)));
        return rows;
    }

    std::unique_ptr<Storage> storage_;
};
INSTANTIATE_TEST_SUITE_P(Backends, SocialStorageTest, ::testing::Values(Backend::sqlite, Backend::postgres),
                         gt::testing::backend_name);

TEST_P(SocialStorageTest, RelationsAreWrittenOnBothSidesAndSurviveARestart) {
    storage_->set_relation("a", "b", Relation::outgoing);
    EXPECT_EQ(storage_->relation("a", "b"), Relation::outgoing);
    EXPECT_EQ(storage_->relation("b", "a"), Relation::incoming);
    storage_->set_relation("b", "a", Relation::friends);
    open();
    EXPECT_EQ(storage_->relation("a", "b"), Relation::friends);
    EXPECT_EQ(storage_->friend_ids("b"), std::vector<std::string>{"a"});
    auto rows = storage_->friend_rows("a");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].card.profile.name, "Name_b");
    EXPECT_THROW(storage_->set_relation("a", "missing", Relation::outgoing), StorageError);
}

TEST_P(SocialStorageTest, BlockEndsTheRelationAndHidesFromSearchBothWays) {
    storage_->set_relation("a", "b", Relation::friends);
    storage_->block("a", "b", 5);
    EXPECT_EQ(storage_->relation("b", "a"), Relation::none);
    EXPECT_TRUE(storage_->blocks("a", "b"));
    EXPECT_FALSE(storage_->blocks("b", "a"));
    EXPECT_EQ(storage_->blocked_by("a").at(0).id, "b");
    EXPECT_EQ(storage_->search("b", "name_", 0, 20).size(), 1u); // only c
    storage_->unblock("a", "b");
    EXPECT_EQ(storage_->search("b", "NAME_", 0, 20).size(), 2u);
}

TEST_P(SocialStorageTest, UnreadCountsWhatTheFriendSentAndReadingClearsIt) {
    storage_->set_relation("a", "b", Relation::friends);
    for (int i = 0; i < 3; ++i)
        storage_->add_message({0, "b", "a", "hi", false, 1, false, false}, "");
    storage_->add_message({0, "a", "b", "yo", false, 1, false, false}, "");
    EXPECT_EQ(storage_->friend_rows("a").at(0).unread, 3);
    EXPECT_EQ(storage_->mark_read("a", "b"), 3);
    EXPECT_EQ(storage_->friend_rows("a").at(0).unread, 0);
    EXPECT_EQ(storage_->friend_rows("b").at(0).unread, 1);
}

TEST_P(SocialStorageTest, PictureBytesSinceCountTheSendersKeptPicturesFromThatTimeOn) {
    const std::string binary("\x89PNG\0\xff", 7);
    storage_->add_message({0, "a", "b", "", true, 999, false, false},
                          std::string(100, 'x')); // the day before
    storage_->add_message({0, "a", "b", "", true, 1000, false, false}, binary);
    storage_->add_message({0, "a", "c", "", true, 5000, false, false}, std::string(3000, 'y'));
    auto hidden = storage_->add_message({0, "a", "c", "", true, 6000, false, false}, std::string(50, 'z'));
    storage_->add_message({0, "a", "b", "a long line of text", false, 7000, false, false}, "");
    storage_->add_message({0, "b", "a", "", true, 8000, false, false}, std::string(400, 'w'));
    storage_->hide_message(hidden.id); // a reported picture is kept no more
    open();
    struct Case {
        const char* sender;
        std::int64_t since_ms;
        std::int64_t bytes;
    };
    for (const Case& c : {Case{"a", 1000, 3007}, Case{"a", 0, 3107}, Case{"a", 5001, 0}, Case{"b", 1000, 400},
                          Case{"c", 0, 0}, Case{"missing", 0, 0}})
        EXPECT_EQ(storage_->picture_bytes_since(c.sender, c.since_ms), c.bytes)
            << c.sender << " " << c.since_ms;
}

TEST_P(SocialStorageTest, AMessageIsReportedOncePerReporter) {
    auto message = storage_->add_message({0, "a", "b", "hi", false, 1, false, false}, "");
    const std::string id = std::to_string(message.id);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(storage_->add_report("b", "a", "message", message.id, 10 + i), i == 0) << i;
    EXPECT_TRUE(storage_->add_report("c", "a", "message", message.id, 100));
    // Reports of a player are each their own (how often one may report is limited before storage).
    EXPECT_TRUE(storage_->add_report("b", "a", "spam", 0, 200));
    EXPECT_TRUE(storage_->add_report("b", "a", "spam", 0, 300));
    EXPECT_EQ(report_rows(), (std::vector<std::string>{"b " + id, "c " + id, "b 0", "b 0"}));
    EXPECT_THROW(storage_->add_report("missing", "a", "message", message.id, 400), StorageError);
}

TEST_P(SocialStorageTest, AnOlderDatabaseKeepsTheFirstOfEachReportersReportsOfAMessage) {
    auto message = storage_->add_message({0, "a", "b", "hi", false, 1, false, false}, "");
    const std::string id = std::to_string(message.id);
    storage_.reset();
    {
        // As version 6 left it: repeats of one report stored side by side.
        auto pool = connect_store(location_, 1);
        auto db = pool->lease();
        db->exec("DROP INDEX reports_once_per_message");
        db->exec("DROP TABLE sessions"); // later versions' tables
        db->exec("DROP TABLE rooms");
        db->exec("DROP TABLE processes");
        db->exec("DROP TABLE game_watchers");
        db->exec("DROP TABLE game_seats");
        db->exec("DROP TABLE games");
        for (const char* by : {"b", "b", "c", "b"}) {
            Statement insert(*db, "INSERT INTO reports (reporter_id, reported_id, reason, message_id, "
                                  "created_ms) VALUES (?1, 'a', 'message', ?2, 5)");
            insert.bind(1, by).bind(2, message.id).run();
        }
        Statement player(*db,
                         "INSERT INTO reports (reporter_id, reported_id, reason, message_id, created_ms) "
                         "VALUES ('b', 'a', 'spam', 0, 6)");
        player.run();
        db->set_schema_version(6);
    }
    open();
    EXPECT_EQ(storage_->schema_version(), latest_schema_version());
    EXPECT_EQ(report_rows(), (std::vector<std::string>{"b " + id, "c " + id, "b 0"}));
    EXPECT_FALSE(storage_->add_report("b", "a", "message", message.id, 7));
}

TEST_P(SocialStorageTest, SearchFoldsCaseBeyondAscii) {
    storage_->update_profile("a", {"Özlem", "f", "TR", 1});
    storage_->update_profile("b", {"Сергей", "m", "RU", 1});
    for (const char* q : {"öz", "ÖZL", "özlem"})
        EXPECT_EQ(storage_->search("c", q, 0, 20).size(), 1u) << q;
    EXPECT_EQ(storage_->search("c", "СЕР", 0, 20).at(0).id, "b");
    int tag = storage_->find_account("b")->tag;
    EXPECT_EQ(storage_->search("c", "сергей", tag, 20).size(), 1u);
    EXPECT_TRUE(storage_->search("c", "сергей", tag + 1, 20).empty());
}

TEST_P(SocialStorageTest, BoardsOrderByRatingThenWinsAndCountPlaces) {
    auto standing = [](int rp, int wins) {
        Standing s;
        s.rp = rp;
        s.wins = wins;
        s.ranked_games = 1;
        s.season_games = 1;
        return s;
    };
    storage_->save_progress("a", "{}", standing(1100, 3));
    storage_->save_progress("b", "{}", standing(1200, 1));
    storage_->save_progress("c", "{}", standing(1100, 5));
    BoardPage global = storage_->board(BoardScope::global, "a", 100);
    ASSERT_EQ(global.rows.size(), 3u);
    EXPECT_EQ(global.rows[0].id, "b");
    EXPECT_EQ(global.rows[1].id, "c"); // same rating, more wins
    EXPECT_EQ(global.place, 3);
    EXPECT_EQ(storage_->board(BoardScope::global, "c", 1).rows.size(), 1u);
    EXPECT_EQ(storage_->board(BoardScope::global, "c", 1).place, 2);

    storage_->update_profile("b", {"Name_b", "f", "DE", 1}); // b moves away
    BoardPage country = storage_->board(BoardScope::country, "a", 100);
    ASSERT_EQ(country.rows.size(), 2u);
    EXPECT_EQ(country.place, 2);
    storage_->set_relation("a", "b", Relation::friends);
    BoardPage friends = storage_->board(BoardScope::friends, "a", 100);
    ASSERT_EQ(friends.rows.size(), 2u);
    EXPECT_EQ(friends.rows[0].id, "b");
    EXPECT_EQ(friends.place, 2);

    Standing unranked;
    storage_->save_progress("c", "{}", unranked);
    EXPECT_EQ(storage_->board(BoardScope::season, "c", 100).place, 0);
    EXPECT_EQ(storage_->board(BoardScope::season, "a", 100).rows.size(), 2u);
}

} // namespace
