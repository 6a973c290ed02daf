/*
 * Carries out friend requests, blocks, reports and searches against storage. An operation checks
 * its input, makes its change, then returns an Effects that names whom to message and whose friend
 * list to send again; nothing is sent from here. A refusal returns before any write and carries
 * only an error code. The book holds no state besides the storage reference, so relations are read
 * afresh when a call depends on them.
 */
#include "social/friends.h"

#include "social/entries.h"

#include "gloamtide/protocol.h"
#include "gloamtide/text.h"

namespace json = boost::json;
using gt::storage::Relation;

namespace gt::social {
namespace {

using gt::text::trim;
using gt::text::utf8_length;

// "Name#1234" → name and tag; anything else → the whole text and 0.
std::pair<std::string_view, int> split_code(std::string_view q) {
    // The last # splits, so a name may hold one itself: "A#B#12" gives "A#B" and 12.
    std::size_t hash = q.rfind('#');
    // At most nine digits are taken, so the largest tag, 999999999, fits an int.
    if (hash == std::string_view::npos || hash == 0 || hash + 1 == q.size() || q.size() - hash - 1 > 9)
        return {q, 0};
    int tag = 0;
    for (char c : q.substr(hash + 1)) {
        if (c < '0' || c > '9') return {q, 0};
        tag = tag * 10 + (c - '0');
    }
    return {trim(q.substr(0, hash)), tag};
}

} // namespace

bool FriendBook::someone_else(const std::string& me, const std::string& other) {
    return other != me && storage_.card(other);
}

// Returns an empty string when the request may go on; an unknown account is refused before blocks
// are looked up.
std::string FriendBook::check_other(const std::string& me, const std::string& other) {
    if (!someone_else(me, other)) return std::string(gt::err::BAD_VALUE);
    if (blocked_between(me, other)) return std::string(gt::err::BLOCKED);
    return {};
}

bool FriendBook::blocked_between(const std::string& a, const std::string& b) {
    // A block has a direction, so both are asked.
    return storage_.blocks(a, b) || storage_.blocks(b, a);
}

bool FriendBook::are_friends(const std::string& a, const std::string& b) {
    return storage_.relation(a, b) == Relation::friends;
}

json::object FriendBook::list(const std::string& me) {
    return friends_message(storage_.friend_rows(me), storage_.blocked_by(me));
}

Effects FriendBook::request(const std::string& me, const std::string& to) {
    if (auto refusal = check_other(me, to); !refusal.empty()) return Effects::refused(refusal);
    Effects effects;
    Relation now = storage_.relation(me, to);
    if (now == Relation::friends || now == Relation::outgoing) {
        effects.refresh.push_back(me); // nothing to change; the list shows how things stand
        return effects;
    }
    // Their request to me is already waiting: asking back is agreeing.
    storage_.set_relation(me, to, now == Relation::incoming ? Relation::friends : Relation::outgoing);
    // When both had asked, the two become friends at once and the refreshed lists tell them, so no
    // request is announced. A missing card of `me` only skips the message; the relation is already
    // set.
    if (now != Relation::incoming)
        if (auto card = storage_.card(me))
            effects.send(to, {{"t", "friend_req"}, {"from", card_json(*card)}});
    effects.refresh = {me, to};
    return effects;
}

Effects FriendBook::respond(const std::string& me, const std::string& from, bool accept) {
    // Only a request waiting for `me` can be answered, so accepting cannot make a friendship the
    // other side never asked for.
    if (storage_.relation(me, from) != Relation::incoming)
        return Effects::refused(std::string(gt::err::BAD_VALUE));
    storage_.set_relation(me, from, accept ? Relation::friends : Relation::none);
    Effects effects;
    effects.refresh = {me, from};
    return effects;
}

Effects FriendBook::remove(const std::string& me, const std::string& other) {
    if (!someone_else(me, other)) return Effects::refused(std::string(gt::err::BAD_VALUE));
    Effects effects;
    // Any relation is cleared, so this also withdraws one's own request or drops a waiting one.
    // With none, only the asker's list is sent again.
    if (storage_.relation(me, other) != Relation::none) {
        storage_.set_relation(me, other, Relation::none);
        effects.refresh = {me, other};
    } else {
        effects.refresh = {me};
    }
    return effects;
}

Effects FriendBook::block(const std::string& me, const std::string& other, std::int64_t now_ms) {
    if (!someone_else(me, other)) return Effects::refused(std::string(gt::err::BAD_VALUE));
    storage_.block(me, other, now_ms);
    Effects effects;
    effects.refresh = {me, other};
    return effects;
}

Effects FriendBook::unblock(const std::string& me, const std::string& other) {
    if (!someone_else(me, other)) return Effects::refused(std::string(gt::err::BAD_VALUE));
    storage_.unblock(me, other);
    Effects effects;
    effects.refresh = {me};
    return effects;
}

Effects FriendBook::report(const std::string& me, const std::string& other, std::string_view reason,
                           std::int64_t now_ms) {
    if (reason != "spam" && reason != "abuse" && reason != "cheating")
        return Effects::refused(std::string(gt::err::BAD_VALUE));
    if (!someone_else(me, other)) return Effects::refused(std::string(gt::err::BAD_VALUE));
    storage_.add_report(me, other, reason, 0, now_ms);
    Effects effects;
    effects.send(me, {{"t", "reported"}});
    return effects;
}

Effects FriendBook::search(const std::string& me, std::string_view q) {
    q = trim(q);
    // Length counts characters, not bytes, and is taken after trimming, so outer spaces cannot
    // make up the minimum of two.
    if (utf8_length(q) < 2 || utf8_length(q) > SEARCH_MAX_CHARS)
        return Effects::refused(std::string(gt::err::BAD_VALUE));
    auto [name, tag] = split_code(q);
    json::array results;
    // An empty name skips the storage search, and the player gets an empty result list.
    if (!name.empty())
        for (const auto& card : storage_.search(me, name, tag, SEARCH_LIMIT))
            results.push_back(search_result(card));
    Effects effects;
    effects.send(me, {{"t", "search"}, {"results", std::move(results)}});
    return effects;
}

} // namespace gt::social
