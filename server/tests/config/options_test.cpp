/*
 * Checks how the server's settings are put together from defaults, a config file and the command
 * line, and that bad input is refused with a message. The tests call the parser through a helper
 * that supplies a made-up environment, so the variables of the machine they run on do not matter.
 * An empty error string means success, which is why it is asserted before the options are read.
 * Tests that need a config file write one into the temporary folder under a name of their own,
 * pass its path with --config and remove it at the end.
 */
#include "config/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

using namespace gt::config;

namespace {

Env env_of(std::map<std::string, std::string> vars) {
    // The map is captured by value, because the returned function outlives the parameter. A name
    // that is not in the map gives nullopt, which differs from a variable set to an empty string.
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
    // A quarter of the hardware threads, but at least one: 16 give 4, while 2 give 0 after the
    // integer division and are raised to 1. The same floor covers hardware_concurrency() returning
    // 0 when it cannot tell.
    EXPECT_EQ(p.options.game_threads,
              static_cast<int>(std::max(std::thread::hardware_concurrency() / 4, 1u)));
    EXPECT_EQ(p.options.data, "/home/p/.local/share/gloamtide/server");
    // XDG_DATA_HOME goes before HOME when both are set. With neither, the next line expects a
    // folder relative to the working directory.
    EXPECT_EQ(default_data_dir(env_of({{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}})), "/x/gloamtide/server");
    EXPECT_EQ(default_data_dir(env_of({})), "gloamtide-server-data");
}

TEST(Options, CommandLineForms) {
    // Mixes the two spellings, "--name value" and "--name=value", in one command line. Port 0 is
    // accepted here, although port numbers that do not fit are refused below.
    Parsed p = run({"--listen", "0.0.0.0:0", "--data=/srv/g", "--no-bots", "--timescale", "0.01",
                    "--threads=3", "--game-threads", "5"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.host, "0.0.0.0");
    EXPECT_EQ(p.options.port, 0);
    EXPECT_EQ(p.options.data, "/srv/g");
    EXPECT_FALSE(p.options.bots);
    EXPECT_DOUBLE_EQ(p.options.timescale, 0.01);
    EXPECT_EQ(p.options.threads, 3);
    EXPECT_EQ(p.options.game_threads, 5);
    EXPECT_EQ(run({"--game-threads=2"}).options.game_threads, 2);
    EXPECT_TRUE(p.options.metrics_listener);
    EXPECT_EQ(p.options.metrics_host, "127.0.0.1"); // the operator's listener stays on loopback by default
    // The brackets keep the colons of an IPv6 address apart from the one before the port, and they
    // are not part of the stored host.
    Parsed v6 = run({"--listen", "[::1]:7701"});
    EXPECT_EQ(v6.options.host, "::1");
    EXPECT_EQ(v6.options.port, 7701);
    EXPECT_TRUE(run({"--help"}).options.help);
    EXPECT_TRUE(run({"--version"}).options.version);
    EXPECT_FALSE(run({"--metrics-listen", "off"}).options.metrics_listener);
    Parsed metrics = run({"--metrics-listen=[::1]:9100"});
    EXPECT_EQ(metrics.options.metrics_host, "::1");
    EXPECT_EQ(metrics.options.metrics_port, 9100);
    // This option takes two values, the source and then the target; giving one alone is among the
    // bad cases below.
    Parsed copy = run({"--copy-data", "old.db", "postgresql:///gt"});
    EXPECT_EQ(copy.options.copy_from, "old.db");
    EXPECT_EQ(copy.options.copy_to, "postgresql:///gt");
}

TEST(Options, BadValuesAreReported) {
    // Apart from unknown options and missing values, these are mostly numbers that a lenient
    // reader would let through: "2x" has a tail, "0x10" is hexadecimal, "+2" has a sign, and "nan"
    // is a floating-point value that no range comparison holds for. The game thread cases 0 and 65
    // lie just outside 1 to 64.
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
        {"--copy-data", "a.db"},
        {"--metrics-listen", "7701"},
        {"--database", "postgresql://db/gt"}, // a URI may hold a password: the config file only
        {"--timescale", "0x10"},
        {"--timescale", "+2"},
        {"--threads", "+3"},
        {"--game-threads", "0"},
        {"--game-threads", "65"},
        {"--game-threads", "4x"},
        {"--game-threads", "+2"},
        {"--game-threads"},
        {"--config", ""},
    };
    // Asks just for some message; the exact wording is checked in the config file test further
    // down.
    for (const auto& args : bad)
        EXPECT_NE(run(args).error, "") << args[0];
}

TEST(Options, ConfigFileFillsTheRestAndTheCommandLineWins) {
    std::string path = ::testing::TempDir() + "gt_options_test.conf";
    {
        // The inner block closes the stream, so the text is on disk before the parser opens the
        // file.
        std::ofstream out(path);
        out << "# server settings\nlisten = 127.0.0.1:7800\nbots = false\nsupport_email = help@example.org\n"
               "idle_timeout = 30   # seconds\nvoice_rate = 50\nseason_days = 90\n"
               "database = postgresql://gt@db.internal/gloamtide\ndatabase_pool = 8\n"
               "metrics_token = 0123456789abcdef0123\n"
               "per_address = 8\nhandshakes_per_second = 2\nmax_connections = 500\nconnection_reserve = 50\n"
               "new_accounts_per_hour = 30\n";
    }
    Parsed p = run({"--config", path, "--listen", "127.0.0.1:7900"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.port, 7900);
    EXPECT_FALSE(p.options.bots);
    EXPECT_EQ(p.options.support_email, "help@example.org");
    // The text after '#' on that line is a comment, and the spaces before it are not part of the
    // value.
    EXPECT_EQ(p.options.idle_seconds, 30);
    EXPECT_EQ(p.options.voice_rate, 50);
    EXPECT_EQ(p.options.season_days, 90);
    EXPECT_EQ(p.options.database, "postgresql://gt@db.internal/gloamtide");
    EXPECT_EQ(p.options.database_pool, 8);
    EXPECT_EQ(p.options.metrics_token, "0123456789abcdef0123");
    EXPECT_EQ(p.options.per_address, 8);
    EXPECT_EQ(p.options.handshakes_per_second, 2);
    EXPECT_EQ(p.options.max_connections, 500);
    EXPECT_EQ(p.options.connection_reserve, 50);
    EXPECT_EQ(p.options.new_accounts_per_hour, 30);
    // The second case reserves 600 of 600 connections, which leaves none for anyone else; 50 of
    // 500 was accepted above. These cases ask for an error without looking at the line it names.
    for (const char* line : {"per_address = 0\n", "connection_reserve = 600\nmax_connections = 600\n"}) {
        std::ofstream(path) << line;
        EXPECT_NE(run({"--config", path}).error, "") << line;
    }
    for (const char* line : {"threads = many\n", "database = /var/lib/gt.db\n", "database_pool = 0\n",
                             "metrics_token = short\n"}) {
        {
            std::ofstream out(path);
            out << line;
        }
        Parsed bad = run({"--config", path});
        EXPECT_NE(bad.error.find(":1:"), std::string::npos) << line << bad.error;
    }
    std::remove(path.c_str());
}

// A config file is taken whole or refused with the file, the line and the reason: never a folder read as
// an empty file, never the last of two values for one key, never a number read in another base.
TEST(Options, AConfigFileIsTakenWholeOrRefused) {
    const std::string path = ::testing::TempDir() + "gt_options_strict.conf";
    struct Case {
        std::string lines;
        std::string error; // what follows the path in the message
    };
    // A key given twice is refused even when both values agree, as with bots, and whatever the
    // spacing around '='. The message names the second line first and then the earlier one. For
    // keys that share their check with a command line option, such as timescale, the message uses
    // the option's name; idle_timeout and metrics_listen appear under their own names.
    const Case cases[] = {
        {"listen = 127.0.0.1:7800\nbots = false\nlisten = 127.0.0.1:7900\n",
         ":3: listen is given twice (first on line 1)"},
        {"bots = true\nbots=true\n", ":2: bots is given twice (first on line 1)"},
        {"timescale = 0x10\n", ":1: --timescale wants a number above 0 and at most 100, got \"0x10\""},
        {"timescale = +2\n", ":1: --timescale wants a number above 0 and at most 100, got \"+2\""},
        {"timescale = 1e1\n", ":1: --timescale wants a number above 0 and at most 100, got \"1e1\""},
        {"timescale = 0x1p3\n", ":1: --timescale wants a number above 0 and at most 100, got \"0x1p3\""},
        {"timescale = 2 x\n", ":1: --timescale wants a number above 0 and at most 100, got \"2 x\""},
        {"timescale = 1,5\n", ":1: --timescale wants a number above 0 and at most 100, got \"1,5\""},
        {"timescale = infinity\n",
         ":1: --timescale wants a number above 0 and at most 100, got \"infinity\""},
        {"threads = 0x10\n", ":1: --threads wants 1 to 256, got \"0x10\""},
        {"threads = +4\n", ":1: --threads wants 1 to 256, got \"+4\""},
        {"game_threads = 0x2\n", ":1: --game-threads wants 1 to 64, got \"0x2\""},
        {"game_threads = 2 x\n", ":1: --game-threads wants 1 to 64, got \"2 x\""},
        {"idle_timeout = 30s\n", ":1: idle_timeout wants 1 to 3600 seconds, got \"30s\""},
        {"listen = 127.0.0.1:+80\n", ":1: --listen wants HOST:PORT, got \"127.0.0.1:+80\""},
        {"metrics_listen = 127.0.0.1:0x1f90\n",
         ":1: metrics_listen wants HOST:PORT or off, got \"127.0.0.1:0x1f90\""},
    };
    for (const Case& c : cases) {
        // The stream is a temporary that ends with the statement, so the file is replaced, written
        // and closed before the parser reads it.
        std::ofstream(path) << c.lines;
        Parsed p = run({"--config", path});
        // The whole message is compared, so a change of wording in the parser has to be made here
        // as well.
        EXPECT_EQ(p.error, path + c.error) << c.lines;
    }
    // Plain decimals are what the file is for.
    std::ofstream(path) << "timescale = 0.25\nthreads = 007\nidle_timeout = 30\ngame_threads = 6\n";
    Parsed good = run({"--config", path});
    ASSERT_EQ(good.error, "");
    EXPECT_DOUBLE_EQ(good.options.timescale, 0.25);
    // Leading zeros are allowed: 007 is 7.
    EXPECT_EQ(good.options.threads, 7);
    EXPECT_EQ(good.options.game_threads, 6);
    // The file still says 6 here, so the 2 shows the command line winning for this key too.
    EXPECT_EQ(run({"--config", path, "--game-threads", "2"}).options.game_threads, 2);
    EXPECT_DOUBLE_EQ(run({"--timescale", "5"}).options.timescale, 5.0);
    // Both spellings count as the same option, and naming the same file twice is refused as well.
    EXPECT_EQ(run({"--config", path, "--config=" + path}).error, "--config is given twice");
    std::remove(path.c_str());

    const std::string folder = ::testing::TempDir() + "gt_options_folder.conf";
    // A folder with a name like a config file; it has to be told apart from a file that has
    // nothing in it.
    std::filesystem::create_directories(folder);
    EXPECT_EQ(run({"--config", folder}).error, "cannot read config file " + folder + ": it is a folder");
    std::filesystem::remove(folder);
}

TEST(Options, GoogleSignInKeys) {
    std::string path = ::testing::TempDir() + "gt_options_google.conf";
    // Replaces the file with the given lines and parses it, so nothing carries over from one call
    // to the next.
    auto with = [&](const std::string& lines) {
        std::ofstream(path) << lines;
        return run({"--config", path});
    };
    Parsed defaults = run({});
    EXPECT_EQ(defaults.options.google_client_id, ""); // off
    EXPECT_EQ(defaults.options.google_keys_url, "https://www.googleapis.com/oauth2/v3/certs");
    // The comparison includes the order of the issuers.
    EXPECT_EQ(defaults.options.google_issuers,
              (std::vector<std::string>{"accounts.google.com", "https://accounts.google.com"}));
    Parsed set =
        with("google_client_id = 123-abc.apps.googleusercontent.com\n"
             "google_keys_url = http://127.0.0.1:9999/certs\ngoogle_issuers = a.example , ,b.example\n");
    ASSERT_EQ(set.error, "");
    EXPECT_EQ(set.options.google_client_id, "123-abc.apps.googleusercontent.com");
    EXPECT_EQ(set.options.google_keys_url, "http://127.0.0.1:9999/certs");
    // The list is split at commas, spaces are trimmed and empty items dropped: "a.example ,
    // ,b.example" has three items and keeps two.
    EXPECT_EQ(set.options.google_issuers, (std::vector<std::string>{"a.example", "b.example"}));
    for (const char* bad : {"google_keys_url = http://keys.example/certs\n", "google_keys_url = https://\n",
                            "google_keys_url = file:///etc/keys\n",
                            "google_keys_url = http://127.0.0.1.evil/\n", "google_issuers = ,\n"})
        EXPECT_NE(with(bad).error, "") << bad;
    std::remove(path.c_str());
}

TEST(Options, PublicAddressAndHeartbeat) {
    std::string path = ::testing::TempDir() + "gt_options_cluster.conf";
    // As in the test above, the file holds nothing but the lines of this call, so the other keys
    // keep their defaults.
    auto with = [&](const std::string& lines) {
        std::ofstream(path) << lines;
        return run({"--config", path});
    };
    Parsed defaults = run({});
    EXPECT_EQ(defaults.options.public_url, ""); // alone
    EXPECT_EQ(defaults.options.heartbeat_ms, 5000);
    EXPECT_EQ(defaults.options.gone_after_ms, 30000);
    // The two times are checked against each other: a silence of 1000 ms is five heartbeats of 200
    // ms and passes, while 1500 ms at a heartbeat of 1000 ms is refused below. The defaults leave
    // room for six.
    Parsed set = with("public_url = wss://play2.example.org/ws\nheartbeat_ms = 200\ngone_after_ms = 1000\n");
    ASSERT_EQ(set.error, "");
    EXPECT_EQ(set.options.public_url, "wss://play2.example.org/ws");
    EXPECT_EQ(set.options.heartbeat_ms, 200);
    EXPECT_EQ(set.options.gone_after_ms, 1000);
    EXPECT_EQ(with("public_url = ws://127.0.0.1:7702/ws\n").error, "");
    EXPECT_EQ(with("public_url = ws://[::1]:7702/ws\n").error, "");
    // Players follow this address with their resume token: plain text only to this machine.
    for (const char* bad :
         {"public_url = ws://play2.example.org/ws\n", "public_url = wss://\n", "public_url = wss:///ws\n",
          "public_url = https://play2.example.org/ws\n", "public_url = ws://127.0.0.1.evil/ws\n",
          "heartbeat_ms = 0\n", "gone_after_ms = 5s\n", "heartbeat_ms = 1000\ngone_after_ms = 1500\n"})
        EXPECT_NE(with(bad).error, "") << bad;
    std::remove(path.c_str());
}

TEST(Options, TheSampleConfigIsValid) {
    // Goes through the same --config path as an operator's file, so a line in the sample that the
    // parser refuses shows up as the error on the next line.
    Parsed p = run({"--config", GLOAMTIDE_SAMPLE_CONFIG});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.host, "0.0.0.0");
    EXPECT_EQ(p.options.metrics_host, "127.0.0.1");
    EXPECT_EQ(p.options.database, ""); // SQLite until the operator names a database
}

} // namespace
