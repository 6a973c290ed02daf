#include "app/data_folder_lock.h"
#include "app/server_app.h"
#include "config/options.h"
#include "core/log.h"
#include "gloamtide/version.h"
#include "storage/copy_data.h"
#include "storage/open_storage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr rlim_t SPARE_DESCRIPTORS = 128; // the database, logs, the listener and accepts under way
constexpr int MAPPED_FROM = 256 << 10;    // allocations this large get pages of their own

// glibc raises its mapping threshold after each large block freed, so the next large messages land in
// the heap and stay resident after they are handled (300 clients' 2 MiB messages left 45 MB behind). A fixed
// threshold gives large blocks their own pages, returned as soon as they are freed.
void return_large_blocks() {
    mallopt(M_MMAP_THRESHOLD, MAPPED_FROM);
}

// The connection budget must fit the descriptors, or a flood exhausts them before the reserve for new
// players is reached: the soft limit is raised as far as allowed, and the budget cut to what it gives.
void fit_descriptors(gt::config::Options& options) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur <= 2 * SPARE_DESCRIPTORS) return;
    const auto fits = static_cast<int>(std::min<rlim_t>(limit.rlim_cur - SPARE_DESCRIPTORS, 10'000'000));
    if (options.max_connections <= fits) return;
    gt::core::log_event("only " + std::to_string(limit.rlim_cur) + " descriptors: max_connections " +
                        std::to_string(options.max_connections) + " becomes " + std::to_string(fits));
    options.connection_reserve = std::min(options.connection_reserve, fits / 20);
    options.max_connections = fits;
}

} // namespace

namespace {

std::string address(const std::string& host, std::uint16_t port) {
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

int copy_data(const std::string& from, const std::string& to) {
    try {
        std::vector<gt::app::DataFolderLock> locks;
        for (const auto& folder : gt::app::sqlite_folders({from, to}))
            locks.emplace_back(folder);
        std::cout << "copying " << gt::storage::describe_location(from) << " into "
                  << gt::storage::describe_location(to) << "\n";
        for (const auto& count : gt::storage::copy_data(from, to))
            std::cout << "  " << count.table << ": " << count.rows << " rows\n";
        std::cout << "done; every table's count matches\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "gloamtide-server: copy failed, nothing was written: " << e.what() << "\n";
        return 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = gt::config::parse(args, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    });
    if (!parsed.error.empty()) {
        std::cerr << "gloamtide-server: " << parsed.error << "\n(see gloamtide-server --help)\n";
        return 2;
    }
    auto& options = parsed.options;
    if (options.help) {
        std::cout << gt::config::usage();
        return 0;
    }
    if (options.version) {
        std::cout << "gloamtide-server " << gt::VERSION << "\n";
        return 0;
    }
    if (!options.copy_from.empty()) return copy_data(options.copy_from, options.copy_to);
    fit_descriptors(options);
    return_large_blocks();
    try {
        gt::app::ServerApp app(options);
        app.catch_signals();
        std::uint16_t port = app.start();
        gt::core::log_event("gloamtide-server " + std::string(gt::VERSION) + " listening on " +
                            address(options.host, port) + " (data " + options.data.string() + ", database " +
                            gt::storage::describe_location(gt::app::database_location(options)) + ", " +
                            std::to_string(options.threads) + " threads)");
        if (app.metrics_port() != 0)
            gt::core::log_event("metrics for the operator on " +
                                address(options.metrics_host, app.metrics_port()));
        app.run_until_signal();
    } catch (const std::exception& e) {
        std::cerr << "gloamtide-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
