#pragma once

// Every room of a server with several game threads: which thread holds it, and what friends, quick play and
// the room list see of it. Each game thread's engine writes its own rooms' entries, only when they change;
// the hub reads them to send a request to the right thread. One mutex guards it, held only to copy or swap
// an entry: nothing is serialised or sent under it.

#include "game/engine.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace gt::game {

class SharedRooms {
public:
    explicit SharedRooms(std::size_t threads);
    ~SharedRooms();
    SharedRooms(const SharedRooms&) = delete;
    SharedRooms& operator=(const SharedRooms&) = delete;

    // What the engine of game thread `thread` writes through.
    RoomDirectory& of(std::size_t thread);

    struct Found {
        std::size_t thread = 0;
        RoomEntry entry; // empty until the room's first change is written
    };
    // The room with this (normalised) code.
    std::optional<Found> find(const std::string& code) const;
    bool contains(const std::string& code) const;
    // Where quick play would seat a player of `lang`: the fullest room in that language, else (unless
    // `same_language`) the fullest of any; nothing when no such room takes quick players.
    std::optional<std::size_t> quick_thread(const std::string& lang, bool same_language) const;
    // The thread holding the fewest rooms, for a new one; of those that tie, the first from `from` on.
    std::size_t quietest_thread(std::size_t from) const;

    // Codes set aside for new rooms (by the processes sharing a database, so that no two make the same
    // code); new rooms take them first. Any thread.
    void add_reserved(const std::vector<std::string>& codes);
    std::size_t reserved_count() const;
    // Hears every room made (`opened` true) and gone, on the thread that made or ended it, outside the
    // lock. Set before the game threads start.
    void on_rooms(std::function<void(const std::string& code, bool opened)> heard);

private:
    class View;
    struct Room {
        std::size_t thread = 0;
        RoomEntry entry;
    };
    using Ranked = std::set<std::pair<int, std::string>>;

    bool claim(std::size_t thread, const std::string& code);
    std::optional<std::string> take_reserved();
    void update(std::size_t thread, const RoomEntry& entry);
    void forget(const std::string& code);
    boost::json::array listed(std::size_t limit) const;
    void unindex(const RoomEntry& entry);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, Room> rooms_;
    std::map<std::string, Ranked> quick_; // by language
    Ranked open_;
    std::vector<std::size_t> rooms_of_thread_;
    std::vector<std::string> reserved_;
    std::function<void(const std::string&, bool)> heard_;
    std::vector<std::unique_ptr<View>> views_;
};

} // namespace gt::game
