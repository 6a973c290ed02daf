#pragma once

#include "storage/pool.h"
#include "storage/schema.h"
#include "storage/storage.h"

#include <filesystem>
#include <memory>

namespace gt::storage {

// Opens (creating when needed) the SQLite database in WAL mode and brings its schema up to date.
// Throws StorageError when the file cannot be opened or was written by a newer server.
std::unique_ptr<Storage> open_sqlite(const std::filesystem::path& file);
// The same, as the connections themselves (for copying whole tables).
std::shared_ptr<Pool> connect_sqlite_store(const std::filesystem::path& file);

} // namespace gt::storage
