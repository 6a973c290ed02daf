#pragma once

// Who is online, where they sit and what their friends may see of it. Lives on the game thread.

#include "game/engine.h"

#include <boost/json.hpp>

#include <string>
#include <unordered_map>

namespace gt::social {

struct Whereabouts {
    gt::game::PlayerId player;
    bool show_online = true;
    bool allow_join = true;
    gt::game::RoomInfo room;

    bool operator==(const Whereabouts& other) const {
        return player == other.player && show_online == other.show_online && allow_join == other.allow_join &&
               room.code == other.room.code && room.host == other.room.host &&
               room.is_public == other.room.is_public;
    }
};

// How a friend's room may be entered: straight in, after the room host agrees, or after the friend agrees.
enum class JoinWay { none, direct, host, friend_ };

class Presence {
public:
    // Stores where the account is; returns true when anything friends can see changed.
    bool set(const std::string& account, Whereabouts where);
    // The account went offline; returns true when it had been visible.
    bool erase(const std::string& account);
    const Whereabouts* find(const std::string& account) const;

    // Online as friends see it: signed in and showing it.
    bool visible(const std::string& account) const;
    JoinWay join_way(const std::string& account) const;

    // Adds `state`, `online` and `join` to every entry of a `friends` message.
    void decorate(boost::json::object& friends_message) const;

private:
    std::unordered_map<std::string, Whereabouts> where_;
};

} // namespace gt::social
