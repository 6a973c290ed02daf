#include "app/server_app.h"
#include "config/options.h"
#include "core/log.h"
#include "gloamtide/version.h"
#include "storage/open_storage.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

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
    try {
        gt::app::ServerApp app(options);
        std::uint16_t port = app.start();
        std::string host =
            options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host;
        gt::core::log_event("gloamtide-server " + std::string(gt::VERSION) + " listening on " + host + ":" +
                            std::to_string(port) + " (data " + options.data.string() + ", database " +
                            gt::storage::describe_location(gt::app::database_location(options)) + ", " +
                            std::to_string(options.threads) + " threads)");
        app.run_until_signal();
    } catch (const std::exception& e) {
        std::cerr << "gloamtide-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
