/*
 * Runs one PostgreSQL server for the whole test process and hands out new databases in it. The
 * first call to shared() finds the binaries, builds a cluster in a temporary folder and starts it;
 * later calls return the same cluster, or nullptr at once if that start failed. One mutex guards
 * both the kept cluster and the kept error. create_database() then connects over the socket folder
 * and returns a URI for the store under test. The destructor stops the server before it deletes
 * the folder.
 */
#include "postgres_cluster.h"

#include <libpq-fe.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace gt::testing {
namespace {

constexpr const char* PORT = "5432"; // only names the socket file, in a folder of our own

std::mutex cluster_mutex;
// Kept until the process ends: starting a cluster costs about a second.
std::shared_ptr<PostgresCluster> cluster_instance;
std::string cluster_error;

// The newest installed server's binaries, or GLOAMTIDE_PG_BIN.
std::string find_bin() {
    // A folder given this way is final: without initdb in it the result is empty, and the
    // installed versions are not tried.
    if (const char* given = std::getenv("GLOAMTIDE_PG_BIN"); given && *given)
        return fs::exists(fs::path(given) / "initdb") ? given : "";
    std::string best;
    int best_version = 0;
    std::error_code ec;
    // With the error code, a missing folder gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        fs::path bin = entry.path() / "bin";
        // "16" gives 16 and "9.6" gives 9; a name without leading digits gives 0, which never
        // beats the starting 0.
        int version = std::atoi(entry.path().filename().c_str());
        if (version > best_version && fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) {
            best = bin.string();
            best_version = version;
        }
    }
    return best;
}

// Runs a program without a shell and waits; its output goes to `log`. True when it exits with 0.
bool run(std::vector<std::string> args, const std::string& log) {
    // These pointers borrow from args, which is a copy and lives until the program has ended.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Appending lets initdb and pg_ctl share one log.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // File actions run in order, so stderr follows stdout into the log only after stdout was
    // opened.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The p variant searches PATH, which "runuser" needs. Failure comes back as the return value.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    // A signal may interrupt the wait, which is then simply taken up again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

std::string postgres_skip_message() {
    return "PostgreSQL tests skipped: " + PostgresCluster::why_not();
}

std::shared_ptr<PostgresCluster> PostgresCluster::shared() {
    std::lock_guard lock(cluster_mutex);
    if (cluster_instance) return cluster_instance;
    // A failed start is not tried again, so each further test skips quickly with the same reason.
    if (!cluster_error.empty()) return nullptr;
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<PostgresCluster> cluster(new PostgresCluster());
    std::string error;
    if (!cluster->start(error)) {
        cluster_error = error;
        return nullptr;
    }
    cluster_instance = cluster;
    return cluster;
}

std::string PostgresCluster::why_not() {
    std::lock_guard lock(cluster_mutex);
    return cluster_error;
}

bool PostgresCluster::start(std::string& error) {
    bin_ = find_bin();
    if (bin_.empty()) {
        error = "no PostgreSQL server binaries (initdb, pg_ctl) under /usr/lib/postgresql/*/bin or "
                "$GLOAMTIDE_PG_BIN; install postgresql (scripts/setup does)";
        return false;
    }
    std::string pattern = (fs::temp_directory_path() / "gt_pg_XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary folder";
        return false;
    }
    // Set only once the folder exists: the destructor deletes whatever this names, also after a
    // later step fails.
    dir_ = pattern;
    socket_dir_ = dir_ + "/socket";
    fs::create_directories(socket_dir_);
    std::string log = dir_ + "/log";
    std::vector<std::string> prefix;
    if (geteuid() == 0) {
        passwd* user = getpwnam("postgres");
        if (!user) {
            error = "running as root and there is no \"postgres\" user to run the cluster as";
            return false;
        }
        // mkdtemp makes the folder for its owner alone, so the postgres user could not create the
        // data folder or the socket there without this.
        for (const auto& path : {fs::path(dir_), fs::path(socket_dir_)})
            if (chown(path.c_str(), user->pw_uid, user->pw_gid) != 0) {
                error = "cannot hand " + path.string() + " to the postgres user";
                return false;
            }
        prefix = {"runuser", "-u", "postgres", "--"};
        as_postgres_user_ = true;
    }
    auto command = [&](std::vector<std::string> args) {
        args.insert(args.begin(), prefix.begin(), prefix.end());
        return run(std::move(args), log);
    };
    // With trust no password is asked for, and -N skips syncing files to disk, which a throwaway
    // cluster does not need.
    if (!command({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "postgres", "--auth=trust", "-N", "-E",
                  "UTF8", "--locale=C"})) {
        error = "initdb failed (see " + log + ")";
        return false;
    }
    // The empty listen_addresses turns TCP off. The next settings give up crash durability for
    // speed.
    std::string server_options = "-p " + std::string(PORT) + " -k " + socket_dir_ +
                                 " -c listen_addresses= -c fsync=off -c synchronous_commit=off"
                                 " -c full_page_writes=off -c max_connections=60";
    // With -w the call returns once the server accepts connections, so a database can be created
    // right after.
    if (!command({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-w", "-s", "-l", dir_ + "/server.log", "-o",
                  server_options, "start"})) {
        error = "pg_ctl start failed (see " + dir_ + "/server.log)";
        return false;
    }
    started_ = true;
    return true;
}

PostgresCluster::~PostgresCluster() {
    if (started_) {
        // An immediate stop skips the shutdown checkpoint; the data is deleted next anyway.
        std::vector<std::string> args = {bin_ + "/pg_ctl", "-D",  dir_ + "/data", "-s", "-m",
                                         "immediate",      "stop"};
        if (as_postgres_user_) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
        run(args, "/dev/null");
    }
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

std::string PostgresCluster::uri(const std::string& database) const {
    // A host that begins with a slash is taken by libpq as a socket folder.
    return "postgresql:///" + database + "?host=" + socket_dir_ + "&port=" + PORT + "&user=postgres";
}

std::string PostgresCluster::create_database() {
    std::string name = "gt_test_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    // CREATE DATABASE must be sent from an existing database; initdb made this one.
    PGconn* conn = PQconnectdb(uri("postgres").c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        // The name is our own digits; CREATE DATABASE takes no parameters.
        PGresult* result = PQexec(conn, ("CREATE DATABASE " + name).c_str());
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    // Copied before PQfinish, which frees the connection's message.
    std::string message = PQerrorMessage(conn);
    PQfinish(conn);
    if (!ok) throw std::runtime_error("cannot create a test database: " + message);
    return uri(name);
}

} // namespace gt::testing
