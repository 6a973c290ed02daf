// The real gloamtide-server program: options, the "listening on" line with the chosen port, and a clean
// stop on SIGTERM.

#include "server_process.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace gt::testing;

// Runs the program until it ends and returns what came through its err pipe, with the exit code in
// code. Reading comes before waiting: a child that fills the pipe blocks until someone reads, and
// a wait placed first would then never return. Use it for runs that stop by themselves, since a
// server that starts to listen would keep it here.
std::string output_of(std::vector<std::string> args, int* code) {
    Child child = spawn(std::move(args));
    std::string all = read_all(child.err);
    close(child.err);
    *code = wait_exit(child.pid);
    return all;
}

TEST(ServerBinary, HelpVersionAndBadOptions) {
    int code = -1;
    EXPECT_NE(output_of({"--help"}, &code).find("--listen HOST:PORT"), std::string::npos);
    EXPECT_EQ(code, 0);
    // With a start position of 0, rfind can match at the very beginning and nowhere else, so this
    // checks a prefix.
    EXPECT_EQ(output_of({"--version"}, &code).rfind("gloamtide-server ", 0), 0u);
    EXPECT_EQ(code, 0);
    // The message has to name the option that was wrong, and the run must fail.
    EXPECT_NE(output_of({"--threads", "zero"}, &code).find("--threads"), std::string::npos);
    EXPECT_NE(code, 0);
}

TEST(ServerBinary, ListensOnAChosenPortAndStopsOnSigterm) {
    auto data = fresh_folder("gt_server_binary_test");
    // Port 0 lets the system choose a free port for both listeners, so tests do not collide; the
    // numbers are then read from the output.
    Child child = spawn({"--listen", "127.0.0.1:0", "--data", data.string(), "--threads", "2",
                         "--metrics-listen", "127.0.0.1:0"});
    ASSERT_GT(child.pid, 0);
    // Collects the output across the reads below, so later checks can search it and a failure can
    // print it.
    std::string all;
    int port = listening_port(child.err, all);
    ASSERT_GT(port, 0) << all;
    EXPECT_EQ(gt::testing::http_request(static_cast<std::uint16_t>(port), "GET", "/healthz").body, "ok\n");
    std::smatch operator_match;
    // The metrics have a listener and a port of their own, taken from the first group of the
    // pattern.
    read_until(child.err, std::regex("metrics for the operator on 127\\.0\\.0\\.1:([0-9]+)"), operator_match,
               all);
    ASSERT_FALSE(operator_match.empty()) << all;
    auto metrics = gt::testing::http_request(static_cast<std::uint16_t>(std::stoi(operator_match[1].str())),
                                             "GET", "/metrics");
    EXPECT_NE(metrics.body.find("gloamtide_connections"), std::string::npos) << metrics.body;
    {
        // The client is still connected when the signal is sent, so the stop has to close a live
        // connection, and within three seconds.
        gt::testing::WsClient client(static_cast<std::uint16_t>(port));
        EXPECT_TRUE(client.wait_for("welcome"));
        kill(child.pid, SIGTERM);
        EXPECT_TRUE(client.closed_within(std::chrono::milliseconds(3000)));
    }
    std::smatch match;
    // Waits for the last words before the pipe is closed. With its reading end gone, a write by
    // the server would fail and could end it with SIGPIPE instead of exit code 0.
    read_until(child.err, std::regex("stopped"), match, all);
    EXPECT_NE(all.find("stopped"), std::string::npos) << all;
    close(child.err);
    EXPECT_EQ(wait_exit(child.pid), 0);
    EXPECT_TRUE(std::filesystem::exists(data / "gloamtide.db"));
    std::filesystem::remove_all(data);
}

// The signal handlers are in place before the server says it listens: a SIGTERM sent the moment the line
// appears stops it cleanly instead of killing it (repeated: the window was narrow, about one start in 200).
TEST(ServerBinary, ASigtermAsSoonAsItListensStopsItCleanly) {
    // At one bad start in 200, a run of 200 attempts meets at least one in about 63 cases of 100,
    // since 0.995 to the power of 200 is about 0.37.
    for (int attempt = 0; attempt < 200; ++attempt) {
        auto data = fresh_folder("gt_server_binary_early_term");
        Child child = spawn({"--listen", "127.0.0.1:0", "--data", data.string(), "--threads", "1",
                             "--metrics-listen", "off"});
        std::string all;
        std::smatch match;
        read_until(child.err, std::regex("listening on"), match, all);
        ASSERT_FALSE(match.empty()) << all;
        kill(child.pid, SIGTERM);
        // Reads on until the pipe ends, because "stopped" is written after the line that ended the
        // first read.
        all += read_all(child.err);
        close(child.err);
        int code = wait_exit(child.pid);
        // Cleans up before the checks, since a failing ASSERT leaves the test at once.
        std::filesystem::remove_all(data);
        ASSERT_EQ(code, 0) << "attempt " << attempt << ": " << all;
        ASSERT_NE(all.find("stopped"), std::string::npos) << all;
    }
}

TEST(ServerBinary, PortInUseExitsWithAClearMessage) {
    auto data = fresh_folder("gt_server_binary_busy");
    Child first = spawn(
        {"--listen", "127.0.0.1:0", "--data", data.string(), "--threads", "1", "--metrics-listen", "off"});
    std::string all;
    std::smatch match;
    read_until(first.err, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"), match, all);
    ASSERT_FALSE(match.empty()) << all;
    int code = -1;
    // The second server gets a data folder of its own, so the port is the one thing the two share
    // and the refusal cannot come from a folder in use.
    std::string second = output_of({"--listen", "127.0.0.1:" + match[1].str(), "--data",
                                    (data / "b").string(), "--metrics-listen", "off"},
                                   &code);
    EXPECT_NE(code, 0);
    EXPECT_NE(second.find("cannot listen on 127.0.0.1:" + match[1].str()), std::string::npos) << second;
    kill(first.pid, SIGTERM);
    close(first.err);
    // Waits until the first server is gone before its folder is removed.
    wait_exit(first.pid);
    std::filesystem::remove_all(data);
}

TEST(ServerBinary, CopyDataCopiesIntoAnEmptyStoreOnly) {
    auto data = fresh_folder("gt_server_binary_copy");
    Child child = spawn(
        {"--listen", "127.0.0.1:0", "--data", data.string(), "--threads", "1", "--metrics-listen", "off"});
    std::string all;
    std::smatch match;
    read_until(child.err, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"), match, all);
    ASSERT_FALSE(match.empty()) << all;
    {
        gt::testing::WsClient client(static_cast<std::uint16_t>(std::stoi(match[1].str())));
        ASSERT_TRUE(client.wait_for("welcome"));
        // One sign-in gives the store something to copy: one account and its progress, which are
        // the two counts of 1 checked below.
        client.send({{"t", "auth"},
                     {"account", "0123abcd-4567-89ef-0123-456789abcdef"},
                     {"secret", std::string(64, 'a')},
                     {"name", "Copied"}});
        // The answer shows that the sign-in was handled before the server is told to stop.
        EXPECT_TRUE(client.wait_for("me"));
    }
    kill(child.pid, SIGTERM);
    read_all(child.err);
    close(child.err);
    // The server must have ended before the copy, because a copy out of a folder that a running
    // server uses is refused.
    EXPECT_EQ(wait_exit(child.pid), 0);

    std::string from = (data / "gloamtide.db").string(), to = (data / "copy.db").string();
    int code = -1;
    std::string out = output_of({"--copy-data", from, to}, &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("accounts: 1 rows"), std::string::npos) << out;
    EXPECT_NE(out.find("progress: 1 rows"), std::string::npos) << out;
    // The same command again: the target now holds the rows of the first run, so it must fail
    // instead of adding to them or replacing them.
    out = output_of({"--copy-data", from, to}, &code);
    EXPECT_NE(code, 0);
    EXPECT_NE(out.find("not empty"), std::string::npos) << out;
    EXPECT_NE(output_of({"--copy-data", from}, &code).find("needs FROM and TO"), std::string::npos);
    std::filesystem::remove_all(data);
}

// Requests too large to read are answered, and each leaves one line in the log for the operator.
TEST(ServerBinary, OversizedRequestsAreAnsweredAndLogged) {
    auto data = fresh_folder("gt_server_binary_large");
    Child child = spawn(
        {"--listen", "127.0.0.1:0", "--data", data.string(), "--threads", "1", "--metrics-listen", "off"});
    std::string all;
    auto port = static_cast<std::uint16_t>(listening_port(child.err, all));
    ASSERT_GT(port, 0) << all;
    // The limits are 8 KiB, or 8192 bytes, for a header and for the request line, and 64 KiB, or
    // 65,536 bytes, for a body. 9000 and 100,000 are over them, and each request breaks one limit,
    // so the status tells which one was applied.
    EXPECT_EQ(http_request(port, "GET", "/healthz", {{"X-Padding", std::string(9000, 'p')}}).status, 431);
    EXPECT_EQ(http_request(port, "GET", "/" + std::string(100'000, 'a')).status, 414);
    EXPECT_EQ(http_request(port, "POST", "/signin", {{"Content-Type", "application/x-www-form-urlencoded"}},
                           std::string(100'000, 'b'))
                  .status,
              413);
    std::smatch match;
    // The requests were made one after another, so waiting for the line of the last one means the
    // earlier two have been read as well.
    read_until(child.err, std::regex("a body over 64 KiB \\(413\\)"), match, all);
    kill(child.pid, SIGKILL);
    close(child.err);
    wait_exit(child.pid);
    for (const char* line : {"refused an HTTP request from 127.0.0.1: a header over 8 KiB (431)\n",
                             "refused an HTTP request from 127.0.0.1: a request line over 8 KiB (414)\n",
                             "refused an HTTP request from 127.0.0.1: a body over 64 KiB (413)\n"})
        EXPECT_NE(all.find(line), std::string::npos) << line << all;
    std::filesystem::remove_all(data);
}

// A second server on the same data folder would share its SQLite file and split the live messages of one
// account between two processes: it refuses to start and says which folder is taken, and so does a copy
// out of or into a store in that folder. A server killed outright leaves nothing that blocks the next.
TEST(ServerBinary, OneServerPerDataFolder) {
    auto data = fresh_folder("gt_server_binary_lock");
    // With port 0 two servers started from this list cannot clash over a port, which leaves the
    // data folder as the thing they compete for.
    const std::vector<std::string> serve = {"--listen",  "127.0.0.1:0", "--data",           data.string(),
                                            "--threads", "1",           "--metrics-listen", "off"};
    Child first = spawn(serve);
    std::string all;
    int port = listening_port(first.err, all);
    ASSERT_GT(port, 0) << all;

    Child second = spawn(serve);
    std::string second_output;
    std::smatch match;
    // Ends on either outcome, the server listening or giving an error, so the test does not hang
    // if the second server does start.
    read_until(second.err, std::regex("listening on|gloamtide-server: .*"), match, second_output);
    bool second_serves = second_output.find("listening on") != std::string::npos;
    // A second server that is serving would keep its pipe open, and the read_all below would wait
    // for it without end.
    if (second_serves) kill(second.pid, SIGKILL);
    second_output += read_all(second.err);
    close(second.err);
    int second_code = wait_exit(second.pid);
    EXPECT_FALSE(second_serves) << second_output;
    // Exactly 1, so a process ended by a signal does not pass for a refusal.
    EXPECT_EQ(second_code, 1) << second_output;
    EXPECT_NE(
        second_output.find("the data folder " + data.string() + " is in use by another gloamtide-server"),
        std::string::npos)
        << second_output;
    // The first server must go on working after the second has been turned away.
    EXPECT_EQ(gt::testing::http_request(static_cast<std::uint16_t>(port), "GET", "/healthz").body, "ok\n");

    int code = -1;
    std::string db = (data / "gloamtide.db").string();
    auto elsewhere = fresh_folder("gt_server_binary_lock_copy");
    std::filesystem::create_directories(elsewhere);
    // The first pair copies out of the folder in use and the second copies into it. In both, the
    // error has to be about the folder.
    for (const auto& [from, to] :
         {std::pair{db, (elsewhere / "out.db").string()}, std::pair{(elsewhere / "out.db").string(), db}}) {
        std::string out = output_of({"--copy-data", from, to}, &code);
        EXPECT_NE(code, 0) << out;
        EXPECT_NE(out.find("the data folder " + data.string() + " is in use"), std::string::npos) << out;
    }

    // SIGKILL gives the server no chance to tidy up, so whatever marks the folder as taken must go
    // away with the process.
    kill(first.pid, SIGKILL);
    close(first.err);
    // The next server may start once this one is really gone; started earlier, it could still find
    // the folder taken.
    wait_exit(first.pid);
    Child again = spawn(serve);
    all.clear();
    EXPECT_GT(listening_port(again.err, all), 0) << all;
    kill(again.pid, SIGKILL);
    close(again.err);
    wait_exit(again.pid);
    std::filesystem::remove_all(data);
    std::filesystem::remove_all(elsewhere);
}

// The unit as shipped, with ExecStart pointing at the binary just built, passes systemd's own check.
TEST(ServiceUnit, VerifiesWithoutWarnings) {
    if (access("/usr/bin/systemd-analyze", X_OK) != 0) GTEST_SKIP() << "systemd-analyze is not installed";
    std::ifstream in(GLOAMTIDE_SERVICE_UNIT);
    std::stringstream unit;
    unit << in.rdbuf();
    // systemd's check also looks for the program that ExecStart names, and the installed path need
    // not exist on the machine that runs the tests.
    std::string text = std::regex_replace(unit.str(), std::regex("/usr/local/bin/gloamtide-server"),
                                          std::string(GLOAMTIDE_SERVER_BINARY));
    // Makes sure the path was really replaced. If the unit named another path, the check below
    // would be made on the wrong program.
    ASSERT_NE(text.find("ExecStart=" + std::string(GLOAMTIDE_SERVER_BINARY)), std::string::npos);
    // The process id keeps test runs at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("gt_unit_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // systemd takes the type of a unit from the ending of its file name, so the .service ending is
    // needed.
    std::string file = (dir / "gloamtide-server.service").string();
    // The unnamed stream is destroyed at the end of the statement, so the text is written out and
    // the file closed before systemd-analyze reads it.
    std::ofstream(file) << text;

    Child child = spawn_program("/usr/bin/systemd-analyze", {"verify", file});
    std::string output = read_all(child.err);
    close(child.err);
    EXPECT_EQ(wait_exit(child.pid), 0) << output;
    EXPECT_EQ(output, ""); // no warning of any kind
    std::filesystem::remove_all(dir);
}

} // namespace
