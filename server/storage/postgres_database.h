#pragma once

#include "storage/sql.h"

#include <memory>
#include <string>

namespace gt::storage {

// One PostgreSQL connection from a libpq connection string or URI (postgresql://...). Throws StorageError
// when the server cannot be reached; the message never repeats the connection string, which may hold a
// password.
std::unique_ptr<Database> connect_postgres(const std::string& conninfo);

// Turns the numbered parameters of our SQL (?1, ?2 ...) into PostgreSQL's ($1, $2 ...), outside quotes.
std::string postgres_placeholders(std::string_view sql);

} // namespace gt::storage
