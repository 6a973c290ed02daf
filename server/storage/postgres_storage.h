#pragma once

#include "storage/pool.h"
#include "storage/schema.h"
#include "storage/storage.h"

#include <cstddef>
#include <memory>
#include <string>

namespace gt::storage {

// Connects to the PostgreSQL database named by `conninfo` (postgresql://... or key=value pairs) with a
// pool of `pool_size` connections and brings its schema up to date. Safe to call from several servers at
// once: one of them migrates, the others wait for it. Throws StorageError.
std::unique_ptr<Storage> open_postgres(const std::string& conninfo, std::size_t pool_size);
// The same, as the connections themselves (for copying whole tables).
std::shared_ptr<Pool> connect_postgres_store(const std::string& conninfo, std::size_t pool_size);

} // namespace gt::storage
