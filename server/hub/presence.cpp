/*
 * Turns what is known of a player into what friends may see of it. join_way holds the one rule for
 * entering a room, and decorate writes its answer into a friend list as text. Between processes a
 * presence travels as a session row: row_from_presence writes it, and remote_presence reads the
 * friends' rows back through presence_from_row. The functions keep no state; decorate asks its
 * caller for each presence through a callback, so local and remote ones can be mixed.
 */
#include "hub/presence.h"

namespace json = boost::json;

namespace gt::hub {
namespace {

const char* join_text(JoinWay way) {
    switch (way) {
    case JoinWay::direct:
        return "direct";
    case JoinWay::host:
        return "host";
    case JoinWay::friend_:
        return "ask";
    case JoinWay::none:
        break;
    }
    return "";
}

} // namespace

JoinWay join_way(const Presence& presence) {
    // Tested first, so that a hidden player who also refuses joins gives `none`, not `friend_`,
    // which would betray that they are in a room.
    if (!presence.show_online || presence.room.empty()) return JoinWay::none;
    // Comes before the host and public tests: a host of a public room with allow_join off still
    // has to be asked.
    if (!presence.allow_join) return JoinWay::friend_;
    // The friend lets friends in; a private room that someone else hosts is still the host's to open.
    if (presence.hosting || presence.is_public) return JoinWay::direct;
    return JoinWay::host;
}

bool visible_change(const Presence& before, const Presence& after) {
    // Two hidden states that differ count as no change. Turning show_online off does count,
    // because `before` was still visible.
    return !(before == after) && (before.show_online || after.show_online);
}

Presence presence_from_row(const gt::storage::SessionRow& row) {
    Presence presence;
    presence.show_online = row.show_online;
    presence.allow_join = row.allow_join;
    presence.hosting = row.hosting;
    presence.is_public = row.is_public;
    presence.in_game = row.in_game;
    presence.room = row.room;
    if (auto host = player_key(row.host)) presence.host = *host;
    return presence;
}

gt::storage::SessionRow row_from_presence(const std::string& account, const std::string& process,
                                          const Presence& presence) {
    gt::storage::SessionRow row;
    row.account = account;
    row.process = process;
    row.show_online = presence.show_online;
    row.allow_join = presence.allow_join;
    row.hosting = presence.hosting;
    row.is_public = presence.is_public;
    row.in_game = presence.in_game;
    row.room = presence.room;
    // Outside a room the host has no meaning, so the row keeps its default.
    if (!presence.room.empty()) row.host = player_text(presence.host);
    return row;
}

std::unordered_map<std::string, Presence> remote_presence(gt::storage::ClusterStore& cluster,
                                                          const std::string& process,
                                                          const json::object& friends_message) {
    std::vector<std::string> friends;
    if (const json::value* list = friends_message.if_contains("list"); list && list->is_array())
        for (const json::value& value : list->as_array())
            if (value.is_object() && value.as_object().if_contains("status") &&
                value.as_object().at("status") == "friend")
                if (const json::value* id = value.as_object().if_contains("id"); id && id->is_string())
                    friends.emplace_back(id->as_string());
    std::unordered_map<std::string, Presence> out;
    if (friends.empty()) return out;
    for (const auto& row : cluster.sessions(friends)) {
        // Players on this process are known from their live connections, which are fresher than a
        // row.
        if (row.process == process) continue;
        Presence presence = presence_from_row(row);
        presence.in_game = false; // a game is watched on its own process: no watch offered from here
        // An account with rows from several processes keeps the first one returned.
        out.try_emplace(row.account, std::move(presence));
    }
    return out;
}

void decorate(json::object& friends_message, const PresenceOf& presence_of) {
    json::value* list = friends_message.if_contains("list");
    if (!list || !list->is_array()) return;
    for (json::value& value : list->as_array()) {
        if (!value.is_object()) continue;
        json::object& entry = value.as_object();
        const json::value* id = entry.if_contains("id");
        // operator[] adds a null `status` when there is none, which may move the entries and leave
        // `id` dangling. is_friend is false then, so `id` is not read below.
        bool is_friend = entry["status"] == "friend";
        // Presence is looked up for friends alone; other entries, such as a pending request, come
        // out offline with no way to join.
        const Presence* presence =
            is_friend && id && id->is_string() ? presence_of(id->as_string()) : nullptr;
        bool online = presence && presence->show_online;
        entry["online"] = online;
        entry["state"] = !online ? "offline" : presence->room.empty() ? "available" : "playing";
        // Needs no test of `online`, since join_way gives `none` for a hidden player.
        entry["join"] = join_text(presence ? join_way(*presence) : JoinWay::none);
        // A game under way may be watched where the friend lets friends join.
        entry["watch"] = online && presence->in_game && presence->allow_join;
    }
}

} // namespace gt::hub
