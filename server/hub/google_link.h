#pragma once

// Linking an account to a Google account, and restoring the account that a Google account already belongs
// to. The storage work runs on the storage thread; its result goes back to the hub thread.

#include "storage/storage.h"

#include <functional>
#include <string>

namespace gt::hub {

// What the sign-in page tells the player.
enum class LinkOutcome {
    linked,        // the account is linked now
    confirm,       // the Google account belongs to another account: its holder must agree to move it first
    restored,      // the game got the account that the Google account belongs to
    cancelled,     // the holder did not agree: nothing moved
    refused,       // the token was refused
    wrong_key,     // the post did not carry the link's key (or the question's token): nothing changed
    no_link,       // no link under way has that nonce (unknown, used, or older than the window)
    offline,       // the game that started the link is not connected now
    storage_error, // nothing changed; may be tried again
};

struct LinkReport {
    LinkOutcome outcome = LinkOutcome::storage_error;
    // confirm: the account that would move and the one the device that started the link is signed in
    // as, each as NAME#TAG, and the one-time token that the holder's answer must carry.
    std::string moving = {};
    std::string staying = {};
    std::string confirmation = {};
};
using LinkDone = std::function<void(LinkReport)>;

// The sign-in page's Google post, its token checked.
struct GoogleAnswer {
    std::string nonce;
    std::string key;     // the link key, as the page read it from its address
    std::string subject; // the Google account; "" when the token was refused
};

// The holder's answer on the page that asks whether to move the account.
struct RestoreAnswer {
    std::string nonce;
    std::string key;
    std::string confirmation;
    bool move = false;
};

struct GoogleLinkResult {
    enum class Status { linked, ask, restored, no_account, storage_error } status = Status::storage_error;
    std::string account; // ask, restored: the account that the Google account belongs to
    std::string secret;  // restored: its fresh secret, for the one connection that asked; never logged
    std::string moving;  // ask: that account as NAME#TAG
    std::string staying; // ask: the account that started the link as NAME#TAG
};

// Links `account` to `subject` when the Google account is free or already this account's; otherwise says
// which account it belongs to (ask) and changes nothing.
GoogleLinkResult link_or_ask(gt::storage::Storage& storage, const std::string& account,
                             const std::string& subject);

// Gives `owner` a fresh secret (only a keyed hash is kept, so the old one cannot be sent), when `subject`
// still belongs to it and `account`, which asked for it, still exists; no_account otherwise.
GoogleLinkResult restore_account(gt::storage::Storage& storage, const std::string& account,
                                 const std::string& subject, const std::string& owner);

} // namespace gt::hub
