// The hub's side of the Google link: `link_start` registers the nonce that the sign-in page will carry and
// the digest of the key that only the page holds; the checked token comes back here to link, or to ask the
// holder of the Google account whether to move their account to the connection that asked.

#include "hub/google_link.h"
#include "hub/hub.h"

#include "auth/credentials.h"
#include "core/log.h"
#include "gloamtide/protocol.h"
#include "request/fields.h"

#include <algorithm>

namespace json = boost::json;
using gt::request::string_field;

namespace gt::hub {
namespace {

// The client's nonce, lower-cased; "" when it is not one.
std::string nonce_field(const json::object& message) {
    std::string_view nonce = string_field(message, "nonce");
    return gt::auth::valid_link_nonce(nonce) ? gt::auth::lower_ascii(nonce) : std::string();
}

// The SHA-256 of the link key that only the game and its sign-in page know, lower-cased; "" when absent or
// not of that form. The game sends the digest, not the key: the key reaches the server only from the page.
std::string key_digest_field(const json::object& message) {
    std::string_view digest = string_field(message, "key");
    return gt::auth::valid_link_key(digest) ? gt::auth::lower_ascii(digest) : std::string();
}

bool digest_matches(std::string_view secret, std::string_view digest) {
    return gt::auth::same_in_constant_time(gt::auth::sha256_hex(gt::auth::lower_ascii(secret)), digest);
}

std::string label_of(const gt::storage::Account& account) {
    return account.profile.name + "#" + std::to_string(account.tag);
}

GoogleLinkResult storage_failed(const std::exception& e) {
    gt::core::log_event(std::string("storage error while linking a Google account: ") + e.what());
    return {};
}

} // namespace

GoogleLinkResult link_or_ask(gt::storage::Storage& storage, const std::string& account,
                             const std::string& subject) {
    using Status = GoogleLinkResult::Status;
    GoogleLinkResult result;
    try {
        auto asking = storage.find_account(account);
        if (!asking) {
            result.status = Status::no_account;
            return result;
        }
        auto owner = storage.account_of_google(subject);
        if (!owner || *owner == account) {
            storage.link_google(account, subject);
            result.status = Status::linked;
            return result;
        }
        auto moving = storage.find_account(*owner);
        if (!moving) {
            result.status = Status::no_account;
            return result;
        }
        result.status = Status::ask;
        result.account = *owner;
        result.moving = label_of(*moving);
        result.staying = label_of(*asking);
    } catch (const std::exception& e) {
        return storage_failed(e);
    }
    return result;
}

GoogleLinkResult restore_account(gt::storage::Storage& storage, const std::string& account,
                                 const std::string& subject, const std::string& owner) {
    using Status = GoogleLinkResult::Status;
    GoogleLinkResult result;
    try {
        // Either may have changed while the holder read the question (a deleted account, say).
        if (!storage.find_account(account) || storage.account_of_google(subject) != owner) {
            result.status = Status::no_account;
            return result;
        }
        std::string secret = gt::auth::to_hex(gt::auth::random_bytes(32));
        std::string salt = gt::auth::new_salt();
        storage.replace_secret(owner, salt, gt::auth::hash_secret(salt, secret));
        result.status = Status::restored;
        result.account = owner;
        result.secret = std::move(secret);
    } catch (const std::exception& e) {
        return storage_failed(e);
    }
    return result;
}

void Hub::link_start(ConnectionState& conn, const json::object& message) {
    auto failed = [&](std::string_view code) {
        send_json(conn, {{"t", gt::msg::LINK_FAILED}, {"code", code}});
    };
    if (!options_.google_sign_in) return failed(gt::err::GOOGLE_FAILED);
    std::string nonce = nonce_field(message);
    std::string key_digest = key_digest_field(message);
    if (nonce.empty() || key_digest.empty()) return failed(gt::err::BAD_VALUE);
    auto known = links_.find(nonce);
    if (known != links_.end()) {
        // A nonce belongs to the account that sent it first, with its key; the same game after a
        // reconnection takes it over on its new connection.
        if (known->second.account != conn.account_id() || known->second.key_digest != key_digest)
            return failed(gt::err::GOOGLE_FAILED);
        known->second.connection = conn.connection;
        return;
    }
    std::string account = conn.account_id();
    auto earlier = link_of_account_.find(account);
    if (earlier != link_of_account_.end()) links_.erase(earlier->second);
    links_[nonce] = {account, conn.connection, now_ms_(), std::move(key_digest), std::nullopt};
    link_of_account_[account] = nonce;
}

ConnectionState* Hub::link_connection(const PendingLink& link) {
    ConnectionState* conn = find(link.connection);
    if (conn && conn->account_id() == link.account) return conn;
    return connection_of_account(link.account);
}

void Hub::drop_link(const std::string& nonce) {
    auto it = links_.find(nonce);
    if (it == links_.end()) return;
    link_of_account_.erase(it->second.account);
    links_.erase(it);
}

Hub::PendingLink* Hub::keyed_link(const std::string& nonce, const std::string& key, const LinkDone& done) {
    auto it = links_.find(nonce);
    if (it == links_.end() || now_ms_() - it->second.started_ms > options_.link_window_ms) {
        drop_link(nonce);
        done({LinkOutcome::no_link});
        return nullptr;
    }
    // Whoever saw the nonce in the page's address has not got the key: they change nothing, and the
    // player's own sign-in on the page still works.
    if (!digest_matches(key, it->second.key_digest)) {
        done({LinkOutcome::wrong_key});
        return nullptr;
    }
    return &it->second;
}

void Hub::google_checked(GoogleAnswer answer, LinkDone done) {
    PendingLink* found = keyed_link(answer.nonce, answer.key, done);
    if (!found) return;
    PendingLink link = *found;
    ConnectionState* conn = link_connection(link);
    if (answer.subject.empty()) {
        if (conn) send_json(*conn, {{"t", gt::msg::LINK_FAILED}, {"code", gt::err::GOOGLE_FAILED}});
        drop_link(answer.nonce);
        return done({LinkOutcome::refused});
    }
    // Kept: the game may reconnect and the player try the page again.
    if (!conn) return done({LinkOutcome::offline});
    // One sign-in at a time; a restore question puts the link back.
    drop_link(answer.nonce);
    link.connection = conn->connection;
    link.restore.reset();
    auto alive = alive_;
    executors_.storage([this, alive, nonce = std::move(answer.nonce), link = std::move(link),
                        subject = std::move(answer.subject), done = std::move(done)] {
        GoogleLinkResult result = link_or_ask(storage_, link.account, subject);
        executors_.hub([this, alive, nonce, link, subject, result = std::move(result), done] {
            if (*alive) finish_link(nonce, link, subject, result, done);
        });
    });
}

void Hub::finish_link(const std::string& nonce, PendingLink link, const std::string& subject,
                      const GoogleLinkResult& result, const LinkDone& done) {
    using Status = GoogleLinkResult::Status;
    ConnectionState* conn = link_connection(link);
    switch (result.status) {
    case Status::no_account:
    case Status::restored:
        return done({LinkOutcome::no_link});
    case Status::storage_error:
        if (conn) send_json(*conn, {{"t", gt::msg::LINK_FAILED}, {"code", gt::err::STORAGE_ERROR}});
        return done({LinkOutcome::storage_error});
    case Status::linked:
        gt::core::log_event("account " + link.account.substr(0, 8) + " linked to a Google account");
        // A game that went away meanwhile learns it from the next `me`.
        if (conn) send_json(*conn, {{"t", gt::msg::LINKED}});
        return done({LinkOutcome::linked});
    case Status::ask:
        return ask_to_move(nonce, std::move(link), subject, result, done);
    }
}

// The Google account belongs to another account. Whoever signed in may be its holder on a new device, or
// its holder lured to a page that someone else's game opened: nothing moves until they have read which
// account goes to which device and said yes. The game hears nothing meanwhile.
void Hub::ask_to_move(const std::string& nonce, PendingLink link, const std::string& subject,
                      const GoogleLinkResult& result, const LinkDone& done) {
    auto current = link_of_account_.find(link.account);
    if (current != link_of_account_.end() && current->second != nonce) return done({LinkOutcome::no_link});
    std::string confirmation = gt::auth::to_hex(gt::auth::random_bytes(32));
    std::int64_t until =
        std::min(now_ms_() + options_.restore_question_ms, link.started_ms + options_.link_window_ms);
    link.restore =
        PendingRestore{subject, result.account, gt::auth::sha256_hex(confirmation), link.connection, until};
    std::string account = link.account;
    links_[nonce] = std::move(link);
    link_of_account_[account] = nonce;
    done({LinkOutcome::confirm, result.moving, result.staying, std::move(confirmation)});
}

void Hub::restore_answered(RestoreAnswer answer, LinkDone done) {
    PendingLink* link = keyed_link(answer.nonce, answer.key, done);
    if (!link) return;
    if (link->restore && now_ms_() > link->restore->until_ms) link->restore.reset();
    if (!link->restore) return done({LinkOutcome::no_link});
    if (!digest_matches(answer.confirmation, link->restore->confirmation))
        return done({LinkOutcome::wrong_key});
    PendingRestore restore = *link->restore;
    std::string account = link->account;
    if (!answer.move) {
        ConnectionState* conn = link_connection(*link);
        drop_link(answer.nonce);
        if (conn) send_json(*conn, {{"t", gt::msg::LINK_FAILED}, {"code", gt::err::GOOGLE_FAILED}});
        return done({LinkOutcome::cancelled});
    }
    ConnectionState* conn = find(restore.connection);
    if (!conn || conn->account_id() != account) {
        // Not the device the question named any more: the link stays for the game's return, and the
        // player signs in on the page again.
        link->restore.reset();
        return done({LinkOutcome::offline});
    }
    drop_link(answer.nonce);
    auto alive = alive_;
    executors_.storage([this, alive, account, restore, done = std::move(done)] {
        GoogleLinkResult result = restore_account(storage_, account, restore.subject, restore.owner);
        executors_.hub(
            [this, alive, account, connection = restore.connection, result = std::move(result), done] {
                if (*alive) finish_restore(account, connection, result, done);
            });
    });
}

void Hub::finish_restore(const std::string& account, std::uint64_t connection, const GoogleLinkResult& result,
                         const LinkDone& done) {
    using Status = GoogleLinkResult::Status;
    ConnectionState* conn = find(connection);
    if (conn && conn->account_id() != account) conn = nullptr;
    switch (result.status) {
    case Status::no_account:
    case Status::linked:
    case Status::ask:
        return done({LinkOutcome::no_link});
    case Status::storage_error:
        if (conn) send_json(*conn, {{"t", gt::msg::LINK_FAILED}, {"code", gt::err::STORAGE_ERROR}});
        return done({LinkOutcome::storage_error});
    case Status::restored:
        gt::core::log_event("account " + result.account.substr(0, 8) + " restored on the connection of " +
                            account.substr(0, 8));
        // Gone before the answer: the secret is lost with it, and the next restore makes another.
        if (!conn) return done({LinkOutcome::offline});
        restored_at_[result.account] = now_ms_();
        send_json(*conn,
                  {{"t", gt::msg::ACCOUNT_RESTORE}, {"account", result.account}, {"secret", result.secret}});
        return done({LinkOutcome::restored});
    }
}

void Hub::forget_stale_links() {
    std::int64_t now = now_ms_();
    std::erase_if(restored_at_,
                  [&](const auto& entry) { return now - entry.second > options_.link_window_ms; });
    for (auto it = links_.begin(); it != links_.end();) {
        if (now - it->second.started_ms > options_.link_window_ms) {
            link_of_account_.erase(it->second.account);
            it = links_.erase(it);
            continue;
        }
        if (it->second.restore && now > it->second.restore->until_ms) it->second.restore.reset();
        ++it;
    }
}

} // namespace gt::hub
