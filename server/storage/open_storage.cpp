/*
 * Chooses the database backend from the form of the location: a PostgreSQL scheme leads to that
 * store with the given pool size, and anything else is taken as a SQLite path.
 */
#include "storage/open_storage.h"

#include "storage/postgres_storage.h"
#include "storage/sql_storage.h"
#include "storage/sqlite_storage.h"

namespace gt::storage {

bool is_postgres_location(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string describe_location(std::string_view location) {
    if (!is_postgres_location(location)) return std::string(location);
    std::size_t scheme_end = location.find("://") + 3;
    std::string_view rest = location.substr(scheme_end);
    rest = rest.substr(0, rest.find('?'));
    std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // Only an '@' before the first slash ends the user part, and the last one counts:
    // "u:p@host/db?x=1" has lost its query by now and becomes "host/db".
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    return std::string(location.substr(0, scheme_end)) + std::string(rest);
}

std::shared_ptr<Pool> connect_store(const std::string& location, std::size_t pool_size) {
    if (is_postgres_location(location)) return connect_postgres_store(location, pool_size);
    return connect_sqlite_store(location);
}

std::unique_ptr<Storage> open_storage(const std::string& location, std::size_t pool_size) {
    return open_sql_storage(connect_store(location, pool_size));
}

} // namespace gt::storage
