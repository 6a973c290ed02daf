#pragma once

// Starts a whole server on 127.0.0.1 with a free port and a fresh data directory, and stops it after.
// Built with GLOAMTIDE_TEST_POSTGRES, the server keeps its data in a fresh database of a private
// PostgreSQL cluster instead of SQLite (and the tests are skipped when PostgreSQL is not installed).

#include "app/server_app.h"
#include "core/log.h"
#include "test_client.h"

#ifdef GLOAMTIDE_TEST_POSTGRES
#include "postgres_cluster.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace gt::testing {

inline const std::string ACCOUNT_A = "0123abcd-4567-89ef-0123-456789abcdef";
inline const std::string ACCOUNT_B = "fedcba98-7654-3210-fedc-ba9876543210";
inline const std::string SECRET_A(64, 'a');
inline const std::string SECRET_B(64, 'b');

inline boost::json::object auth_message(const std::string& account, const std::string& secret,
                                        const std::string& name) {
    return {{"t", "auth"},  {"account", account},  {"secret", secret},
            {"name", name}, {"gender", "f"},       {"country", "DE"},
            {"avatar", 1},  {"show_online", true}, {"allow_join", true}};
}

class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        gt::core::set_log_enabled(false);
        data_ = std::filesystem::temp_directory_path() /
                ("gt_server_" + std::to_string(getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(data_);
#ifdef GLOAMTIDE_TEST_POSTGRES
        cluster_ = PostgresCluster::shared();
        if (!cluster_) GTEST_SKIP() << postgres_skip_message();
        database_ = cluster_->create_database();
#endif
        start_server();
    }
    void TearDown() override {
        stop_server();
        std::filesystem::remove_all(data_);
    }

    virtual void adjust(gt::config::Options&) {}

    gt::config::Options options() {
        gt::config::Options options;
        options.host = "127.0.0.1";
        options.port = 0;
        options.data = data_;
        options.database = database_;
        options.metrics_port = 0;
        options.threads = 2;
        options.game_threads = game_threads_from_environment();
        options.timescale = 0.01;
        // CTest runs the PostgreSQL suite once more with the server one of the processes on its database
        // (alone there): everything one process does must work the same.
        if (const char* url = std::getenv("GLOAMTIDE_TEST_PUBLIC_URL")) options.public_url = url;
        adjust(options);
        return options;
    }

    // CTest runs the suite once more with the rooms shared out between several game threads.
    static int game_threads_from_environment() {
        const char* given = std::getenv("GLOAMTIDE_TEST_GAME_THREADS");
        return given != nullptr && std::atoi(given) > 0 ? std::atoi(given) : 1;
    }

    void start_server() {
        gt::config::Options chosen = options();
        app_ = std::make_unique<gt::app::ServerApp>(chosen);
        // The variant with a public address must really run as one of several processes.
        EXPECT_EQ(app_->metrics().cluster.load(), !chosen.public_url.empty() && !chosen.database.empty());
        port_ = app_->start();
    }
    void stop_server() {
        if (!app_) return;
        app_->stop();
        app_->join();
        app_.reset();
    }

    // Connects and reads the welcome.
    std::unique_ptr<WsClient> connect(boost::json::object* welcome = nullptr) {
        auto client = std::make_unique<WsClient>(port_);
        auto first = client->next();
        EXPECT_TRUE(first);
        if (first) {
            EXPECT_EQ(first->at("t").as_string(), "welcome");
            if (welcome) *welcome = *first;
        }
        return client;
    }

    std::filesystem::path data_;
    std::string database_; // "" for SQLite in data_
#ifdef GLOAMTIDE_TEST_POSTGRES
    std::shared_ptr<PostgresCluster> cluster_;
#endif
    std::unique_ptr<gt::app::ServerApp> app_;
    std::uint16_t port_ = 0;
};

} // namespace gt::testing
