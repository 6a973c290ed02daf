#pragma once

// The real gloamtide-server program as a child process, for tests that need it whole: its options, its
// output, signals and a restart on the same data.

#include <filesystem>
#include <regex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace gt::testing {

struct Child {
    pid_t pid = -1;
    int err = -1; // the child's stderr and stdout
};

// Starts `program` with these arguments.
Child spawn_program(std::string program, std::vector<std::string> args);
// Starts the server program with these arguments.
Child spawn(std::vector<std::string> args);
// Reads the child's output until `pattern` matches or the output ends.
std::string read_until(int fd, const std::regex& pattern, std::smatch& match, std::string& all);
std::string read_all(int fd);
// The port of the child's "listening on 127.0.0.1:PORT" line; 0 when the output ended without one.
int listening_port(int fd, std::string& all);
// The exit code, or -1 when the child did not exit by itself (a signal).
int wait_exit(pid_t pid);
// An empty folder under the temporary directory, named for `name` and this process: test runs at the same
// time on one machine (other builds, other worktrees) never share one, nor one server's lock on it.
std::filesystem::path fresh_folder(const std::string& name);

} // namespace gt::testing
