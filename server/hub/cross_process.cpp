// The hub's side of several processes on one database. Each process keeps a sessions row for every account
// signed in to it and announces presence changes on the shared channel; what a request here does for an
// account signed in elsewhere goes to that process as a notice of a few ids, and the receiver reads the rows
// and sends what a local delivery sends. Rows are the truth: a notice missed costs staleness, never a
// message (messages are rows).
//
// Notices, JSON objects with "k" for the kind, "p" the sending process:
//   presence {a}            on the shared channel: friends of `a` get their list again
//   refresh {to}            `to`'s friend list changed
//   msg {to, id}            a direct message or picture `id` for `to`
//   read {to, by}           `by` read `to`'s messages
//   hidden {to, id}         message `id` was reported and is hidden
//   friend_req {to, from}   `from` asks `to` to be friends
//   invite {to, from, code} `from` invites `to` into room `code`
//   join_request {to, from, code}  `from` asks to join `to` in room `code` (or its host)
//   join_requested {to, host}  `to`'s request waits for the friend (or the room's host)
//   seat {to, code}         `to` may join room `code`
//   signed_in {to}          `to` signed in on the sending process: the older connection here closes
//   error {to, code}        `to` is refused with an error code

#include "hub/hub.h"

#include "core/log.h"
#include "game/room_code.h"
#include "gloamtide/protocol.h"
#include "request/fields.h"
#include "social/entries.h"
#include "social/messages.h"

#include <algorithm>

namespace json = boost::json;
using gt::request::account_field;
using gt::request::id_field;
using gt::request::string_field;

namespace gt::hub {
namespace {

constexpr std::size_t NOTICE_MAX = 7'900; // PostgreSQL refuses payloads of 8,000 bytes

bool known_error(std::string_view code) {
    return std::find(gt::err::ALL.begin(), gt::err::ALL.end(), code) != gt::err::ALL.end();
}

// The notice that carries `message` for `account` to its process, by ids; nothing for what never crosses.
std::optional<json::object> notice_for(const std::string& account, const json::object& message) {
    std::string_view type = string_field(message, "t");
    if (type == gt::msg::MSG && !message.contains("ref")) {
        const json::value* record = message.if_contains("m");
        if (!record || !record->is_object()) return std::nullopt;
        return json::object{{"k", "msg"}, {"to", account}, {"id", id_field(record->as_object(), "id")}};
    }
    if (type == gt::msg::MSG_READ)
        return json::object{{"k", "read"}, {"to", account}, {"by", string_field(message, "by")}};
    if (type == gt::msg::MSG_HIDDEN)
        return json::object{{"k", "hidden"}, {"to", account}, {"id", id_field(message, "id")}};
    if (type == gt::msg::FRIEND_REQ) {
        const json::value* from = message.if_contains("from");
        if (!from || !from->is_object()) return std::nullopt;
        return json::object{
            {"k", "friend_req"}, {"to", account}, {"from", string_field(from->as_object(), "id")}};
    }
    return std::nullopt;
}

json::object person_of(const gt::storage::PlayerCard& card) {
    return {{"id", card.id}, {"name", card.profile.name}, {"gender", card.profile.gender}};
}

} // namespace

void Hub::set_cluster(gt::storage::ClusterStore* store, std::string process) {
    cluster_ = store;
    process_ = std::move(process);
}

void Hub::notify_on_storage(const std::string& process, const json::object& notice) {
    json::object sent = notice;
    sent["p"] = process_;
    std::string payload = json::serialize(sent);
    if (payload.size() > NOTICE_MAX) {
        gt::core::log_event("a notice for another process was too long to send");
        return;
    }
    cluster_->notify(gt::storage::process_channel(process), payload);
    ++metrics_.cluster_notices_sent;
}

void Hub::announce_session(const std::string& account, bool tell_here) {
    if (!cluster_) return;
    std::optional<gt::storage::SessionRow> row;
    if (ConnectionState* conn = connection_of_account(account))
        row = row_from_presence(account, process_, conn->presence);
    const auto& lane = executors_.cluster ? executors_.cluster : executors_.storage;
    lane([this, alive = alive_, account, tell_here, row = std::move(row)] {
        try {
            if (row)
                cluster_->put_session(*row);
            else
                cluster_->drop_session(process_, account);
            // Only friends hear of it: a player with none costs the others nothing. The notice names the
            // friends, so that a process none of them is on has nothing to read.
            std::vector<std::string> friends = storage_.friend_ids(account);
            if (friends.empty()) return;
            if (tell_here)
                executors_.hub([this, alive, friends] {
                    if (!*alive) return;
                    for (const auto& other : friends)
                        if (connection_of_account(other)) push_due_.insert(other);
                    flush_friend_pushes();
                });
            json::object notice{{"k", "presence"}, {"p", process_}, {"a", account}};
            json::array named(friends.begin(), friends.end());
            notice["f"] = std::move(named);
            std::string payload = json::serialize(notice);
            if (payload.size() > NOTICE_MAX) {
                notice.erase("f"); // too many to name: each process reads them
                payload = json::serialize(notice);
            }
            cluster_->notify(gt::storage::SHARED_CHANNEL, payload);
            ++metrics_.cluster_notices_sent;
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while writing a session: ") + e.what());
        }
    });
}

void Hub::put_first_session(const gt::storage::Account& account) {
    Presence presence;
    presence.show_online = account.privacy.show_online;
    presence.allow_join = account.privacy.allow_join;
    try {
        cluster_->put_session(row_from_presence(account.id, process_, presence));
    } catch (const std::exception& e) {
        gt::core::log_event(std::string("storage error while writing a session: ") + e.what());
    }
}

void Hub::forward_on_storage(const std::string& asker, const gt::social::Effects& effects) {
    std::vector<std::string> others;
    auto note = [&](const std::string& account) {
        if (account != asker && std::find(others.begin(), others.end(), account) == others.end())
            others.push_back(account);
    };
    for (const auto& [account, message] : effects.sends)
        note(account);
    for (const auto& account : effects.refresh)
        note(account);
    if (others.empty()) return;
    try {
        // An account with a row here is served here; one with rows elsewhere only, on those processes
        // (a row left by a connection closing there is harmless: a process ignores who is not its own).
        std::unordered_map<std::string, std::vector<std::string>> processes_of;
        std::vector<std::string> here;
        for (const auto& row : cluster_->sessions(others)) {
            if (row.process == process_)
                here.push_back(row.account);
            else
                processes_of[row.account].push_back(row.process);
        }
        for (const auto& account : here)
            processes_of.erase(account);
        auto pass_on = [&](const std::string& account, const json::object& notice) {
            if (auto found = processes_of.find(account); found != processes_of.end())
                for (const auto& process : found->second)
                    notify_on_storage(process, notice);
        };
        for (const auto& [account, message] : effects.sends)
            if (processes_of.contains(account))
                if (auto notice = notice_for(account, message)) pass_on(account, *notice);
        for (const auto& account : effects.refresh)
            pass_on(account, {{"k", "refresh"}, {"to", account}});
    } catch (const std::exception& e) {
        gt::core::log_event(std::string("storage error while passing effects on: ") + e.what());
    }
}

void Hub::find_elsewhere(const std::string& me, const std::string& other, RemoteFriend then) {
    auto alive = alive_;
    executors_.storage([this, alive, me, other, then = std::move(then)] {
        std::optional<gt::storage::SessionRow> found;
        std::string name;
        try {
            for (auto& row : cluster_->sessions({other}))
                if (row.process != process_ && !found) found = std::move(row);
            if (auto card = storage_.card(other)) name = card->profile.name;
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while finding a friend: ") + e.what());
        }
        executors_.hub([this, alive, me, found = std::move(found), name = std::move(name), then] {
            if (!*alive) return;
            if (ConnectionState* conn = connection_of_account(me)) then(*conn, found, name);
        });
    });
}

void Hub::move_to_room(ConnectionState& conn, const std::string& code,
                       std::function<void(ConnectionState&)> otherwise) {
    if (engine_ && engine_->has_room(code)) return seat_in(conn, code);
    move_elsewhere(conn, code, {{"t", gt::msg::MOVED}, {"code", code}}, std::move(otherwise));
}

void Hub::move_to_watch(ConnectionState& conn, const std::string& code, const std::string& friend_account,
                        std::function<void(ConnectionState&)> otherwise) {
    json::object moved{{"t", gt::msg::MOVED}, {"code", code}, {"watch", true}};
    if (!friend_account.empty()) moved["friend"] = friend_account;
    move_elsewhere(conn, code, std::move(moved), std::move(otherwise));
}

void Hub::move_elsewhere(ConnectionState& conn, const std::string& code, json::object moved,
                         std::function<void(ConnectionState&)> otherwise) {
    if (!cluster_) return otherwise(conn);
    // What the player sends meanwhile waits, so that it follows the join whichever way it goes.
    conn.busy = true;
    std::uint64_t connection = conn.connection;
    auto alive = alive_;
    executors_.storage([this, alive, connection, code, moved = std::move(moved), otherwise = std::move(otherwise)] {
        std::optional<std::string> url;
        try {
            url = cluster_->room_url(process_, code);
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while finding a room: ") + e.what());
        }
        executors_.hub([this, alive, connection, url = std::move(url), moved, otherwise]() mutable {
            if (!*alive) return;
            ConnectionState* conn = find(connection);
            if (!conn) return;
            conn->busy = false;
            if (url) {
                moved["url"] = *url;
                send_json(*conn, moved);
            } else {
                otherwise(*conn);
            }
            run_waiting(held_, connection);
        });
    });
}

void Hub::join_elsewhere(ConnectionState& me, const std::string& friend_account,
                         const std::optional<gt::storage::SessionRow>& row) {
    if (!row || !row->show_online) return send_error(me, gt::err::FRIEND_OFFLINE);
    Presence where = presence_from_row(*row);
    if (where.room.empty()) return send_error(me, gt::err::FRIEND_UNAVAILABLE);
    JoinWay way = join_way(where);
    if (way == JoinWay::none) return send_error(me, gt::err::FRIEND_UNAVAILABLE);
    if (way == JoinWay::direct)
        return move_to_room(me, where.room,
                            [this](ConnectionState& here) { send_error(here, gt::err::FRIEND_UNAVAILABLE); });
    // The friend's process puts the question to whoever answers it there, and tells the asker.
    json::object notice{
        {"k", "join_request"}, {"to", friend_account}, {"from", me.account_id()}, {"code", where.room}};
    executors_.storage([this, process = row->process, notice = std::move(notice)] {
        try {
            notify_on_storage(process, notice);
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while passing a join request on: ") + e.what());
        }
    });
}

void Hub::tell_account(const std::string& account, json::object notice,
                       std::function<void(ConnectionState&)> here) {
    if (ConnectionState* conn = connection_of_account(account)) return here(*conn);
    if (!cluster_) return;
    notice["to"] = account;
    executors_.storage([this, account, notice = std::move(notice)] {
        try {
            for (const auto& row : cluster_->sessions({account}))
                if (row.process != process_) notify_on_storage(row.process, notice);
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while passing a notice on: ") + e.what());
        }
    });
}

void Hub::close_older_elsewhere(const std::string& account) {
    if (!cluster_) return;
    executors_.storage([this, account] {
        try {
            for (const auto& row : cluster_->sessions({account}))
                if (row.process != process_)
                    notify_on_storage(row.process, {{"k", "signed_in"}, {"to", account}});
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while passing a sign-in on: ") + e.what());
        }
    });
}

void Hub::refuse_account(const std::string& account, std::string_view code) {
    tell_account(account, {{"k", "error"}, {"code", code}},
                 [this, code](ConnectionState& conn) { send_error(conn, code); });
}

void Hub::cluster_notice(const json::object& notice) {
    std::string_view kind = string_field(notice, "k");
    if (kind == "presence") {
        std::string account = account_field(notice, "a");
        if (account.empty()) return;
        const json::value* named = notice.if_contains("f");
        if (!named || !named->is_array()) return push_friends_of(account);
        // The friends are named: only those signed in here get their list again, without a read.
        for (const json::value& other : named->as_array())
            if (other.is_string() && connection_of_account(std::string(other.as_string())))
                push_due_.insert(std::string(other.as_string()));
        flush_friend_pushes();
        return;
    }
    ConnectionState* to = connection_of_account(account_field(notice, "to"));
    if (to) heard_for(*to, kind, notice);
}

void Hub::heard_for(ConnectionState& to, std::string_view kind, const json::object& notice) {
    const std::string account = to.account_id();
    auto& storage = storage_;
    if (kind == "refresh") {
        push_due_.insert(account);
        flush_friend_pushes();
    } else if (kind == "read") {
        std::string by = account_field(notice, "by");
        if (!by.empty()) send_json(to, {{"t", gt::msg::MSG_READ}, {"by", by}});
    } else if (kind == "hidden") {
        if (std::int64_t id = id_field(notice, "id"); id > 0)
            send_json(to, {{"t", gt::msg::MSG_HIDDEN}, {"id", id}});
    } else if (kind == "msg") {
        std::int64_t id = id_field(notice, "id");
        if (id <= 0) return;
        // As a delivery here sends it: the stored record, for its receiver only.
        deliver_heard([&storage, account, id] {
            gt::social::Effects effects;
            auto stored = storage.message(id);
            if (stored && stored->receiver == account && !stored->hidden)
                effects.send(account, {{"t", gt::msg::MSG}, {"m", gt::social::record_json(*stored)}});
            return effects;
        });
    } else if (kind == "friend_req") {
        std::string from = account_field(notice, "from");
        if (from.empty()) return;
        deliver_heard([&storage, account, from] {
            gt::social::Effects effects;
            if (storage.relation(from, account) != gt::storage::Relation::friends)
                if (auto card = storage.card(from))
                    effects.send(account,
                                 {{"t", gt::msg::FRIEND_REQ}, {"from", gt::social::card_json(*card)}});
            effects.refresh.push_back(account);
            return effects;
        });
    } else if (kind == "invite" || kind == "join_request") {
        std::string from = account_field(notice, "from");
        std::string code = gt::game::normalise_room_code(string_field(notice, "code"));
        if (from.empty() || code.empty()) return;
        auto alive = alive_;
        bool invited = kind == "invite";
        executors_.storage([this, alive, account, from, code, invited] {
            std::optional<gt::storage::PlayerCard> card;
            try {
                card = storage_.card(from);
            } catch (const std::exception& e) {
                gt::core::log_event(std::string("storage error while reading a card: ") + e.what());
            }
            if (!card) return;
            executors_.hub([this, alive, account, code, invited, from = person_of(*card)] {
                if (!*alive) return;
                ConnectionState* conn = connection_of_account(account);
                if (!conn) return;
                if (invited)
                    return send_json(*conn, {{"t", gt::msg::INVITE}, {"from", from}, {"code", code}});
                asked_to_join(*conn, from, code);
            });
        });
    } else if (kind == "seat") {
        std::string code = gt::game::normalise_room_code(string_field(notice, "code"));
        if (!code.empty())
            move_to_room(to, code,
                         [this](ConnectionState& here) { send_error(here, gt::err::FRIEND_UNAVAILABLE); });
    } else if (kind == "join_requested") {
        send_json(to,
                  {{"t", gt::msg::JOIN_REQUESTED}, {"host", gt::request::bool_field(notice, "host", false)}});
    } else if (kind == "signed_in") {
        close_older(to);
    } else if (kind == "error") {
        std::string_view code = string_field(notice, "code");
        if (known_error(code)) send_error(to, code);
    }
}

void Hub::deliver_heard(std::function<gt::social::Effects()> work) {
    auto alive = alive_;
    executors_.storage([this, alive, work = std::move(work)] {
        gt::social::Effects effects;
        try {
            effects = work();
        } catch (const std::exception& e) {
            // The player asked for nothing: there is nobody to refuse.
            gt::core::log_event(std::string("storage error while reading what another process sent: ") +
                                e.what());
            return;
        }
        executors_.hub([this, alive, effects = std::move(effects)] {
            if (*alive) apply(effects);
        });
    });
}

void Hub::cluster_caught_up() {
    // What was announced while this process could not hear is in the rows the lists are read with.
    for (const auto& [account, connection] : by_account_)
        push_due_.insert(account_text(account));
    flush_friend_pushes();
}

void Hub::cluster_revived() {
    // The others dropped this process's sessions and told their players these accounts went offline.
    for (const auto& [account, connection] : by_account_)
        announce_session(account_text(account));
}

void Hub::accounts_gone(const std::vector<std::string>& accounts) {
    for (const auto& account : accounts)
        if (!connection_of_account(account)) push_friends_of(account);
}

} // namespace gt::hub
