/*
 * Decides whether an address may open another connection and counts those it holds. admit checks
 * the caps and the handshake budget under one mutex, then hands out a ticket whose deleter calls
 * release, so the counts fall when its last copy goes. Addresses count by the exact string passed
 * in; admit does not apply address_key itself.
 */
#include "limits/address_gate.h"

#include <arpa/inet.h>

#include <cstring>
#include <iterator>

namespace gt::limits {
namespace {

constexpr std::int64_t SWEEP_EVERY_MS = 10'000;

} // namespace

// Plain IPv4 text fails the IPv6 parse and comes back unchanged, the same form an IPv4-mapped
// address is reduced to.
std::string address_key(const std::string& address) {
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return address;
    char text[INET6_ADDRSTRLEN] = {};
    static constexpr unsigned char V4_MAPPED[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(v6.s6_addr, V4_MAPPED, sizeof V4_MAPPED) == 0) {
        inet_ntop(AF_INET, v6.s6_addr + 12, text, sizeof text);
        return text;
    }
    std::memset(v6.s6_addr + 8, 0, 8);
    inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

AddressGate::Verdict AddressGate::admit(const std::string& address, std::int64_t now_ms) {
    std::lock_guard lock(mutex_);
    // Swept before the emplace: a fresh entry has no connection and a full budget, so a later
    // sweep would erase it under the iterator.
    if (now_ms - last_sweep_ms_ >= SWEEP_EVERY_MS) sweep(now_ms);
    auto emplaced = entries_.try_emplace(address, Entry{0, TokenBucket(caps_.handshakes)});
    auto it = emplaced.first;
    const bool fresh = emplaced.second;
    Entry& entry = it->second;
    auto refuse = [&](Admission why) {
        if (fresh) entries_.erase(it);
        return Verdict{why, nullptr};
    };
    // With the default caps, an address already holding a connection is refused from 19,000 on, a
    // new one from 20,000.
    if (total_ >= caps_.total) return refuse(Admission::server_full);
    // Within the reserve, only an address without a connection gets in.
    if (entry.live > 0 && total_ + caps_.reserve >= caps_.total) return refuse(Admission::server_full);
    if (entry.live >= caps_.per_address) return refuse(Admission::address_full);
    // The caps come first, so their refusals cost no token. The entry stays, since its drained
    // bucket must be remembered.
    if (!entry.handshakes.take(now_ms)) return Verdict{Admission::too_fast, nullptr};
    ++entry.live;
    ++total_;
    auto self = shared_from_this();
    Ticket ticket(static_cast<void*>(nullptr), [self, address](void*) { self->release(address); });
    return {Admission::admitted, std::move(ticket)};
}

void AddressGate::release(const std::string& address) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    if (it == entries_.end() || it->second.live == 0) return;
    --it->second.live;
    --total_;
}

// Needs mutex_ held, as admit does.
void AddressGate::sweep(std::int64_t now_ms) {
    last_sweep_ms_ = now_ms;
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.live == 0 && it->second.handshakes.full(now_ms) ? entries_.erase(it) : std::next(it);
}

std::size_t AddressGate::held(const std::string& address) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(address);
    return it == entries_.end() ? 0 : it->second.live;
}

std::size_t AddressGate::total() const {
    std::lock_guard lock(mutex_);
    return total_;
}

std::size_t AddressGate::tracked() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace gt::limits
