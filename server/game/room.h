#pragma once

// One room and its game: seating, the host, ready flags, settings, start, every phase and its
// deadline, night picks, turns, votes, the win rule and the bots. Requests return "" when done or
// the error code of the refusal, which then changed nothing.

#include "bot_brain.h"
#include "engine.h"
#include "state.h"
#include "story.h"

#include <boost/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace gt::game {

// Follows what the practice players do, for simulations and tests; the server sets none.
class BotWatch {
public:
    virtual ~BotWatch() = default;
    // A practice player is about to make a move that `room` shows as it stands before it.
    virtual void moving(const RoomState& room, const Seat& bot, const BotMove& move) = 0;
};

struct RoomContext {
    Outbox& out;
    std::mt19937_64& rng;
    EngineOptions options;
    std::function<PlayerId()> next_bot_id;
    SecureRandom secure_random;
    std::mt19937_64 dealing{};
    // How practice players play, by the side they are dealt (the simulation bench sets the simple play).
    BotPlay town_play = BotPlay::reasoned;
    BotPlay mafia_play = BotPlay::reasoned;
    MindWeights mind_weights{};
    BotWatch* watch = nullptr;

    // For roles and room codes: see SecureRandom.
    std::mt19937_64& secret_rng() {
        if (!secure_random) return rng;
        std::vector<std::uint32_t> words;
        for (int i = 0; i < 4; ++i) {
            const std::uint64_t value = secure_random();
            words.push_back(static_cast<std::uint32_t>(value));
            words.push_back(static_cast<std::uint32_t>(value >> 32));
        }
        std::seed_seq seeds(words.begin(), words.end());
        dealing.seed(seeds);
        return dealing;
    }
};

class Room {
public:
    Room(RoomContext& context, std::string code, bool is_public, bool quick, std::string lang,
         std::uint64_t seed = 0);

    const RoomState& state() const { return state_; }
    const std::string& code() const { return state_.code; }

    // "" when one more player can sit down now, else room_full or room_in_progress.
    std::string_view can_seat() const;
    void seat(const PlayerId& player, Profile profile, Identity identity);
    void update_profile(const PlayerId& player, Profile profile);
    void set_identity(const PlayerId& player, const Identity& identity);
    // Takes the seat away; mid-game the player dies first and the game goes on if it can.
    void remove(const PlayerId& player, std::int64_t now);

    std::string_view ready(const PlayerId& player, const boost::json::object& message);
    std::string_view settings(const PlayerId& player, const boost::json::object& message);
    std::string_view start(const PlayerId& player, std::int64_t now);
    // The host of a private lobby seats a practice player in a free seat, or sends one away by `id`.
    std::string_view add_bot(const PlayerId& player);
    std::string_view remove_bot(const PlayerId& player, const boost::json::object& message);
    std::string_view act(const PlayerId& player, const boost::json::object& message, std::int64_t now);
    std::string_view vote(const PlayerId& player, const boost::json::object& message, std::int64_t now);
    std::string_view turn(const PlayerId& player, const boost::json::object& message, std::int64_t now);
    std::string_view skip(const PlayerId& player, std::int64_t now);
    std::string_view mute(const PlayerId& player, const boost::json::object& message);
    std::string_view chat(const PlayerId& player, const boost::json::object& message, std::int64_t now);
    std::string_view react(const PlayerId& player, const boost::json::object& message);

    // Watchers: anyone may follow a game under way from outside the table, up to MAX_WATCHERS.
    static constexpr std::size_t MAX_WATCHERS = 20;
    std::string_view watch(const PlayerId& player, std::string name, std::string account);
    // True when the player was watching.
    bool unwatch(const PlayerId& player);
    bool watched_by(const PlayerId& player) const;
    // A watcher's reaction, seen by the table and the other watchers whenever the table talks openly.
    std::string_view watcher_react(const PlayerId& player, const boost::json::object& message);
    // The watchers let go since the last call: the game they watched is over and the room back in its lobby.
    std::vector<PlayerId> take_released() { return std::move(released_); }

    void disconnected(const PlayerId& player, std::int64_t now);
    void reconnected(const PlayerId& player);

    // A table of practice players only, for simulations: seats bots up to `seats`, sets the pace and the
    // discussion (which a host would choose) and deals at once.
    void start_bot_game(int seats, Pace pace, bool open_talk, std::int64_t now);

    // Seats whose reconnect grace has run out by `now`.
    std::vector<PlayerId> expired(std::int64_t now) const;
    // Runs every countdown, deadline and bot move that is due.
    void tick(std::int64_t now);
    // The earliest moment something is due; 0 when nothing is.
    std::int64_t next_event() const;

    // Sends every connected player the room as their seat sees it and hands out changed voice routes.
    // Also arms or clears the lobby's countdowns.
    void publish(std::int64_t now);
    void mark_changed() { changed_ = true; }
    bool changed() const { return changed_; }

private:
    std::int64_t after(std::int64_t ms, std::int64_t now) const;
    // One chat line or reaction to everyone who may hear `from`, as one shared text.
    void tell_audience(const Seat& from, const std::string& line);
    Seat* playing_seat(const PlayerId& id);
    void hand_over_host(std::size_t from_index);
    void settle_lobby(std::int64_t now);
    // Who may change the practice players: the host, in the lobby of a private room.
    std::string_view may_change_bots(const PlayerId& player) const;
    void seat_bot();
    void fill_bots();
    bool everyone_ready() const;

    void start_game(std::int64_t now);
    void begin_night(std::int64_t now);
    bool night_complete() const;
    void end_night(std::int64_t now);
    void begin_day(std::int64_t now);
    void give_floor(const PlayerId& speaker, std::int64_t now);
    void next_speaker(std::int64_t now);
    bool skip_majority() const;
    void begin_vote(std::int64_t now);
    bool vote_complete() const;
    void end_vote(std::int64_t now);
    void begin_result(std::int64_t now);
    // Ends the game when the win rule says so; true when it did.
    bool check_win(std::int64_t now);
    void finish(const std::string& winner, std::int64_t now);
    void back_to_lobby();
    void after_departure(std::int64_t now);
    void on_deadline(std::int64_t now);

    // Something that only `seat` and those who share its night may see has changed: only they get a record,
    // so the others cannot tell when or how often it happens.
    void changed_for_night_of(const Seat& seat);

    // The practice players (room_bots.cpp): each has a brain for the game under way, told of every phase
    // and of the floor, and asked for its move when it is due.
    void deal_brains();
    void schedule_bots(std::int64_t now);
    void floor_moved(const PlayerId& speaker, std::int64_t now);
    void bot_move(Seat& bot, std::int64_t now);
    void bot_say(const PlayerId& bot, const BotMove& move, std::int64_t now);
    void heard_line(const Seat& from, std::string_view text, std::int64_t now);

    RoomContext& ctx_;
    RoomState state_;
    std::uint64_t choice_seq_ = 0;
    bool changed_ = true;
    std::vector<PlayerId> changed_for_; // seats owed a record although `changed_` is false
    std::map<PlayerId, BotBrain> brains_;
    LineVariety variety_;
    StoryRecorder story_;
    std::vector<PlayerId> released_;
};

} // namespace gt::game
