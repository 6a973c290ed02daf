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
    if (!presence.show_online || presence.room.empty()) return JoinWay::none;
    if (!presence.allow_join) return JoinWay::friend_;
    // The friend lets friends in; a private room that someone else hosts is still the host's to open.
    if (presence.hosting || presence.is_public) return JoinWay::direct;
    return JoinWay::host;
}

bool visible_change(const Presence& before, const Presence& after) {
    return !(before == after) && (before.show_online || after.show_online);
}

void decorate(json::object& friends_message, const PresenceOf& presence_of) {
    json::value* list = friends_message.if_contains("list");
    if (!list || !list->is_array()) return;
    for (json::value& value : list->as_array()) {
        if (!value.is_object()) continue;
        json::object& entry = value.as_object();
        const json::value* id = entry.if_contains("id");
        bool is_friend = entry["status"] == "friend";
        const Presence* presence =
            is_friend && id && id->is_string() ? presence_of(id->as_string()) : nullptr;
        bool online = presence && presence->show_online;
        entry["online"] = online;
        entry["state"] = !online ? "offline" : presence->room.empty() ? "available" : "playing";
        entry["join"] = join_text(presence ? join_way(*presence) : JoinWay::none);
        // A game under way may be watched where the friend lets friends join.
        entry["watch"] = online && presence->in_game && presence->allow_join;
    }
}

} // namespace gt::hub
