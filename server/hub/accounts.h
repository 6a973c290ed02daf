#pragma once

// Account work that runs on the storage thread: signing in (creating the account on first sight) and
// recording a finished game. Results are plain values handed back to the game thread.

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
};

SignInResult sign_in(gt::storage::Storage& storage, const SignIn& request);

// A stored record, repaired where damaged; a new record for "".
boost::json::object parse_record(const std::string& text);

// The progress record's level, worn frame and worn title.
int level_of(const boost::json::object& progress);
std::string worn(const boost::json::object& progress, std::string_view slot);

} // namespace gt::hub
