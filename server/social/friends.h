#pragma once

// Friendship, requests, blocks, reports and search. Runs on the storage thread; every change is written
// before anything is confirmed.

#include "social/effects.h"
#include "storage/storage.h"

#include <boost/json.hpp>

#include <string>

namespace gt::social {

inline constexpr std::size_t SEARCH_LIMIT = 20;
inline constexpr std::size_t SEARCH_MAX_CHARS = 64;

class FriendBook {
public:
    explicit FriendBook(gt::storage::Storage& storage)
        : storage_(storage) {}

    // The `friends` message (without presence).
    boost::json::object list(const std::string& me);
    Effects request(const std::string& me, const std::string& to);
    Effects respond(const std::string& me, const std::string& from, bool accept);
    Effects remove(const std::string& me, const std::string& other);
    Effects block(const std::string& me, const std::string& other, std::int64_t now_ms);
    Effects unblock(const std::string& me, const std::string& other);
    Effects report(const std::string& me, const std::string& other, std::string_view reason,
                   std::int64_t now_ms);
    // `q` as typed: a name prefix, or "Name#1234" for exactly one player.
    Effects search(const std::string& me, std::string_view q);

    // Either of the two blocked the other.
    bool blocked_between(const std::string& a, const std::string& b);
    bool are_friends(const std::string& a, const std::string& b);

private:
    // A known account other than `me`.
    bool someone_else(const std::string& me, const std::string& other);
    // A known account other than `me` that neither blocked; otherwise the refusal.
    std::string check_other(const std::string& me, const std::string& other);
    gt::storage::Storage& storage_;
};

} // namespace gt::social
