#include "app/server_app.h"
#include "config/options.h"
#include "core/log.h"
#include "gloamtide/version.h"
#include "storage/copy_data.h"
#include "storage/open_storage.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

std::string address(const std::string& host, std::uint16_t port) {
    return (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

int copy_data(const std::string& from, const std::string& to) {
    try {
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
    const auto& options = parsed.options;
    if (options.help) {
        std::cout << gt::config::usage();
        return 0;
    }
    if (options.version) {
        std::cout << "gloamtide-server " << gt::VERSION << "\n";
        return 0;
    }
    if (!options.copy_from.empty()) return copy_data(options.copy_from, options.copy_to);
    try {
        gt::app::ServerApp app(options);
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
