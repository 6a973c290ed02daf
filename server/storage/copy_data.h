#pragma once

// Moving a community's data from one store to another (SQLite to PostgreSQL and back), table by table.

#include <cstdint>
#include <string>
#include <vector>

namespace gt::storage {

enum class ColumnKind { text, integer, blob };

struct CopiedColumn {
    const char* name;
    ColumnKind kind;
};

struct CopiedTable {
    const char* name;
    const char* order; // the primary key, for paging and for comparing stores
    std::vector<CopiedColumn> columns;
    bool own_ids = false; // an `id` the database hands out
};

// Every table of the schema but the process tables below, with every column, in an order that keeps foreign
// keys satisfied.
const std::vector<CopiedTable>& copied_tables();
// The tables that say which running process holds which room and signed-in account: they describe
// processes, not the community's data, so they are never copied (a copy is made with the servers stopped).
const std::vector<std::string>& process_tables();

struct TableCount {
    std::string table;
    std::int64_t rows = 0;
};

// Opens both stores (bringing their schemas up to date), refuses a SQLite source that does not exist and a
// target that holds any row, copies every
// table in one transaction of the target and checks that each table's count matches the source's. The
// server should be stopped while it runs. Returns the rows per table; throws StorageError.
std::vector<TableCount> copy_data(const std::string& from, const std::string& to);

} // namespace gt::storage
