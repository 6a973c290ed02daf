#pragma once

// Runs a storage test once per database: SQLite in a temporary file, PostgreSQL in a fresh database of the
// process's private cluster (skipped with the reason when PostgreSQL is not installed).

#include "postgres_cluster.h"
#include "storage/open_storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace gt::testing {

enum class Backend { sqlite, postgres };

inline std::string backend_name(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::sqlite ? "sqlite" : "postgres";
}

class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::postgres) {
            cluster_ = PostgresCluster::shared();
            if (!cluster_) GTEST_SKIP() << postgres_skip_message();
            location_ = cluster_->create_database();
            return;
        }
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "gt_store_" + std::string(test->test_suite_name()) + "_" + test->name();
        for (char& c : name)
            if (c == '/') c = '_'; // parameterised tests are named Suite/Test/param
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        location_ = (dir_ / "server.db").string();
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Opens the test's store; the same one every time, so that reopening shows what was kept.
    std::unique_ptr<gt::storage::Storage> open_store() const {
        return gt::storage::open_storage(location_, 2);
    }

    // A second, empty store of the same kind.
    std::string other_location() {
        if (GetParam() == Backend::postgres) return cluster_->create_database();
        return (dir_ / "other.db").string();
    }

    // Accounts named by their ids, with a name of their own ("Name_a") and an empty progress record.
    static void add_accounts(gt::storage::Storage& storage, std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            gt::storage::Account account;
            account.id = id;
            account.salt = "s";
            account.secret_hash = "h";
            account.profile = {std::string("Name_") + id, "f", "TR", 1};
            storage.create_account(account, "{}");
        }
    }

    std::shared_ptr<PostgresCluster> cluster_;
    std::filesystem::path dir_;
    std::string location_;
};

} // namespace gt::testing
