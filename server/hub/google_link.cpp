// The hub's side of the Google link: `link_start` registers the nonce that the sign-in page will carry, and
// the checked token comes back here to link or restore over the connection that asked.

#include "hub/google_link.h"
#include "hub/hub.h"

#include "auth/credentials.h"
#include "core/log.h"
#include "gloamtide/protocol.h"
#include "request/fields.h"

namespace json = boost::json;
using gt::request::string_field;

namespace gt::hub {
namespace {

// The client's nonce, lower-cased; "" when it is not one.
std::string nonce_field(const json::object& message) {
    std::string_view nonce = string_field(message, "nonce");
    return gt::auth::valid_link_nonce(nonce) ? gt::auth::lower_ascii(nonce) : std::string();
}

} // namespace

GoogleLinkResult link_or_restore(gt::storage::Storage& storage, const std::string& account,
                                 const std::string& subject) {
    using Status = GoogleLinkResult::Status;
    GoogleLinkResult result;
    try {
        if (!storage.find_account(account)) {
            result.status = Status::no_account;
            return result;
        }
        auto owner = storage.account_of_google(subject);
        if (!owner || *owner == account) {
            storage.link_google(account, subject);
            result.status = Status::linked;
            return result;
        }
        std::string secret = gt::auth::to_hex(gt::auth::random_bytes(32));
        std::string salt = gt::auth::new_salt();
        storage.replace_secret(*owner, salt, gt::auth::hash_secret(salt, secret));
        result.status = Status::restored;
        result.account = *owner;
        result.secret = std::move(secret);
    } catch (const std::exception& e) {
        gt::core::log_event(std::string("storage error while linking a Google account: ") + e.what());
        result.status = Status::storage_error;
    }
    return result;
}

void Hub::link_start(ConnectionState& conn, const json::object& message) {
    auto failed = [&](std::string_view code) {
        send_json(conn, {{"t", gt::msg::LINK_FAILED}, {"code", code}});
    };
    if (!options_.google_sign_in) return failed(gt::err::GOOGLE_FAILED);
    std::string nonce = nonce_field(message);
    if (nonce.empty()) return failed(gt::err::BAD_VALUE);
    auto known = links_.find(nonce);
    if (known != links_.end()) {
        // A nonce belongs to the account that sent it first; the same game after a reconnection takes it
        // over on its new connection.
        if (known->second.account != conn.account_id()) return failed(gt::err::GOOGLE_FAILED);
        known->second.connection = conn.connection;
        return;
    }
    std::string account = conn.account_id();
    auto earlier = link_of_account_.find(account);
    if (earlier != link_of_account_.end()) links_.erase(earlier->second);
    links_[nonce] = {account, conn.connection, now_ms_()};
    link_of_account_[account] = nonce;
}

ConnectionState* Hub::link_connection(const PendingLink& link) {
    ConnectionState* conn = find(link.connection);
    if (conn && conn->account_id() == link.account) return conn;
    return connection_of_account(link.account);
}

void Hub::google_checked(const std::string& nonce, const std::string& subject,
                         std::function<void(LinkOutcome)> done) {
    auto it = links_.find(nonce);
    if (it == links_.end() || now_ms_() - it->second.started_ms > options_.link_window_ms) {
        if (it != links_.end()) {
            link_of_account_.erase(it->second.account);
            links_.erase(it);
        }
        return done(LinkOutcome::no_link);
    }
    PendingLink link = it->second;
    ConnectionState* conn = link_connection(link);
    if (subject.empty()) {
        if (conn) send_json(*conn, {{"t", gt::msg::LINK_FAILED}, {"code", gt::err::GOOGLE_FAILED}});
    } else if (!conn) {
        // Kept: the game may reconnect and the player try the page again.
        return done(LinkOutcome::offline);
    }
    links_.erase(it);
    link_of_account_.erase(link.account);
    if (subject.empty()) return done(LinkOutcome::refused);
    auto alive = alive_;
    executors_.storage([this, alive, link, subject, done = std::move(done)] {
        GoogleLinkResult result = link_or_restore(storage_, link.account, subject);
        executors_.hub([this, alive, link, result = std::move(result), done = std::move(done)] {
            if (*alive) finish_link(link.account, link.connection, result, done);
        });
    });
}

void Hub::finish_link(const std::string& account, std::uint64_t connection, const GoogleLinkResult& result,
                      const std::function<void(LinkOutcome)>& done) {
    using Status = GoogleLinkResult::Status;
    ConnectionState* conn = link_connection({account, connection, 0});
    switch (result.status) {
    case Status::no_account:
        return done(LinkOutcome::no_link);
    case Status::storage_error:
        if (conn) send_json(*conn, {{"t", gt::msg::LINK_FAILED}, {"code", gt::err::STORAGE_ERROR}});
        return done(LinkOutcome::storage_error);
    case Status::linked:
        gt::core::log_event("account " + account.substr(0, 8) + " linked to a Google account");
        // A game that went away meanwhile learns it from the next `me`.
        if (conn) send_json(*conn, {{"t", gt::msg::LINKED}});
        return done(LinkOutcome::linked);
    case Status::restored:
        gt::core::log_event("account " + result.account.substr(0, 8) + " restored on the connection of " +
                            account.substr(0, 8));
        // Gone before the answer: the secret is lost with it, and the next restore makes another.
        if (!conn) return done(LinkOutcome::offline);
        restored_at_[result.account] = now_ms_();
        send_json(*conn,
                  {{"t", gt::msg::ACCOUNT_RESTORE}, {"account", result.account}, {"secret", result.secret}});
        return done(LinkOutcome::restored);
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
        } else {
            ++it;
        }
    }
}

} // namespace gt::hub
