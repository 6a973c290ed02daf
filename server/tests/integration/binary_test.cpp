// The real gloamtide-server program: options, the "listening on" line with the chosen port, and a clean
// stop on SIGTERM.

#include "server_process.h"
#include "test_client.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace gt::testing;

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
    EXPECT_EQ(output_of({"--version"}, &code).rfind("gloamtide-server ", 0), 0u);
    EXPECT_EQ(code, 0);
    EXPECT_NE(output_of({"--threads", "zero"}, &code).find("--threads"), std::string::npos);
    EXPECT_NE(code, 0);
}

TEST(ServerBinary, ListensOnAChosenPortAndStopsOnSigterm) {
    auto data = std::filesystem::temp_directory_path() / "gt_server_binary_test";
    std::filesystem::remove_all(data);
    Child child = spawn({"--listen", "127.0.0.1:0", "--data", data.string(), "--threads", "2"});
    ASSERT_GT(child.pid, 0);
    std::string all;
    int port = listening_port(child.err, all);
    ASSERT_GT(port, 0) << all;
    EXPECT_EQ(gt::testing::http_request(static_cast<std::uint16_t>(port), "GET", "/healthz").body, "ok\n");
    {
        gt::testing::WsClient client(static_cast<std::uint16_t>(port));
        EXPECT_TRUE(client.wait_for("welcome"));
        kill(child.pid, SIGTERM);
        EXPECT_TRUE(client.closed_within(std::chrono::milliseconds(3000)));
    }
    std::smatch match;
    read_until(child.err, std::regex("stopped"), match, all);
    EXPECT_NE(all.find("stopped"), std::string::npos) << all;
    close(child.err);
    EXPECT_EQ(wait_exit(child.pid), 0);
    EXPECT_TRUE(std::filesystem::exists(data / "gloamtide.db"));
    std::filesystem::remove_all(data);
}

TEST(ServerBinary, PortInUseExitsWithAClearMessage) {
    auto data = std::filesystem::temp_directory_path() / "gt_server_binary_busy";
    std::filesystem::remove_all(data);
    Child first = spawn({"--listen", "127.0.0.1:0", "--data", data.string(), "--threads", "1"});
    std::string all;
    std::smatch match;
    read_until(first.err, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"), match, all);
    ASSERT_FALSE(match.empty()) << all;
    int code = -1;
    std::string second =
        output_of({"--listen", "127.0.0.1:" + match[1].str(), "--data", (data / "b").string()}, &code);
    EXPECT_NE(code, 0);
    EXPECT_NE(second.find("cannot listen on 127.0.0.1:" + match[1].str()), std::string::npos) << second;
    kill(first.pid, SIGTERM);
    close(first.err);
    wait_exit(first.pid);
    std::filesystem::remove_all(data);
}

} // namespace
