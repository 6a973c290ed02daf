/*
 * Checks how AddressGate admits connections under its four caps: share per address, handshake
 * rate, total and reserve. Time is passed in as milliseconds, so no test sleeps. An admitted
 * connection lasts as long as its ticket, which is why the tests store tickets to keep slots taken
 * and drop them to free slots. Each test sets the other caps wide enough that only the one under
 * test refuses.
 */
#include "limits/address_gate.h"

#include <gtest/gtest.h>

#include <vector>

using namespace gt::limits;

namespace {

std::shared_ptr<AddressGate> gate(AddressCaps caps) {
    return std::make_shared<AddressGate>(caps);
}

} // namespace

TEST(AddressGate, OneAddressHoldsAtMostItsShareAndGetsSlotsBack) {
    auto g = gate({.per_address = 3, .handshakes = {100, 100}, .total = 100, .reserve = 10});
    std::vector<AddressGate::Ticket> held;
    for (int i = 0; i < 3; ++i) {
        auto verdict = g->admit("10.0.0.1", 0);
        ASSERT_EQ(verdict.admission, Admission::admitted);
        // The vector's copy keeps the slot taken after `verdict` goes out of scope, and pop_back()
        // below then drops the last copy and frees it.
        held.push_back(verdict.ticket);
    }
    EXPECT_EQ(g->admit("10.0.0.1", 0).admission, Admission::address_full);
    EXPECT_EQ(g->admit("10.0.0.2", 0).admission, Admission::admitted); // others are not affected
    EXPECT_EQ(g->held("10.0.0.1"), 3u);
    held.pop_back();
    EXPECT_EQ(g->held("10.0.0.1"), 2u);
    EXPECT_EQ(g->admit("10.0.0.1", 0).admission, Admission::admitted);
}

TEST(AddressGate, HandshakesPerAddressAreRateLimited) {
    auto g = gate({.per_address = 100, .handshakes = {2, 1}, .total = 100, .reserve = 0});
    std::vector<AddressGate::Ticket> held;
    for (int i = 0; i < 2; ++i)
        held.push_back(g->admit("10.0.0.1", 0).ticket);
    // Two handshakes at once, then one per second: after 500 ms only half a token is back. By 1000
    // ms it is whole, so the refused try cost nothing.
    EXPECT_EQ(g->admit("10.0.0.1", 500).admission, Admission::too_fast);
    EXPECT_EQ(g->admit("10.0.0.2", 500).admission, Admission::admitted);
    auto later = g->admit("10.0.0.1", 1000);
    EXPECT_EQ(later.admission, Admission::admitted);
    EXPECT_EQ(g->held("10.0.0.1"), 3u);
}

TEST(AddressGate, TheReserveGoesOnlyToAddressesWithoutAConnection) {
    // Many addresses together fill the server up to its reserve; then only newcomers get in.
    auto g = gate({.per_address = 10, .handshakes = {100, 100}, .total = 6, .reserve = 2});
    std::vector<AddressGate::Ticket> held;
    // Two addresses take two slots each, which makes 4 = 6 - 2 and leaves just the reserve. Each
    // is far below its own share of 10, so the refusal that follows comes from the total.
    for (int i = 0; i < 4; ++i) {
        auto verdict = g->admit("10.0.0." + std::to_string(i % 2), 0);
        ASSERT_EQ(verdict.admission, Admission::admitted) << i;
        held.push_back(verdict.ticket);
    }
    EXPECT_EQ(g->admit("10.0.0.0", 0).admission, Admission::server_full);
    // Named so that the ticket lives on: this one and the next bring the total to 5 and 6. A
    // temporary would give its slot back at once.
    auto newcomer = g->admit("10.0.0.7", 0);
    EXPECT_EQ(newcomer.admission, Admission::admitted);
    auto another = g->admit("10.0.0.8", 0);
    EXPECT_EQ(another.admission, Admission::admitted);
    EXPECT_EQ(g->admit("10.0.0.9", 0).admission, Admission::server_full); // the whole budget is used
    EXPECT_EQ(g->total(), 6u);
}

TEST(AddressGate, ForgetsAddressesThatLeftAndRefilled) {
    auto g = gate({.per_address = 5, .handshakes = {5, 1}, .total = 100, .reserve = 0});
    for (int i = 0; i < 50; ++i)
        g->admit("10.1.0." + std::to_string(i), 0); // each ticket is dropped at once
    EXPECT_EQ(g->total(), 0u);
    // Each earlier address spent one of five tokens and has it back after a second, so all 50 can
    // go by now. The new address has just spent one and stays tracked.
    g->admit("10.2.0.1", 60'000); // a later admission sweeps the ones that refilled
    EXPECT_EQ(g->tracked(), 1u);
}

TEST(AddressKey, IPv6CountsByItsSlash64AndMappedIPv4AsIPv4) {
    struct Case {
        std::string address, key;
    };
    // Two addresses that differ only in their last four groups must get the same key. Text that is
    // not an address, such as "?", comes back unchanged.
    const Case cases[] = {
        {"10.1.2.3", "10.1.2.3"},
        {"::ffff:10.1.2.3", "10.1.2.3"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"::1", "::/64"},
        {"?", "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(address_key(c.address), c.key) << c.address;
}
