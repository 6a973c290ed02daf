/*
 * Builds a stamped line in memory and hands it to stderr in one call, unless a process-wide atomic
 * flag has switched logging off.
 */
#include "core/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace gt::core {
namespace {
std::atomic<bool> enabled{true};
}

void set_log_enabled(bool on) {
    enabled = on;
}

void log_event(std::string_view line) {
    if (!enabled) return;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // gmtime_r fills this caller's own struct; gmtime's shared one could be overwritten by another
    // thread.
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    // Adding 1000 and cutting the first digit keeps leading zeros: 7 becomes "1007", then "007".
    std::string out =
        std::string(stamp) + "." + std::to_string(1000 + millis).substr(1) + "Z " + std::string(line) + "\n";
    // One write per line keeps lines from several threads whole.
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

} // namespace gt::core
