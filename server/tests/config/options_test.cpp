#include "config/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace gt::config;

namespace {

Env env_of(std::map<std::string, std::string> vars) {
    return [vars](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional(it->second);
    };
}

Parsed run(std::vector<std::string> args) {
    return parse(args, env_of({{"HOME", "/home/p"}}));
}

TEST(Options, Defaults) {
    Parsed p = run({});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.host, "127.0.0.1");
    EXPECT_EQ(p.options.port, 7700);
    EXPECT_TRUE(p.options.bots);
    EXPECT_EQ(p.options.timescale, 1.0);
    EXPECT_GE(p.options.threads, 2);
    EXPECT_EQ(p.options.data, "/home/p/.local/share/gloamtide/server");
    EXPECT_EQ(default_data_dir(env_of({{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}})), "/x/gloamtide/server");
    EXPECT_EQ(default_data_dir(env_of({})), "gloamtide-server-data");
}

TEST(Options, CommandLineForms) {
    Parsed p =
        run({"--listen", "0.0.0.0:0", "--data=/srv/g", "--no-bots", "--timescale", "0.01", "--threads=3"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.host, "0.0.0.0");
    EXPECT_EQ(p.options.port, 0);
    EXPECT_EQ(p.options.data, "/srv/g");
    EXPECT_FALSE(p.options.bots);
    EXPECT_DOUBLE_EQ(p.options.timescale, 0.01);
    EXPECT_EQ(p.options.threads, 3);
    Parsed v6 = run({"--listen", "[::1]:7701"});
    EXPECT_EQ(v6.options.host, "::1");
    EXPECT_EQ(v6.options.port, 7701);
    EXPECT_TRUE(run({"--help"}).options.help);
    EXPECT_TRUE(run({"--version"}).options.version);
}

TEST(Options, BadValuesAreReported) {
    const std::vector<std::vector<std::string>> bad = {
        {"--listen", "7700"},
        {"--listen", "host:99999"},
        {"--listen", ":80"},
        {"--timescale", "0"},
        {"--timescale", "fast"},
        {"--timescale", "nan"},
        {"--threads", "0"},
        {"--threads", "2x"},
        {"--frobnicate"},
        {"--listen"},
        {"stray"},
        {"--config", "/nonexistent/gt.conf"},
    };
    for (const auto& args : bad)
        EXPECT_NE(run(args).error, "") << args[0];
}

TEST(Options, ConfigFileFillsTheRestAndTheCommandLineWins) {
    std::string path = ::testing::TempDir() + "gt_options_test.conf";
    {
        std::ofstream out(path);
        out << "# server settings\nlisten = 127.0.0.1:7800\nbots = false\nsupport_email = help@example.org\n"
               "idle_timeout = 30   # seconds\nvoice_rate = 50\nseason_days = 90\n"
               "per_address = 8\nhandshakes_per_second = 2\nmax_connections = 500\nconnection_reserve = 50\n"
               "new_accounts_per_hour = 30\n";
    }
    Parsed p = run({"--config", path, "--listen", "127.0.0.1:7900"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.port, 7900);
    EXPECT_FALSE(p.options.bots);
    EXPECT_EQ(p.options.support_email, "help@example.org");
    EXPECT_EQ(p.options.idle_seconds, 30);
    EXPECT_EQ(p.options.voice_rate, 50);
    EXPECT_EQ(p.options.season_days, 90);
    EXPECT_EQ(p.options.per_address, 8);
    EXPECT_EQ(p.options.handshakes_per_second, 2);
    EXPECT_EQ(p.options.max_connections, 500);
    EXPECT_EQ(p.options.connection_reserve, 50);
    EXPECT_EQ(p.options.new_accounts_per_hour, 30);
    for (const char* line : {"per_address = 0\n", "connection_reserve = 600\nmax_connections = 600\n"}) {
        std::ofstream(path) << line;
        EXPECT_NE(run({"--config", path}).error, "") << line;
    }
    {
        std::ofstream out(path);
        out << "threads = many\n";
    }
    Parsed bad = run({"--config", path});
    EXPECT_NE(bad.error.find(":1:"), std::string::npos) << bad.error;
    std::remove(path.c_str());
}

} // namespace
