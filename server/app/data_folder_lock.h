#pragma once

// One server per data folder. Two processes on one SQLite file would each keep their own live state for
// the same accounts, and messages for a player signed in on one would be lost on the other. The lock is
// an exclusive flock() on a file inside the folder, held as long as the process lives; the system drops it
// when the process ends, however it ends, so the file a crash leaves behind never blocks the next start.

#include <filesystem>
#include <string>
#include <vector>

namespace gt::app {

inline constexpr const char* DATA_FOLDER_LOCK_FILE = "gloamtide.lock";

class DataFolderLock {
public:
    // Locks `folder`, which must exist. Throws std::runtime_error naming the folder when another process
    // holds it or when it cannot be locked.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;

private:
    int fd_ = -1; // -1 when there was nothing to lock (see the constructor)
};

// The folders that hold the SQLite files among `locations` (PostgreSQL URIs hold none), each once: what
// --copy-data must lock, so that it never copies out of or into the store of a running server.
std::vector<std::filesystem::path> sqlite_folders(const std::vector<std::string>& locations);

} // namespace gt::app
