/*
 * Puts one mutex around an AddressLimiter, so that threads share the failure budgets and asking
 * for the wait spends nothing.
 */
#include "limits/failure_gate.h"

namespace gt::limits {
namespace {

constexpr std::int64_t SWEEP_EVERY_MS = 60'000;

} // namespace

std::int64_t FailureGate::wait_ms(const std::string& address, std::int64_t now_ms) const {
    std::lock_guard lock(mutex_);
    return limiter_.wait_ms(address, now_ms);
}

void FailureGate::failed(const std::string& address, std::int64_t now_ms) {
    std::lock_guard lock(mutex_);
    // Failures from many addresses would otherwise be remembered for ever.
    if (now_ms - last_sweep_ms_ >= SWEEP_EVERY_MS) {
        limiter_.sweep(now_ms);
        last_sweep_ms_ = now_ms;
    }
    // On an empty budget this takes nothing, so failures during a wait do not lengthen it.
    limiter_.failed(address, now_ms);
}

std::size_t FailureGate::tracked() const {
    std::lock_guard lock(mutex_);
    return limiter_.tracked();
}

} // namespace gt::limits
