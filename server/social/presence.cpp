/*
 * Keeps one entry for each online account and derives from it what friends may see. `set` and
 * `erase` report whether that view may have changed, so a caller knows when friends need to hear
 * of it. `decorate` writes the same view into an outgoing friends list, through `visible` and
 * `join_way`.
 */
#include "social/presence.h"

namespace json = boost::json;

namespace gt::social {

bool Presence::set(const std::string& account, Whereabouts where) {
    auto [it, fresh] = where_.try_emplace(account, where);
    if (fresh) return where.show_online;
    bool before = it->second.show_online;
    bool changed = !(it->second == where);
    it->second = std::move(where);
    // A change counts if the account was visible before or is visible now, so going hidden is
    // reported but moving between rooms while hidden is not. Both old values are read above,
    // before the entry is overwritten.
    return changed && (before || it->second.show_online);
}

bool Presence::erase(const std::string& account) {
    auto it = where_.find(account);
    if (it == where_.end()) return false;
    bool was_visible = it->second.show_online;
    where_.erase(it);
    return was_visible;
}

const Whereabouts* Presence::find(const std::string& account) const {
    auto it = where_.find(account);
    return it == where_.end() ? nullptr : &it->second;
}

bool Presence::visible(const std::string& account) const {
    const Whereabouts* where = find(account);
    return where && where->show_online;
}

JoinWay Presence::join_way(const std::string& account) const {
    const Whereabouts* where = find(account);
    if (!where || !where->show_online || where->room.code.empty()) return JoinWay::none;
    // Tested before the room's own settings, so even a public room needs the friend's consent when
    // joining is switched off.
    if (!where->allow_join) return JoinWay::friend_;
    // The friend lets friends in; a private room that someone else hosts is still the host's to open.
    if (where->room.host == where->player || where->room.is_public) return JoinWay::direct;
    return JoinWay::host;
}

void Presence::decorate(json::object& friends_message) const {
    json::value* list = friends_message.if_contains("list");
    if (!list || !list->is_array()) return;
    for (json::value& value : list->as_array()) {
        if (!value.is_object()) continue;
        json::object& entry = value.as_object();
        const json::value* id = entry.if_contains("id");
        std::string account = id && id->is_string() ? std::string(id->as_string()) : std::string();
        // `operator[]` adds a null `status` to an entry that lacks one; such an entry counts as no
        // friend and is shown offline.
        bool is_friend = entry["status"] == "friend";
        bool online = is_friend && visible(account);
        const Whereabouts* where = online ? find(account) : nullptr;
        entry["online"] = online;
        // `where` is null unless `online` is true, so the offline case must be tested first.
        entry["state"] = !online ? "offline" : where->room.code.empty() ? "available" : "playing";
        const char* join = "";
        switch (is_friend ? join_way(account) : JoinWay::none) {
        case JoinWay::direct:
            join = "direct";
            break;
        case JoinWay::host:
            join = "host";
            break;
        case JoinWay::friend_:
            join = "ask";
            break;
        case JoinWay::none:
            break;
        }
        entry["join"] = join;
    }
}

} // namespace gt::social
