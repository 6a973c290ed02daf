#include "storage/postgres_listener.h"

#include "storage/storage.h"

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace gt::storage {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds FIRST_RETRY{100};
constexpr milliseconds LAST_RETRY{5000};
constexpr milliseconds CONNECT_TIMEOUT{10000};
// The listener's sessions are told apart in pg_stat_activity by this name.
constexpr const char* APPLICATION_NAME = "gloamtide listener";

struct ConnDeleter {
    void operator()(PGconn* conn) const { PQfinish(conn); }
};
using Conn = std::unique_ptr<PGconn, ConnDeleter>;

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

enum class Ready { yes, timeout, stopping };

} // namespace

struct PostgresListener::Impl {
    std::string conninfo;
    std::vector<std::string> channels;
    ListenerEvents events;
    int wake = -1; // an eventfd the destructor writes to, so that every wait ends at once
    std::atomic<bool> stopping{false};
    std::atomic<bool> listening{false};
    std::atomic<std::uint64_t> reconnects{0};
    std::thread thread;

    void run() {
        bool listened_before = false;
        milliseconds retry = FIRST_RETRY;
        while (!stopping) {
            Conn conn = connect();
            if (conn && listen(conn.get())) {
                retry = FIRST_RETRY;
                listening = true;
                if (listened_before) ++reconnects;
                call([&] {
                    if (events.caught_up) events.caught_up(listened_before);
                });
                listened_before = true;
                receive(conn.get());
                listening = false;
                if (stopping) return;
                call([&] {
                    if (events.lost) events.lost();
                });
            }
            conn.reset();
            if (wait_for(-1, 0, Clock::now() + retry) == Ready::stopping) return;
            retry = std::min(retry * 2, LAST_RETRY);
        }
    }

    // Waits until `fd` is ready for `events` (nothing but the wake when fd < 0) or the deadline passes.
    Ready wait_for(int fd, short wanted, Clock::time_point deadline) const {
        for (;;) {
            if (stopping) return Ready::stopping;
            auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return Ready::timeout;
            pollfd fds[2] = {{wake, POLLIN, 0}, {fd, wanted, 0}};
            int count = poll(fds, fd >= 0 ? 2 : 1, static_cast<int>(left));
            if (count < 0) continue; // EINTR
            if (fds[0].revents) return Ready::stopping;
            if (fd >= 0 && fds[1].revents) return Ready::yes;
        }
    }

    // A new connection, made without blocking so that the destructor need not wait for a server that does
    // not answer; nothing when it cannot be made.
    Conn connect() const {
        // A listener only reads, so a server gone without a word would never be noticed: TCP keepalives
        // find it within half a minute. Given before the connection string, which may set them otherwise;
        // the name and encoding after it, which are the listener's own.
        const char* keywords[] = {"keepalives_idle", "keepalives_interval", "keepalives_count", "dbname",
                                  "application_name", "client_encoding", nullptr};
        const char* values[] = {"10", "5", "3", conninfo.c_str(), APPLICATION_NAME, "UTF8", nullptr};
        Conn conn(PQconnectStartParams(keywords, values, 1));
        if (!conn || PQstatus(conn.get()) == CONNECTION_BAD) return nullptr;
        auto deadline = Clock::now() + CONNECT_TIMEOUT;
        PostgresPollingStatusType status = PGRES_POLLING_WRITING;
        for (;;) {
            if (status == PGRES_POLLING_OK) break;
            if (status == PGRES_POLLING_FAILED) return nullptr;
            short wanted = status == PGRES_POLLING_READING ? POLLIN : POLLOUT;
            if (wait_for(PQsocket(conn.get()), wanted, deadline) != Ready::yes) return nullptr;
            status = PQconnectPoll(conn.get());
        }
        PQsetNoticeProcessor(
            conn.get(), [](void*, const char*) {}, nullptr);
        if (PQsetnonblocking(conn.get(), 1) != 0) return nullptr;
        return conn;
    }

    bool listen(PGconn* conn) const {
        std::string sql;
        for (const auto& channel : channels) {
            char* quoted = PQescapeIdentifier(conn, channel.data(), channel.size());
            if (!quoted) return false;
            sql += "LISTEN " + std::string(quoted) + ";";
            PQfreemem(quoted);
        }
        if (sql.empty()) return true;
        if (!PQsendQuery(conn, sql.c_str())) return false;
        auto deadline = Clock::now() + CONNECT_TIMEOUT;
        if (!flush(conn, deadline)) return false;
        bool ok = true;
        for (;;) {
            while (PQisBusy(conn)) {
                if (wait_for(PQsocket(conn), POLLIN, deadline) != Ready::yes) return false;
                if (!PQconsumeInput(conn)) return false;
            }
            Result result(PQgetResult(conn));
            if (!result) break;
            if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) ok = false;
        }
        return ok;
    }

    bool flush(PGconn* conn, Clock::time_point deadline) const {
        for (;;) {
            int left = PQflush(conn);
            if (left == 0) return true;
            if (left < 0) return false;
            if (wait_for(PQsocket(conn), POLLOUT, deadline) != Ready::yes) return false;
        }
    }

    // Hands on notifications until the connection breaks or the listener stops.
    void receive(PGconn* conn) {
        for (;;) {
            int socket = PQsocket(conn);
            if (socket < 0) return;
            // Long waits are fine: the destructor's wake ends them.
            Ready ready = wait_for(socket, POLLIN, Clock::now() + std::chrono::hours(1));
            if (ready == Ready::stopping) return;
            if (ready == Ready::timeout) continue;
            if (!PQconsumeInput(conn) || PQstatus(conn) != CONNECTION_OK) return;
            while (PGnotify* note = PQnotifies(conn)) {
                Notification notification{note->relname, note->extra ? note->extra : ""};
                PQfreemem(note);
                call([&] {
                    if (events.notified) events.notified(std::move(notification));
                });
            }
            // A server closing the session sends its error, then closes: the error comes as a result.
            while (!PQisBusy(conn)) {
                Result result(PQgetResult(conn));
                if (!result) break;
            }
            if (PQstatus(conn) != CONNECTION_OK) return;
        }
    }

    // The owner's callbacks must not end the listener's thread (nor, by escaping it, the program).
    template <typename F>
    static void call(F&& callback) {
        try {
            callback();
        } catch (...) {
        }
    }
};

PostgresListener::PostgresListener(std::string conninfo, std::vector<std::string> channels,
                                   ListenerEvents events)
    : impl_(std::make_unique<Impl>()) {
    impl_->conninfo = std::move(conninfo);
    impl_->channels = std::move(channels);
    impl_->events = std::move(events);
    impl_->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl_->wake < 0) throw StorageError("cannot make the listener's wake-up descriptor");
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

PostgresListener::~PostgresListener() {
    impl_->stopping = true;
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(impl_->wake, &one, sizeof one);
    impl_->thread.join();
    ::close(impl_->wake);
}

bool PostgresListener::listening() const {
    return impl_->listening;
}

std::uint64_t PostgresListener::reconnects() const {
    return impl_->reconnects;
}

} // namespace gt::storage
