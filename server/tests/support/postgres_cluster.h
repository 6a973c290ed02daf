#pragma once

// A private PostgreSQL cluster for tests: made with initdb in a temporary folder, started with pg_ctl on a
// Unix socket only (nothing listens on the network), and removed when the last user lets go of it. As root
// the cluster runs as the unprivileged "postgres" user, since PostgreSQL refuses to run as root.

#include <memory>
#include <string>

namespace gt::testing {

class PostgresCluster {
public:
    // The process's cluster, started on first use; nullptr when PostgreSQL is not installed or does not
    // start, with the reason in `why_not()`.
    static std::shared_ptr<PostgresCluster> shared();
    static std::string why_not();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Creates an empty database and returns its connection URI.
    std::string create_database();
    // The URI of one of the cluster's databases.
    std::string uri(const std::string& database) const;

private:
    PostgresCluster() = default;
    bool start(std::string& error);

    std::string bin_;
    std::string dir_;
    std::string socket_dir_;
    bool as_postgres_user_ = false;
    bool started_ = false;
    int databases_ = 0;
};

// The skip line shown when PostgreSQL is missing.
std::string postgres_skip_message();

} // namespace gt::testing
