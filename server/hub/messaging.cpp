// The hub's side of direct messages, pictures, photos and account deletion.

#include "hub/hub.h"

#include "core/clock.h"
#include "core/log.h"
#include "gloamtide/protocol.h"
#include "hub/game_archive.h"
#include "request/fields.h"
#include "social/messages.h"
#include "social/photos.h"
#include "social/pictures.h"

#include "auth/credentials.h"

namespace json = boost::json;
using gt::request::account_field;
using gt::request::id_field;
using gt::request::string_field;

namespace gt::hub {
namespace {} // namespace

// Validates each request on the hub and leaves the work to a storage task, which holds copies of
// the fields and not the connection. A refused request still returns true; false means that the
// type is not one of these.
bool Hub::messaging(ConnectionState& conn, std::string_view type, const json::object& message) {
    using gt::social::Conversations;
    using gt::social::PhotoBook;
    const std::string me = conn.account_id();
    auto& storage = storage_;
    if (type == gt::msg::MSG_SEND || type == gt::msg::IMG_SEND) {
        // The sender's own reference, passed along unread so that the client can match a result to
        // what it sent. It falls back to an empty string when absent.
        json::value ref = message.contains("ref") ? message.at("ref") : json::value("");
        std::string to = account_field(message, "to");
        bool picture = type == gt::msg::IMG_SEND;
        std::size_t bytes = picture ? gt::social::base64_size(string_field(message, "data")) : 0;
        // With no recipient the limit is not consulted, so a malformed message uses up no
        // allowance. `allowed` is then true, which makes the error below BAD_VALUE and not
        // NOT_ALLOWED.
        bool allowed = to.empty() || may_send_direct(me, bytes);
        if (to.empty() || !allowed) {
            send_error(conn, allowed ? gt::err::BAD_VALUE : gt::err::NOT_ALLOWED);
            // A picture gets this second reply because the error alone does not carry the
            // reference of the upload that failed.
            if (picture) send_json(conn, {{"t", "img_failed"}, {"ref", ref}});
            return true;
        }
        std::int64_t now = gt::core::wall_ms();
        if (picture) {
            std::string data = std::string(string_field(message, "data"));
            on_storage(me, [&storage, sent = sent_refs_, me, to, data = std::move(data), ref, now] {
                return Conversations(storage, *sent).send_picture(me, to, data, ref, now);
            });
        } else {
            std::string body = std::string(string_field(message, "body"));
            on_storage(me, [&storage, sent = sent_refs_, me, to, body = std::move(body), ref, now] {
                return Conversations(storage, *sent).send_text(me, to, body, ref, now);
            });
        }
    } else if (type == gt::msg::MSG_HISTORY) {
        std::string with = account_field(message, "with");
        std::int64_t before = id_field(message, "before");
        // `before` is sent only for an older page; one that is no message id must not read as the newest.
        if (with.empty() || (message.contains("before") && before == 0))
            return send_error(conn, gt::err::BAD_VALUE), true;
        on_storage(me,
                   [&storage, me, with, before] { return Conversations(storage).history(me, with, before); });
    } else if (type == gt::msg::HISTORY) {
        std::int64_t before = id_field(message, "before");
        if (message.contains("before") && before == 0) return send_error(conn, gt::err::BAD_VALUE), true;
        on_storage(me, [&storage, me, before] { return GameArchive(storage).history(me, before); });
    } else if (type == gt::msg::GAME_STORY) {
        std::int64_t id = id_field(message, "id");
        // Zero is what id_field gives when there is no usable id, so it is refused here without a
        // storage task.
        if (id == 0) return send_error(conn, gt::err::BAD_VALUE), true;
        on_storage(me, [&storage, me, id] { return GameArchive(storage).story(me, id); });
    } else if (type == gt::msg::MSG_SEEN) {
        std::string with = account_field(message, "with");
        if (with.empty()) return send_error(conn, gt::err::BAD_VALUE), true;
        on_storage(me, [&storage, me, with] { return Conversations(storage).seen(me, with); });
    } else if (type == gt::msg::REPORT_MSG) {
        // The allowance is taken before the fields are read, so each report counts against it
        // whatever it contains. The limiter runs on the hub's own clock, while the report is
        // stamped with wall time.
        if (!reports_.take(me, now_ms_())) return send_error(conn, gt::err::NOT_ALLOWED), true;
        std::int64_t id = id_field(message, "id");
        std::string reason = std::string(string_field(message, "reason"));
        std::int64_t now = gt::core::wall_ms();
        on_storage(me, [&storage, me, id, reason, now] {
            return Conversations(storage).report(me, id, reason, now);
        });
    } else if (type == gt::msg::IMG_GET) {
        std::int64_t id = id_field(message, "id");
        on_storage(me, [&storage, me, id] { return Conversations(storage).picture(me, id); });
    } else if (type == gt::msg::PHOTO_GET) {
        std::string account = account_field(message, "account");
        if (account.empty()) return send_error(conn, gt::err::BAD_VALUE), true;
        on_storage(me, [&storage, me, account] { return PhotoBook(storage).get(me, account); });
    } else if (type == gt::msg::PHOTO_SET || type == gt::msg::PHOTO_REMOVE) {
        std::string data =
            type == gt::msg::PHOTO_SET ? std::string(string_field(message, "data")) : std::string();
        bool remove = type == gt::msg::PHOTO_REMOVE;
        // The last argument receives the outcome of the change, so that a player who is signed in
        // here shows the new photo without signing in again.
        on_storage(
            me,
            [&storage, me, data = std::move(data), remove] {
                return remove ? PhotoBook(storage).remove(me) : PhotoBook(storage).set(me, data);
            },
            [this, me](const gt::social::Effects& effects) { photo_changed(me, effects); });
    } else if (type == gt::msg::ACCOUNT_DELETE) {
        delete_account(conn);
    } else {
        return false;
    }
    return true;
}

// Brings the live connection into line with a stored photo change. After an error the old photo
// still stands, and without a connection there is nothing to update.
void Hub::photo_changed(const std::string& account, const gt::social::Effects& effects) {
    if (!effects.error.empty()) return;
    ConnectionState* conn = connection_of_account(account);
    if (!conn) return;
    // The new value is taken from the "me_photo" message addressed to the account itself, so it
    // matches what the client is told.
    for (const auto& [to, message] : effects.sends)
        if (to == account && message.at("t") == "me_photo")
            conn->looks.photo = std::string(message.at("photo").as_string());
    // Must follow the loop above, as the identity and the friends' view are to be renewed with the
    // new photo.
    refresh_identity(*conn);
    presence_changed(account);
}

// Deletes in storage first and signs the account out only once that has worked. The connection is
// remembered by number, because the player may disconnect, or sign in to something else, before
// the hub task runs.
void Hub::delete_account(ConnectionState& conn) {
    std::string account = conn.account_id();
    std::uint64_t connection = conn.connection;
    auto alive = alive_;
    executors_.storage([this, alive, account, connection] {
        // Everyone whose list names the account: friends, both ends of requests, and those who blocked it.
        std::vector<std::string> friends;
        bool ok = true;
        try {
            // Both lists are read before the account is deleted, while the rows that name it are
            // still there.
            for (const auto& row : storage_.friend_rows(account))
                friends.push_back(row.card.id);
            for (auto& blocker : storage_.blockers_of(account))
                friends.push_back(std::move(blocker));
            storage_.delete_account(account);
            if (cluster_) {
                gt::social::Effects effects; // friends signed in elsewhere see the account go too
                effects.refresh = friends;
                forward_on_storage(account, effects);
            }
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while deleting an account: ") + e.what());
            ok = false;
        }
        executors_.hub([this, alive, account, connection, friends = std::move(friends), ok] {
            if (!*alive) return;
            ConnectionState* conn = find(connection);
            // After a failure the player stays signed in and is told of the error; none of the
            // clean-up below runs.
            if (!ok) {
                if (conn) send_error(*conn, gt::err::STORAGE_ERROR);
                return;
            }
            gt::core::log_event("deleted account " + account.substr(0, 8));
            // The connection may belong to another account by now, and that one must not be signed
            // out. If it still matches, the connection stays open but returns to its signed-out
            // state.
            if (conn && conn->account_id() == account) {
                send_json(*conn, {{"t", "account_deleted"}});
                if (engine_) engine_->remove(conn->player_id());
                conn->signed_in = false;
                conn->account = {};
                conn->identity_given = false;
                conn->looks = {};
                conn->presence = {};
                conn->friends_pushed_ms = ConnectionState::NEVER;
            }
            // Done even when the connection has gone, since the indexes and waiting questions are
            // kept by account and not by connection.
            signed_out(account);
            announce_session(account);
            // Only those connected here are marked for a new friend list; friends in other
            // processes were covered by the refresh forwarded from the storage task.
            for (const auto& other : friends)
                if (connection_of_account(other)) push_due_.insert(other);
            flush_friend_pushes();
        });
    });
}

// Drops what the hub keeps in memory for the account. Each step tolerates a missing entry, so
// calling it again for the same account does no harm.
void Hub::signed_out(const std::string& account) {
    auto key = account_key(account);
    auto bound = key ? by_account_.find(*key) : by_account_.end();
    // The signed-in count falls only when a binding was really removed, so a repeated call cannot
    // lower it twice.
    if (bound != by_account_.end()) {
        by_account_.erase(bound);
        --metrics_.signed_in;
    }
    push_due_.erase(account);
    forget_waiting(account);
    if (auto link = link_of_account_.find(account); link != link_of_account_.end()) {
        // The link is recorded in two maps. The entry in links_ goes first, because its key is
        // read through the iterator that the next line invalidates.
        links_.erase(link->second);
        link_of_account_.erase(link);
    }
    restored_at_.erase(account);
}

} // namespace gt::hub
