// Invitations into the player's room and requests to join a friend's room, with the approvals they need:
// the room host approves invitations by others into a private room and joins that the friend cannot grant;
// a friend who does not let friends join directly decides on each request.

#include "hub/hub.h"

#include "auth/credentials.h"
#include "core/log.h"
#include "gloamtide/protocol.h"
#include "hub/accounts.h"
#include "progression/progress.h"
#include "progression/unlocks.h"
#include "request/fields.h"

namespace json = boost::json;
using gt::request::account_field;
using gt::request::flag_field;

namespace gt::hub {
namespace {

// Each of the three tables has its own cap, so one player can have 32 joins to answer as a host
// and another 32 as a friend.
constexpr std::size_t WAITING_MAX = 32; // per answering player

// False when the answerer already has too many questions waiting; the asker is then told so.
bool remember(WaitingTable& table, const std::string& answerer, const std::string& about, Waiting waiting) {
    auto& mine = table[answerer];
    // A question about an account that is already listed gets past the cap because it replaces the
    // entry instead of adding one. With 32 waiting, a repeat is stored and a question about a 33rd
    // account is refused.
    if (mine.size() >= WAITING_MAX && !mine.contains(about)) return false;
    mine[about] = std::move(waiting);
    return true;
}

// Removes the question as it returns it, so each question can be answered once and a second answer
// finds nothing. The answerer's own row is the only one searched, so nobody can answer a question
// put to someone else.
std::optional<Waiting> take(WaitingTable& table, const std::string& answerer, const std::string& about) {
    auto it = table.find(answerer);
    if (it == table.end()) return std::nullopt;
    auto found = it->second.find(about);
    if (found == it->second.end()) return std::nullopt;
    Waiting waiting = std::move(found->second);
    it->second.erase(found);
    // A row goes with its last question, so the table holds no empty rows for players who have
    // answered everything.
    if (it->second.empty()) table.erase(it);
    return waiting;
}

} // namespace

// Clears the account in both of its roles: the row of questions it was to answer, then the
// questions it asked, which sit in other players' rows and can only be found by walking the whole
// table.
void Hub::forget_waiting(const std::string& account) {
    for (WaitingTable* table : {&invites_for_host_, &joins_for_friend_, &joins_for_host_}) {
        table->erase(account);
        for (auto it = table->begin(); it != table->end();) {
            std::erase_if(it->second,
                          [&account](const auto& entry) { return entry.second.asker == account; });
            // Erasing a row invalidates its iterator, so the loop goes on from the one that erase
            // returns.
            it = it->second.empty() ? table->erase(it) : std::next(it);
        }
    }
}

// Describes a player to other clients. The same object is stored with a waiting question, and
// asked_to_join reads the asker's account back from its "id", so that key must stay a string.
json::object Hub::person(const ConnectionState& conn) const {
    return {{"id", conn.account_id()}, {"name", conn.profile.name}, {"gender", conn.profile.gender.view()}};
}

// Returns true for each type it recognises, even when the request is refused with an error; false
// means only that the type belongs elsewhere.
bool Hub::invitations(ConnectionState& conn, std::string_view type, const json::object& message) {
    if (type == gt::msg::INVITE || type == gt::msg::JOIN_FRIEND) {
        // An invitation names the other player in "to", a join in "id". An empty result or the
        // sender's own account is refused before any lookup starts.
        std::string other = account_field(message, type == gt::msg::INVITE ? "to" : "id");
        if (other.empty() || other == conn.account_id())
            send_error(conn, gt::err::BAD_VALUE);
        else if (type == gt::msg::INVITE)
            invite(conn, other);
        else
            join_friend(conn, other);
    } else if (type == gt::msg::INVITE_ANSWER || type == gt::msg::JOIN_ANSWER ||
               type == gt::msg::HOST_ANSWER) {
        // An answer that says neither yes nor no leaves the question waiting.
        std::optional<bool> accept = flag_field(message, "accept");
        if (!accept)
            send_error(conn, gt::err::BAD_VALUE);
        else if (type == gt::msg::INVITE_ANSWER)
            answer_invite(conn, account_field(message, "to"), *accept);
        else
            answer_join(conn, account_field(message, "from"), *accept, type == gt::msg::HOST_ANSWER);
    } else {
        return false;
    }
    return true;
}

// Runs `then` on the hub only if the two are friends and neither blocks the other. The check reads
// storage, so it hops to the storage executor and back. The caller gets its answer later, and
// anything it read beforehand may have changed by then.
void Hub::when_friends(const std::string& me, const std::string& other,
                       std::function<void(ConnectionState&)> then) {
    auto alive = alive_;
    executors_.storage([this, alive, me, other, then = std::move(then)] {
        std::string refusal;
        try {
            // Blocks are tested first, in both directions, so a block wins over a friendship that
            // still stands.
            if (storage_.blocks(me, other) || storage_.blocks(other, me))
                refusal = gt::err::BLOCKED;
            else if (storage_.relation(me, other) != gt::storage::Relation::friends)
                refusal = gt::err::NOT_FRIENDS;
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while checking a friendship: ") + e.what());
            // A failed read counts as a refusal; otherwise the empty string would let the request
            // through unchecked.
            refusal = gt::err::STORAGE_ERROR;
        }
        executors_.hub([this, alive, me, refusal, then] {
            if (!*alive) return;
            // The connection is looked up again by account instead of being carried through the
            // tasks, since the player may have left in the meantime. If so, there is nobody to
            // answer and `then` is dropped.
            ConnectionState* conn = connection_of_account(me);
            if (!conn) return;
            if (!refusal.empty()) return send_error(*conn, refusal);
            then(*conn);
        });
    });
}

// Checks what can be checked at once, then finds the friend in this process or, with a cluster, in
// another one. Both paths end in invite_friend, which needs the friend's name for the host's
// question.
void Hub::invite(ConnectionState& conn, const std::string& friend_account) {
    update_presence(conn);
    if (conn.presence.room.empty()) return send_error(conn, gt::err::NOT_IN_ROOM);
    const std::string account = conn.account_id();
    // Tested before when_friends, so a refused repeat causes no storage read.
    if (!pair_allowed(invitations_sent_, account, friend_account))
        return send_error(conn, gt::err::NOT_ALLOWED);
    when_friends(account, friend_account, [this, account, friend_account](ConnectionState& me) {
        // A friend who hides being online is offline here too, or the answer would give them away.
        if (ConnectionState* invited = connection_of_account(friend_account)) {
            if (!invited->presence.show_online) return send_error(me, gt::err::FRIEND_OFFLINE);
            return invite_friend(me, friend_account, invited->profile.name);
        }
        if (!cluster_) return send_error(me, gt::err::FRIEND_OFFLINE);
        find_elsewhere(account, friend_account,
                       [this, friend_account](ConnectionState& me, std::optional<gt::storage::SessionRow> row,
                                              const std::string& name) {
                           if (!row || !row->show_online) return send_error(me, gt::err::FRIEND_OFFLINE);
                           invite_friend(me, friend_account, name);
                       });
    });
}

void Hub::invite_friend(ConnectionState& me, const std::string& friend_account, const std::string& name) {
    const Presence& mine = me.presence;
    // The inviter may have left the room while storage was being asked, so the test made in invite
    // is repeated here.
    if (mine.room.empty()) return send_error(me, gt::err::NOT_IN_ROOM);
    const std::string account = me.account_id();
    const std::string code = mine.room;
    // Progress counts each friend once; asking again in the same room does not even look.
    if (counted_invites_.try_emplace(account + ">" + friend_account + ">" + code, code).second)
        count_invite(account, friend_account);
    // A host needs nobody's approval, and neither does anyone in a public room. Only a guest in a
    // private room goes on to ask the host.
    if (mine.hosting || mine.is_public) return deliver_invite(me, friend_account, code);
    // Presence names the host by player id, but questions are filed under an account, so a host
    // who is not signed in cannot be asked.
    ConnectionState* host = connection_of_player(mine.host);
    if (!host || !host->signed_in) return send_error(me, gt::err::NEED_HOST);
    // Filed under the host with the invited friend as the key, because the host's answer names
    // that friend in "to". The inviter is kept as the asker and the room code is fixed now.
    if (!remember(invites_for_host_, host->account_id(), friend_account, {account, code, person(me)}))
        return send_error(me, gt::err::NOT_ALLOWED);
    send_json(me, {{"t", "invite_pending"}});
    send_json(*host, {{"t", "invite_ask"},
                      {"from", person(me)},
                      {"to", json::object{{"id", friend_account}, {"name", name}}}});
}

// The object with "k" and the callback carry the same news in two forms. The callback holds copies
// of the inviter's details, so it does not depend on the inviter's connection.
void Hub::deliver_invite(ConnectionState& inviter, const std::string& invited, const std::string& code) {
    tell_account(invited, {{"k", "invite"}, {"from", inviter.account_id()}, {"code", code}},
                 [this, from = person(inviter), code](ConnectionState& friend_conn) {
                     send_json(friend_conn, {{"t", "invite"}, {"from", from}, {"code", code}});
                 });
}

// The host's decision on an invitation. The question is taken out before anything else, so it is
// used up even if the inviter has gone; then nobody is told and no invitation is sent.
void Hub::answer_invite(ConnectionState& conn, const std::string& invited, bool accept) {
    auto waiting = take(invites_for_host_, conn.account_id(), invited);
    if (!waiting) return send_error(conn, gt::err::BAD_VALUE);
    ConnectionState* inviter = connection_of_account(waiting->asker);
    if (!accept) {
        if (inviter) send_error(*inviter, gt::err::INVITE_DECLINED);
        return;
    }
    // The invitation carries the room code stored with the question, not the inviter's present
    // room.
    if (inviter) deliver_invite(*inviter, invited, waiting->code);
}

// Seats the asker at once where the room and the friend's settings allow it, and otherwise hands
// over to asked_to_join. Other processes are searched only when the friend has no connection here.
void Hub::join_friend(ConnectionState& conn, const std::string& friend_account) {
    when_friends(conn.account_id(), friend_account, [this, friend_account](ConnectionState& me) {
        ConnectionState* friend_conn = connection_of_account(friend_account);
        if (!friend_conn && cluster_)
            return find_elsewhere(
                me.account_id(), friend_account,
                [this, friend_account](ConnectionState& me, std::optional<gt::storage::SessionRow> row,
                                       const std::string&) { join_elsewhere(me, friend_account, row); });
        // A hidden friend gets the same error as an absent one, so the asker cannot tell them
        // apart.
        if (!friend_conn || !friend_conn->presence.show_online)
            return send_error(me, gt::err::FRIEND_OFFLINE);
        const Presence& where = friend_conn->presence;
        if (where.room.empty()) return send_error(me, gt::err::FRIEND_UNAVAILABLE);
        if (join_way(where) == JoinWay::direct) return seat_in(me, where.room);
        asked_to_join(*friend_conn, person(me), where.room);
    });
}

// Decides for a friend connected here who must answer. The asker is known only by account and is
// reached through tell_account or refuse_account, so they need no connection in this process.
void Hub::asked_to_join(ConnectionState& friend_conn, const json::object& from, const std::string& code) {
    const std::string account = std::string(from.at("id").as_string());
    const std::string friend_account = friend_conn.account_id();
    update_presence(friend_conn);
    const Presence& where = friend_conn.presence;
    // The friend has left that room (or hidden) since the asker looked.
    if (!where.show_online || where.room != code) return refuse_account(account, gt::err::FRIEND_UNAVAILABLE);
    // The way is worked out again from refreshed presence, so a request that needed approval a
    // moment ago can now end in a direct seat.
    switch (join_way(where)) {
    case JoinWay::direct:
        return tell_account(account, {{"k", "seat"}, {"code", code}},
                            [this, code](ConnectionState& asker) { seat_in(asker, code); });
    case JoinWay::friend_: {
        if (!remember(joins_for_friend_, friend_account, account, {account, code, from}))
            return refuse_account(account, gt::err::NOT_ALLOWED);
        send_json(friend_conn, {{"t", "join_request"}, {"from", from}});
        return tell_join_requested(account, false);
    }
    case JoinWay::host: {
        // Here the friend is not asked at all: the question goes straight to the host, and "via"
        // tells the host whose friend is asking.
        ConnectionState* host = connection_of_player(where.host);
        if (!host || !host->signed_in) return refuse_account(account, gt::err::NEED_HOST);
        if (!remember(joins_for_host_, host->account_id(), account, {account, code, from}))
            return refuse_account(account, gt::err::NOT_ALLOWED);
        send_json(*host, {{"t", "join_ask_host"}, {"from", from}, {"via", friend_conn.profile.name}});
        return tell_join_requested(account, true);
    }
    case JoinWay::none:
        return refuse_account(account, gt::err::FRIEND_UNAVAILABLE);
    }
}

// The flag tells the asker who has to decide: false for the friend, true for the host of the room.
void Hub::tell_join_requested(const std::string& asker, bool host) {
    tell_account(asker, {{"k", "join_requested"}, {"host", host}}, [this, host](ConnectionState& conn) {
        send_json(conn, {{"t", "join_requested"}, {"host", host}});
    });
}

// Handles both stages of a join. In a private room hosted by a third player, the friend's yes
// moves the question from joins_for_friend_ to joins_for_host_; the host's yes then arrives with
// as_host set, finds it there and leads to the seat.
void Hub::answer_join(ConnectionState& conn, const std::string& requester, bool accept, bool as_host) {
    auto waiting = take(as_host ? joins_for_host_ : joins_for_friend_, conn.account_id(), requester);
    if (!waiting) return send_error(conn, gt::err::BAD_VALUE);
    // The asker may be signed in to another process: what they hear goes there.
    if (!connection_of_account(requester) && !cluster_) return;
    if (!accept) return refuse_account(requester, gt::err::JOIN_DECLINED);
    // The friend agreed; a private room that someone else hosts still needs its host.
    update_presence(conn);
    const Presence& where = conn.presence;
    // The friend has left the room since: there is nothing of theirs to join any more.
    if (!as_host && where.room != waiting->code)
        return refuse_account(requester, gt::err::FRIEND_UNAVAILABLE);
    // Skipped for a host's answer, which is final, and for a friend who hosts the room or is in a
    // public one.
    if (!as_host && !where.hosting && !where.is_public) {
        ConnectionState* host = connection_of_player(where.host);
        if (!host || !host->signed_in) return refuse_account(requester, gt::err::NEED_HOST);
        // The whole question is copied over, so the host's answer still finds the original asker
        // and room code.
        if (!remember(joins_for_host_, host->account_id(), requester, *waiting))
            return refuse_account(requester, gt::err::NOT_ALLOWED);
        send_json(*host, {{"t", "join_ask_host"}, {"from", waiting->from}, {"via", conn.profile.name}});
        return tell_join_requested(requester, true);
    }
    tell_account(requester, {{"k", "seat"}, {"code", waiting->code}},
                 [this, code = waiting->code](ConnectionState& asker) { seat_in(asker, code); });
}

// Joins the room on the player's behalf by giving the engine the same kind of message as a join,
// filled from the stored profile. Without an engine there are no rooms, so the code counts as not
// found.
void Hub::seat_in(ConnectionState& conn, const std::string& code) {
    if (!engine_) return send_error(conn, gt::err::ROOM_NOT_FOUND);
    const auto& p = conn.profile;
    give_identity(conn);
    engine_->handle(conn.player_id(), {{"t", "join"},
                                       {"code", code},
                                       {"name", p.name},
                                       {"gender", p.gender.view()},
                                       {"country", p.country.view()},
                                       {"avatar", static_cast<int>(p.avatar)}});
    // Presence is refreshed after the engine has handled the join, so that it reflects the
    // outcome.
    update_presence(conn);
}

// Loads, changes and saves the progress record in one storage task, then passes the result to the
// hub for delivery. It changes nothing about the invitation itself, which goes ahead even if this
// fails.
void Hub::count_invite(const std::string& account, const std::string& friend_account) {
    auto alive = alive_;
    executors_.storage([this, alive, account, friend_account] {
        ProgressResult result;
        try {
            json::object record = parse_record(storage_.load_progress(account));
            // A friend already counted leaves the record as it was, so nothing is saved or
            // announced.
            if (!gt::progression::count_invitation(record, friend_account)) return;
            gt::progression::Update update;
            update.record = std::move(record);
            // Unlocking works on the updated record and comes before the message and the save, so
            // both include what this invitation earned.
            gt::progression::Unlocked unlocked = gt::progression::unlock(update.record);
            update.new_achievements = std::move(unlocked.achievements);
            update.new_frames = std::move(unlocked.frames);
            update.new_titles = std::move(unlocked.titles);
            // Inviting does not move the rank, so before and after are set equal and no change
            // shows.
            update.rank.before = update.rank.after = static_cast<int>(update.record["rank"].as_int64());
            json::object message = gt::progression::progress_message(update);
            storage_.save_progress(account, json::serialize(update.record), standing_of(update.record));
            // Filled only after the save has succeeded; an exception before this point returns
            // without telling the player of progress that was not stored.
            result.account = account;
            result.level = level_of(update.record);
            result.frame = worn(update.record, "frame");
            result.title = worn(update.record, "title");
            result.message = std::move(message);
        } catch (const std::exception& e) {
            gt::core::log_event(std::string("storage error while counting an invitation: ") + e.what());
            return;
        }
        executors_.hub([this, alive, result = std::move(result)] {
            if (*alive) deliver_progress({result});
        });
    });
}

} // namespace gt::hub
