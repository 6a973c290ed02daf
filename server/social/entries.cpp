/*
 * Turns storage rows into the JSON objects that clients receive for friend lists, searches and
 * leaderboards. card_json is the common base that search results and friend entries extend; board
 * rows are built on their own because their fields differ. The two message functions wrap such
 * objects under a `t` type and keep the order in which they were given. Nothing is looked up or
 * filtered here, so what a player may see has to be settled before the call.
 */
#include "social/entries.h"

namespace json = boost::json;

namespace gt::social {
namespace {

const char* status_of(gt::storage::Relation relation) {
    switch (relation) {
    case gt::storage::Relation::friends:
        return "friend";
    case gt::storage::Relation::incoming:
        return "incoming";
    case gt::storage::Relation::outgoing:
        return "outgoing";
    // With no default label, a compiler that checks switches can point out a relation added later.
    case gt::storage::Relation::none:
        break;
    }
    return "";
}

} // namespace

json::object card_json(const gt::storage::PlayerCard& card) {
    return {{"id", card.id},
            {"name", card.profile.name},
            {"gender", card.profile.gender},
            {"avatar", card.profile.avatar},
            {"frame", card.standing.frame},
            {"photo", card.photo},
            {"country", card.profile.country},
            {"level", card.standing.level}};
}

json::object search_result(const gt::storage::PlayerCard& card) {
    json::object out = card_json(card);
    out["tag"] = card.tag;
    return out;
}

json::object friend_entry(const gt::storage::FriendRow& row) {
    json::object out = card_json(row.card);
    out["status"] = status_of(row.relation);
    out["unread"] = row.unread;
    return out;
}

// Blocked players go out as bare cards, without the status and unread count that friend entries
// carry.
json::object friends_message(const std::vector<gt::storage::FriendRow>& rows,
                             const std::vector<gt::storage::PlayerCard>& blocked) {
    json::array list, blocked_list;
    for (const auto& row : rows)
        list.push_back(friend_entry(row));
    for (const auto& card : blocked)
        blocked_list.push_back(card_json(card));
    return {{"t", "friends"}, {"list", std::move(list)}, {"blocked", std::move(blocked_list)}};
}

json::object board_row(const gt::storage::PlayerCard& card) {
    return {{"id", card.id},
            {"name", card.profile.name},
            {"gender", card.profile.gender},
            {"photo", card.photo},
            {"frame", card.standing.frame},
            {"title", card.standing.title},
            {"level", card.standing.level},
            {"wins", card.standing.wins},
            {"matches", card.standing.matches},
            {"rank", card.standing.rank},
            {"rp", card.standing.rp}};
}

json::object board_message(std::string_view scope, const gt::storage::BoardPage& page,
                           const std::optional<gt::storage::PlayerCard>& me) {
    json::array rows;
    for (const auto& card : page.rows)
        rows.push_back(board_row(card));
    // `you` is the place from the page and is sent even when `me` is left out.
    json::object out{{"t", "leaderboard"}, {"scope", scope}, {"rows", std::move(rows)}, {"you", page.place}};
    if (me) out["me"] = board_row(*me);
    return out;
}

} // namespace gt::social
