#pragma once

// Failed tries of a secret, per address, shared by every thread. Each address has a small budget of
// failures that refills slowly; one that has used it up waits until it refills, whatever it sends then, so
// that guessing costs time and a right guess in the flood is refused like the rest.

#include "limits/rate_limit.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace gt::limits {

class FailureGate {
public:
    explicit FailureGate(Rate rate)
        : limiter_(rate) {}

    // 0 when `address` may try now; else the milliseconds until it may.
    std::int64_t wait_ms(const std::string& address, std::int64_t now_ms) const;
    void failed(const std::string& address, std::int64_t now_ms);
    // Addresses remembered (their budget not refilled yet).
    std::size_t tracked() const;

private:
    mutable std::mutex mutex_;
    AddressLimiter limiter_;
    std::int64_t last_sweep_ms_ = 0;
};

} // namespace gt::limits
