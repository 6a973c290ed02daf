#include "app/data_folder_lock.h"

#include "storage/open_storage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace gt::app {
namespace {

// The holder writes its process id into the file, for the message that names it.
std::string holder_of(int fd) {
    char text[32] = {};
    ssize_t size = pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, size > 0 ? static_cast<std::size_t>(size) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
        pid.pop_back();
    bool digits =
        !pid.empty() && std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? " (process " + pid + ")" : "";
}

} // namespace

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    std::string path = (folder / DATA_FOLDER_LOCK_FILE).string();
    bool writable = true;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A folder we may only read (a backup to copy from): a server that ever ran in it left the file.
        writable = false;
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // No file and no way to make one: no server of ours can have held this folder.
        if (fd_ < 0 && errno == ENOENT) return;
    }
    if (fd_ < 0)
        throw std::runtime_error("cannot lock the data folder " + folder.string() + ": " +
                                 std::strerror(errno));
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        std::string holder = error == EWOULDBLOCK ? holder_of(fd_) : "";
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK)
            throw std::runtime_error("the data folder " + folder.string() +
                                     " is in use by another gloamtide-server" + holder +
                                     "; stop that one first");
        throw std::runtime_error("cannot lock the data folder " + folder.string() + ": " +
                                 std::strerror(error));
    }
    // The id only makes the message of a refused start clearer; the lock holds without it.
    if (writable && ::ftruncate(fd_, 0) == 0) {
        std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_); // closing the last descriptor of the file releases the lock
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : fd_(other.fd_) {
    other.fd_ = -1;
}

std::vector<std::filesystem::path> sqlite_folders(const std::vector<std::string>& locations) {
    std::vector<std::filesystem::path> folders;
    for (const auto& location : locations) {
        if (gt::storage::is_postgres_location(location)) continue;
        std::filesystem::path folder = std::filesystem::path(location).parent_path();
        if (folder.empty()) folder = ".";
        std::error_code ec;
        // A folder that does not exist holds no server; the copy reports the missing file itself.
        if (!std::filesystem::is_directory(folder, ec)) continue;
        // One process must not lock the same folder twice: flock() would refuse the second as another's.
        std::filesystem::path same = std::filesystem::canonical(folder, ec);
        if (ec) same = folder;
        if (std::find(folders.begin(), folders.end(), same) == folders.end()) folders.push_back(same);
    }
    return folders;
}

} // namespace gt::app
