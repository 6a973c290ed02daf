#pragma once

#include <chrono>
#include <cstdint>

namespace gt::core {

// Milliseconds since the Unix epoch: the room clock that the clients correct against.
inline std::int64_t wall_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Milliseconds on a clock that never jumps, for rate limits.
inline std::int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace gt::core
