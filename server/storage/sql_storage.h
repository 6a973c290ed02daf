#pragma once

#include "storage/pool.h"
#include "storage/schema.h"
#include "storage/storage.h"

#include <memory>

namespace gt::storage {

// Brings the schema up to date, one transaction per step; throws StorageError when the database was
// written by a newer server. Servers started together on one database migrate it once.
void migrate(Database& db, const Migrations& migrations);

// The Storage of every SQL database: one set of queries over a pool of the database's connections, whose
// schema is already up to date.
std::unique_ptr<Storage> open_sql_storage(std::shared_ptr<Pool> pool);

} // namespace gt::storage
