#include "server_process.h"

#include <sys/wait.h>
#include <unistd.h>

namespace gt::testing {

Child spawn_program(std::string program, std::vector<std::string> args) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipe_fds[1], STDERR_FILENO);
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        std::vector<char*> argv;
        argv.push_back(program.data());
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    return {pid, pipe_fds[0]};
}

Child spawn(std::vector<std::string> args) {
    return spawn_program(GLOAMTIDE_SERVER_BINARY, std::move(args));
}

std::string read_until(int fd, const std::regex& pattern, std::smatch& match, std::string& all) {
    char chunk[512];
    while (!std::regex_search(all, match, pattern)) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        all.append(chunk, static_cast<std::size_t>(n));
    }
    return all;
}

std::string read_all(int fd) {
    std::string all;
    char chunk[512];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
        all.append(chunk, static_cast<std::size_t>(n));
    return all;
}

int wait_exit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int listening_port(int fd, std::string& all) {
    std::smatch match;
    read_until(fd, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)"), match, all);
    return match.empty() ? 0 : std::stoi(match[1].str());
}

std::filesystem::path fresh_folder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

} // namespace gt::testing
