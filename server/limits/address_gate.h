#pragma once

// Connections per address. One address may hold only so many connections and open only so many a second,
// and the last slots of the server's whole budget go only to addresses that hold none yet, so that a flood
// from a few addresses cannot take every descriptor from new players. Safe to call from any thread.

#include "limits/rate_limit.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace gt::limits {

struct AddressCaps {
    std::size_t per_address = 64; // live connections one address may hold
    Rate handshakes{20, 5};       // connections one address may open: twenty at once, then five a second
    std::size_t total = 20'000;   // connections the server holds at most
    std::size_t reserve = 1'000;  // of `total`, kept for addresses that hold no connection yet
};

enum class Admission { admitted, address_full, too_fast, server_full };

// What every per-address limit counts by: an IPv4 address as it is (also when written IPv4-mapped), an
// IPv6 address by its /64 prefix, since one host may choose any address in it. Text that is no address
// stays as it is.
std::string address_key(const std::string& address);

class AddressGate : public std::enable_shared_from_this<AddressGate> {
public:
    explicit AddressGate(AddressCaps caps = {})
        : caps_(caps) {}

    // A held slot; dropping the last copy gives it back.
    using Ticket = std::shared_ptr<void>;
    struct Verdict {
        Admission admission = Admission::admitted;
        Ticket ticket; // null unless admitted
    };
    // Must be called on a gate owned by a shared_ptr (tickets keep it alive).
    Verdict admit(const std::string& address, std::int64_t now_ms);

    std::size_t held(const std::string& address) const;
    std::size_t total() const;
    // Addresses that are remembered (live connections or a handshake budget still refilling).
    std::size_t tracked() const;

private:
    struct Entry {
        std::size_t live = 0;
        TokenBucket handshakes;
    };
    void release(const std::string& address);
    void sweep(std::int64_t now_ms);

    AddressCaps caps_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    std::size_t total_ = 0;
    std::int64_t last_sweep_ms_ = 0;
};

} // namespace gt::limits
