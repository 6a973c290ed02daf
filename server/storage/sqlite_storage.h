#pragma once

#include "storage/storage.h"

#include <filesystem>
#include <memory>

namespace gt::storage {

// The number of schema migrations this build knows; a database at a higher version is refused.
int latest_schema_version();

// Opens (creating when needed) the SQLite database in WAL mode and brings its schema up to date.
// Throws StorageError when the file cannot be opened or was written by a newer server.
std::unique_ptr<Storage> open_sqlite(const std::filesystem::path& file);

} // namespace gt::storage
