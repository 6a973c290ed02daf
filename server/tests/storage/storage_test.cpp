#include "storage/open_storage.h"
#include "storage/sqlite_storage.h"
#include "store_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using namespace gt::storage;
using gt::testing::Backend;

namespace {

Account account(std::string id, std::string name) {
    Account a;
    a.id = std::move(id);
    a.salt = std::string("salt\0bytes", 10);
    a.secret_hash = std::string("hash\0\xff", 6);
    a.profile = {std::move(name), "f", "tr", 3};
    a.created_ms = 1700000000000;
    return a;
}

// What holds on every database.
class AccountStorageTest : public gt::testing::StoreTest {};
INSTANTIATE_TEST_SUITE_P(Backends, AccountStorageTest, ::testing::Values(Backend::sqlite, Backend::postgres),
                         gt::testing::backend_name);

TEST_P(AccountStorageTest, NewDatabaseIsMigratedOnceAndKeepsItsData) {
    {
        auto storage = open_store();
        EXPECT_EQ(storage->schema_version(), latest_schema_version());
        storage->create_account(account("a", "Nour"), "{}");
    }
    auto reopened = open_store();
    EXPECT_EQ(reopened->schema_version(), latest_schema_version());
    EXPECT_TRUE(reopened->find_account("a").has_value()); // reopening kept the data
}

TEST_P(AccountStorageTest, RefusesADatabaseFromANewerServer) {
    { auto storage = open_store(); }
    {
        auto pool = connect_store(location_, 1);
        pool->lease()->set_schema_version(latest_schema_version() + 1);
    }
    EXPECT_THROW(open_store(), StorageError);
}

TEST_P(AccountStorageTest, AccountRoundTripsWithBinaryHashAndProgress) {
    auto storage = open_store();
    int tag = storage->create_account(account("a", "Nour"), R"({"level":1})");
    EXPECT_GE(tag, 1000);
    EXPECT_LE(tag, 9999);
    auto found = storage->find_account("a");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->salt, std::string("salt\0bytes", 10));
    EXPECT_EQ(found->secret_hash, std::string("hash\0\xff", 6));
    EXPECT_EQ(found->profile.name, "Nour");
    EXPECT_EQ(found->profile.country, "tr");
    EXPECT_EQ(found->profile.avatar, 3);
    EXPECT_EQ(found->tag, tag);
    EXPECT_EQ(found->created_ms, 1700000000000);
    EXPECT_TRUE(found->privacy.show_online);
    EXPECT_EQ(storage->load_progress("a"), R"({"level":1})");
    EXPECT_FALSE(storage->find_account("b"));
    EXPECT_EQ(storage->load_progress("b"), "");
}

TEST_P(AccountStorageTest, DuplicateIdIsRefusedAndChangesNothing) {
    auto storage = open_store();
    storage->create_account(account("a", "Nour"), "{}");
    EXPECT_THROW(storage->create_account(account("a", "Other"), "{}"), StorageError);
    EXPECT_EQ(storage->find_account("a")->profile.name, "Nour");
}

TEST_P(AccountStorageTest, TagsAreUniquePerName) {
    auto storage = open_store();
    std::set<int> tags;
    for (int i = 0; i < 200; ++i)
        tags.insert(storage->create_account(account("id" + std::to_string(i), "Sam"), "{}"));
    EXPECT_EQ(tags.size(), 200u);
}

TEST_P(AccountStorageTest, RenameKeepsTheTagUnlessTheNewNameHasIt) {
    auto storage = open_store();
    int first = storage->create_account(account("a", "Sam"), "{}");
    int renamed = storage->update_profile("a", {"Lina", "m", "de", 5});
    EXPECT_EQ(renamed, first);
    auto found = storage->find_account("a");
    EXPECT_EQ(found->profile.name, "Lina");
    EXPECT_EQ(found->profile.gender, "m");
    EXPECT_EQ(found->profile.avatar, 5);

    // Another "Sam" takes whatever tag; renaming it to "Lina" must not collide with a's tag.
    storage->create_account(account("b", "Sam"), "{}");
    Account c = account("c", "Lina");
    int c_tag = storage->create_account(c, "{}");
    int b_tag = storage->update_profile("b", {"Lina", "", "", 0});
    EXPECT_NE(b_tag, first);
    EXPECT_NE(b_tag, c_tag);
    EXPECT_THROW(storage->update_profile("missing", {"X", "", "", 0}), StorageError);
}

TEST_P(AccountStorageTest, PrivacyAndProgressUpdatesPersist) {
    {
        auto storage = open_store();
        storage->create_account(account("a", "Nour"), "{}");
        storage->set_privacy("a", {false, true});
        storage->save_progress("a", R"({"level":4})");
    }
    auto storage = open_store();
    auto found = storage->find_account("a");
    EXPECT_FALSE(found->privacy.show_online);
    EXPECT_TRUE(found->privacy.allow_join);
    EXPECT_EQ(storage->load_progress("a"), R"({"level":4})");
    EXPECT_THROW(storage->save_progress("missing", "{}"), StorageError);
}

TEST_P(AccountStorageTest, OutsideTextIsDataNotSql) {
    auto storage = open_store();
    std::string name = "x'); DROP TABLE accounts; --";
    storage->create_account(account("a'--", name), "{}");
    EXPECT_EQ(storage->find_account("a'--")->profile.name, name);
    EXPECT_EQ(storage->find_account("a'--")->id, "a'--");
}

TEST_P(AccountStorageTest, GoogleAccountBelongsToOneAccountAndIsFreedByDeletion) {
    auto storage = open_store();
    storage->create_account(account("a", "Nour"), "{}");
    storage->create_account(account("b", "Omar"), "{}");
    EXPECT_FALSE(storage->account_of_google("g-1"));
    storage->link_google("a", "g-1");
    EXPECT_EQ(storage->account_of_google("g-1"), "a");
    EXPECT_TRUE(storage->find_account("a")->google);
    EXPECT_FALSE(storage->find_account("b")->google);
    EXPECT_THROW(storage->link_google("b", "g-1"), StorageError);
    EXPECT_FALSE(storage->find_account("b")->google); // refused without a change
    EXPECT_THROW(storage->link_google("nobody", "g-2"), StorageError);
    EXPECT_FALSE(storage->account_of_google("g-2"));
    storage->link_google("a", "g-1"); // linking again is harmless
    storage->link_google("a", "g-3"); // another Google account replaces the first
    EXPECT_FALSE(storage->account_of_google("g-1"));
    storage->link_google("b", "g-1");
    EXPECT_EQ(storage->account_of_google("g-1"), "b");
    storage->delete_account("b");
    EXPECT_FALSE(storage->account_of_google("g-1"));
    storage->link_google("a", "g-1");
    EXPECT_EQ(storage->account_of_google("g-1"), "a");
}

TEST_P(AccountStorageTest, ReplacedSecretIsStoredAndTheOldOneGone) {
    auto storage = open_store();
    storage->create_account(account("a", "Nour"), "{}");
    storage->replace_secret("a", std::string("new\0salt", 8), std::string("new\0hash", 8));
    auto stored = storage->find_account("a");
    EXPECT_EQ(stored->salt, std::string("new\0salt", 8));
    EXPECT_EQ(stored->secret_hash, std::string("new\0hash", 8));
    EXPECT_THROW(storage->replace_secret("nobody", "s", "h"), StorageError);
}

class SqliteStorageTest : public gt::testing::StoreTest {};
INSTANTIATE_TEST_SUITE_P(Backends, SqliteStorageTest, ::testing::Values(Backend::sqlite),
                         gt::testing::backend_name);

TEST_P(SqliteStorageTest, RunsInWalMode) {
    auto storage = open_sqlite(location_);
    storage->create_account(account("a", "Nour"), "{}");
    EXPECT_TRUE(fs::exists(location_ + "-wal"));
}

} // namespace

namespace {

TEST(StoreLocation, PostgresUrisAreToldApartAndLoggedWithoutCredentials) {
    EXPECT_TRUE(is_postgres_location("postgresql://db/gt"));
    EXPECT_TRUE(is_postgres_location("postgres://db/gt"));
    EXPECT_FALSE(is_postgres_location("/var/lib/gloamtide/gloamtide.db"));
    EXPECT_EQ(describe_location("postgresql://gt:s3cret@db.internal:5433/gloamtide?sslmode=require"),
              "postgresql://db.internal:5433/gloamtide");
    EXPECT_EQ(describe_location("postgresql:///gt?host=/run/pg&password=s3cret"), "postgresql:///gt");
    EXPECT_EQ(describe_location("/srv/gt.db"), "/srv/gt.db");
}

} // namespace

namespace {

class PostgresStorageTest : public gt::testing::StoreTest {};
INSTANTIATE_TEST_SUITE_P(Backends, PostgresStorageTest, ::testing::Values(Backend::postgres),
                         gt::testing::backend_name);

// The database restarting or an operator ending the server's sessions costs the requests under way, not
// the server: the broken connection is replaced on the next lease.
TEST_P(PostgresStorageTest, ALostConnectionIsReplaced) {
    auto storage = open_store();
    storage->create_account(account("a", "Nour"), "{}");
    {
        auto admin = connect_store(location_, 1);
        Statement end(*admin->lease(), "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                       "WHERE datname = current_database() AND pid <> pg_backend_pid()");
        while (end.step()) {
        }
    }
    bool failed_once = false; // the request that meets the lost connection
    try {
        storage->find_account("a");
    } catch (const StorageError&) {
        failed_once = true;
    }
    EXPECT_TRUE(failed_once);
    auto found = storage->find_account("a");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->profile.name, "Nour");
}

} // namespace
