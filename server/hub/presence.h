#pragma once

// Where a signed-in player is and what their friends may see of it. Each connection keeps its own (there is
// no table of its own for it); the hub looks it up through the account's connection.

#include "hub/keys.h"
#include "storage/cluster.h"

#include <boost/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gt::hub {

struct Presence {
    bool show_online = false; // signed in and showing it: online as friends see it
    bool allow_join = true;
    bool hosting = false; // the player is the host of `room`
    bool is_public = false;
    bool in_game = false; // a game is under way in `room`
    std::string room;     // code; "" when in no room
    PlayerKey host{};

    bool operator==(const Presence&) const = default;
};

// How a friend's room may be entered: straight in, after the room host agrees, or after the friend agrees.
enum class JoinWay { none, direct, host, friend_ };

JoinWay join_way(const Presence& presence);
// True when friends would see the change from `before` to `after`.
bool visible_change(const Presence& before, const Presence& after);

// The presence of a signed-in account, nullptr when it is not signed in.
using PresenceOf = std::function<const Presence*(std::string_view account)>;
// What friends see of an account signed in to another process, as its row says.
Presence presence_from_row(const gt::storage::SessionRow& row);
gt::storage::SessionRow row_from_presence(const std::string& account, const std::string& process,
                                          const Presence& presence);
// On the storage thread: the friends of a `friends` message signed in to other processes than `process`,
// by account.
std::unordered_map<std::string, Presence> remote_presence(gt::storage::ClusterStore& cluster,
                                                          const std::string& process,
                                                          const boost::json::object& friends_message);

// Adds `state`, `online` and `join` to every entry of a `friends` message.
void decorate(boost::json::object& friends_message, const PresenceOf& presence_of);

} // namespace gt::hub
