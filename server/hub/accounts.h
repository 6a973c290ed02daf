#pragma once

// Account work that runs on the storage thread: signing in (creating the account on first sight) and
// recording a finished game. Results are plain values handed back to the hub thread.

#include "storage/storage.h"

#include <boost/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gt::hub {

struct SignIn {
    std::string account; // already checked and lower-cased
    std::string secret;  // already checked; never stored or logged
    gt::storage::Profile profile;
    gt::storage::Privacy privacy;
    std::int64_t now_ms = 0;
    // Asked on the storage thread before a new account is made; false refuses it (too many from the
    // address). Empty: always allowed.
    std::function<bool()> may_create;
};

inline constexpr std::int64_t MS_PER_DAY = 86'400'000;
// Days since the Unix epoch, in UTC: the period of daily quotas.
inline std::int64_t utc_day(std::int64_t wall_ms) {
    return wall_ms / MS_PER_DAY;
}

struct SignInResult {
    enum class Status {
        ok,
        created,
        wrong_secret,
        too_many_new,
        storage_error
    } status = Status::storage_error;
    gt::storage::Account account; // salt and hash cleared
    boost::json::object progress;
    // The bytes of pictures the account has stored on the UTC day of the sign-in.
    std::int64_t picture_day = 0;
    std::int64_t picture_bytes = 0;
};

SignInResult sign_in(gt::storage::Storage& storage, const SignIn& request);

// A stored record, repaired where damaged; a new record for "".
boost::json::object parse_record(const std::string& text);

// The progress record's level, worn frame and worn title.
int level_of(const boost::json::object& progress);
std::string worn(const boost::json::object& progress, std::string_view slot);

} // namespace gt::hub
