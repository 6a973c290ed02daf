#pragma once

// Where the data lives, as the config's `database` and --copy-data name it: a PostgreSQL connection URI
// (postgresql://... or postgres://...), or else the path of a SQLite file.

#include "storage/pool.h"
#include "storage/storage.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace gt::storage {

bool is_postgres_location(std::string_view location);

// The location for logs: the SQLite path, or the URI without its user information (which may hold a
// password) and without its query.
std::string describe_location(std::string_view location);

// Opens the store and brings its schema up to date; `pool_size` connections for PostgreSQL, one for SQLite.
std::unique_ptr<Storage> open_storage(const std::string& location, std::size_t pool_size);
std::shared_ptr<Pool> connect_store(const std::string& location, std::size_t pool_size);

} // namespace gt::storage
