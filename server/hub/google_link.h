#pragma once

// Linking an account to a Google account, and restoring the account that a Google account already belongs
// to. The storage work runs on the storage thread; its result goes back to the game thread.

#include "storage/storage.h"

#include <string>

namespace gt::hub {

// What the sign-in page tells the player.
enum class LinkOutcome {
    linked,        // the account is linked now
    restored,      // the game got the account that the Google account belongs to
    refused,       // the token was refused
    no_link,       // no link under way has that nonce (unknown, used, or older than the window)
    offline,       // the game that started the link is not connected now
    storage_error, // nothing changed; may be tried again
};

struct GoogleLinkResult {
    enum class Status { linked, restored, no_account, storage_error } status = Status::storage_error;
    std::string account; // restored: the account that the Google account belongs to
    std::string secret;  // restored: its fresh secret, for the one connection that asked; never logged
};

// Links `account` to `subject` when the Google account is free or already this account's; otherwise gives
// the account it belongs to a fresh secret (only a keyed hash is kept, so the old one cannot be sent).
GoogleLinkResult link_or_restore(gt::storage::Storage& storage, const std::string& account,
                                 const std::string& subject);

} // namespace gt::hub
