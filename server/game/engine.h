#pragma once

// The game engine: every room, seat, phase, deadline, role, pick, vote and bot. Pure logic without
// networking or storage, driven by messages, an injected clock and seeded randomness. It is not
// thread-safe: each engine belongs to one game thread, which alone calls it. A server with several game
// threads runs one engine on each; what players must see across them (room codes, quick play, the room
// list, where friends sit) goes through a RoomDirectory.

#include <boost/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gt::game {

struct RoomState;
struct GameStory;

using PlayerId = std::string; // 8 ASCII characters, allocated by the session layer
// Bots get ids of the form "~0000001"; the session layer must never hand out an id starting with '~'.
inline constexpr char BOT_ID_PREFIX = '~';

// What the engine shows of a player besides the profile fields their room messages carry.
struct Identity {
    std::string account; // "" when the connection has not signed in
    int level = 0;
    std::string frame;
    std::string title;
    std::string photo;
};

// One human seat of a finished game, for progression.
struct SeatResult {
    PlayerId player;
    std::string account; // never "" (only signed-in players are reported)
    std::string role;    // "mafia", "detective", "doctor", "citizen"
    bool won = false;
    bool survived = false;
    int votes_against = 0;        // votes cast against this player over the game
    int kills = 0;                // as mafia: nights whose victim they had picked and who died
    int correct_checks = 0;       // as detective: checks that found mafia
    bool all_mafia_found = false; // as detective: every mafia member was checked
    bool protected_by_doctor = false;
    bool last_of_team = false;  // alive at the end as the only living member of their team
    bool lost_teammate = false; // someone of their team died
};

struct GameResult {
    std::string room_code;
    std::string winner; // "mafia" or "town"
    int rounds = 0;
    int players = 0; // seats dealt into the game, bots included
    bool with_bots = false;
    std::vector<SeatResult> seats;
    // The whole game, every seat and move; never null in a result the engine hands out.
    std::shared_ptr<const GameStory> story;
};

// Where the engine's output goes. Called synchronously from inside the engine's calls.
class Outbox {
public:
    virtual ~Outbox() = default;
    // One JSON text message to one player (room, left, rooms, chat, react, error). Players whose
    // connection dropped are sent nothing until `reconnected`; bots are never sent anything.
    virtual void send(const PlayerId& to, std::string json_text) = 0;
    // The same text to several players (table chat, reactions): where the transport allows, one buffer
    // serves them all. By default, one send each.
    virtual void send_all(const std::vector<PlayerId>& to, const std::string& json_text);
    // A refusal of the player's request: an `error` with its code. By default, a send.
    virtual void refuse(const PlayerId& to, std::string_view code);
    // Who hears this speaker's voice from now on; empty means the speaker may not talk now.
    // Given again whole whenever it changes, and empty when the player leaves their room.
    virtual void set_voice_route(const PlayerId& speaker, std::vector<PlayerId> listeners) = 0;
    // Once per game, when it reaches `ended`.
    virtual void game_finished(const GameResult& result) = 0;
    // The player sat down in the room `code`, or ("") has no seat any more.
    virtual void seat_changed(const PlayerId& /*player*/, const std::string& /*code*/) {}
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now_ms() const = 0; // milliseconds since the Unix epoch
};

struct EngineOptions {
    bool bots = true;
    double timescale = 1.0; // multiplies every game timer (not the reconnect grace)
    std::uint64_t seed = 0;
    // One engine of `engines` side by side (one per game thread): their practice players' ids never meet.
    std::uint32_t engine = 0;
    std::uint32_t engines = 1;
};

// Secure random numbers (the system's generator). Each deal of roles and each room code draws from a
// generator seeded afresh from it, so that what the seeded generator shows (bot timings and names) tells
// nothing about them. Empty: the seeded generator deals too (tests that replay a game).
using SecureRandom = std::function<std::uint64_t()>;

// Where a player sits, for friends who may want to join them.
struct RoomInfo {
    std::string code; // "" when the player is in no room
    PlayerId host;
    bool is_public = false;
    std::vector<std::string> accounts; // signed-in players seated there
    bool in_game = false;              // a game is under way there (friends may watch it)
    bool operator==(const RoomInfo&) const = default;
};

// What a room shows beyond its engine: to friends, quick play and the room list.
struct RoomEntry {
    RoomInfo info;
    std::string refusal; // what a join would be refused with now ("": a seat is free)
    bool lobby = true;   // no game under way
    bool quick = false;  // quick play may seat someone here
    bool open = false;   // on the public room list
    std::string lang;
    std::pair<int, std::string> rank; // fullest first
    boost::json::object summary;      // the room list's entry, when open
    bool operator==(const RoomEntry&) const = default;
};

// The rooms of every engine of the server, shared between them. Each engine writes only its own rooms.
class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;
    // Takes `code` for a new room of this engine; false when some room has it already.
    virtual bool claim(const std::string& code) = 0;
    // A room's entry changed (only called when it did).
    virtual void update(const RoomEntry& entry) = 0;
    virtual void forget(const std::string& code) = 0;
    // The public room list of every engine, fullest first.
    virtual boost::json::array listed(std::size_t limit) const = 0;
    // A code set aside for this server's next room (unique across the processes sharing its database);
    // nothing when none is, and the engine makes one up.
    virtual std::optional<std::string> reserved_code() { return std::nullopt; }
};

struct EngineStats {
    std::size_t rooms = 0;
    std::size_t games = 0; // rooms with a game under way
    std::size_t seated = 0;
};

class Engine {
public:
    // With a `directory`, room codes are unique across every engine using it, and the room list shows
    // all of their rooms.
    Engine(Outbox& out, const Clock& clock, EngineOptions options, SecureRandom secure_random = {},
           RoomDirectory* directory = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // True for the message types the engine handles: quick, create, join, leave, list, ready, settings,
    // start, add_bot, remove_bot, act, vote, turn, skip, chat, react, mute, unwatch.
    static bool handles(std::string_view type);

    // Watching a game under way from outside the table: `friend_there` when a friend of the player plays in
    // that room (the hub has checked the friendship), which opens private rooms too. Refusals go out as
    // `error`; a player seated at a game under way must leave it first.
    void watch(const PlayerId& player, std::string_view code, std::string name, bool friend_there);
    // Signed-in players seated in the room with this code, for the hub's checks.
    std::vector<std::string> room_accounts(std::string_view code) const;
    bool is_watching(const PlayerId& player) const;

    // The player's account and look changed (after auth, equip, a new photo). Redraws their room.
    void set_identity(const PlayerId& player, Identity identity);
    // One message of a type that `handles` accepts. Refusals go out as `error` with their code.
    void handle(const PlayerId& player, const boost::json::object& message);
    // The connection dropped: the seat stays (connected false) for the grace time, then the player leaves.
    // A player without a seat is forgotten at once (call set_identity again after a resume).
    void disconnected(const PlayerId& player);
    // A dropped player came back within the grace time; the engine sends the room again.
    void reconnected(const PlayerId& player);
    // The player is gone for good (signed in elsewhere, account deleted): leave at once.
    void remove(const PlayerId& player);
    // The player moves on to a room of another engine: they leave theirs as for a new room of this one
    // (if they sit anywhere), and this engine forgets them.
    void part(const PlayerId& player);
    bool has_seat(const PlayerId& player) const;
    // Is there a room with this code, typed in any case?
    bool has_room(std::string_view code) const;
    std::string room_of(const PlayerId& player) const; // room code or ""
    RoomInfo room_info(const PlayerId& player) const;
    // The player's room as it stands, to read only; nullptr when the player has no seat.
    const RoomState* room_state(const PlayerId& player) const;

    // Runs every due deadline, countdown and bot move. Call it often (every 50 ms or so).
    void advance();

    EngineStats stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gt::game
