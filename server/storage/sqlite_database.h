#pragma once

#include "storage/sql.h"

#include <memory>
#include <string>

namespace gt::storage {

// One SQLite connection, with a busy time-out and extended error codes; no pragmas set yet.
std::unique_ptr<Database> connect_sqlite(const std::string& file);

} // namespace gt::storage
