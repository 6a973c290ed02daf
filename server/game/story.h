#pragma once

// A finished game told whole: the deal, each night's picks and outcome, each day's votes, who left and
// who won. Kept by the room while the game runs and handed out once, at the end; nothing in it is seen by
// anyone before then (it holds every role, pick, check and vote).

#include "state.h"

#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gt::game {

struct StorySeat {
    PlayerId player;
    std::string account; // "" for a practice player or a player who had not signed in
    std::string name;
    std::string gender;
    std::string country;
    int avatar = 0;
    bool bot = false;
    Role role = Role::none;
    bool survived = false;
    bool won = false;
};

// Seats are named by their index in `GameStory::seats`; -1 means nobody.
struct StoryNight {
    int round = 0;
    int picked = -1;    // the mafia's victim as chosen
    int protected_ = -1; // the doctor's guard
    int checked = -1;   // the detective's check
    bool found_mafia = false;
    bool saved = false; // the victim was the guarded seat
    int killed = -1;
};

struct StoryVote {
    int voter = -1;
    int target = -1; // -1: abstained
};

struct StoryDay {
    int round = 0;
    std::vector<StoryVote> votes; // in seat order
    int out = -1;                 // -1: a tie or only abstentions
};

struct StoryDeparture {
    int round = 0;
    Phase phase = Phase::night;
    int seat = -1;
    bool forfeit = false; // left alive
};

struct GameStory {
    std::string code;
    std::int64_t started_ms = 0;
    std::int64_t ended_ms = 0;
    std::string winner; // "mafia" or "town"
    int rounds = 0;
    bool with_bots = false;
    std::vector<StorySeat> seats;
    std::vector<StoryNight> nights;
    std::vector<StoryDay> days;
    std::vector<StoryDeparture> departures;
    std::vector<std::string> watcher_accounts; // signed-in watchers who saw the end
};

// Writes down a game as the room plays it. Each call takes what the room already knows at that moment.
class StoryRecorder {
public:
    void dealt(const RoomState& room, std::int64_t now);
    void night(const StoryNight& night) { story_.nights.push_back(night); }
    // Called before the votes are cleared.
    void day(const RoomState& room, const PlayerId& out);
    void departed(const RoomState& room, const Seat& seat);
    // The whole story, with who survived and won; the recorder starts empty again.
    GameStory finish(const RoomState& room, std::int64_t now);

    // The seat index of a player of this game, -1 when none.
    int index_of(const PlayerId& player) const;

private:
    GameStory story_;
};

// The story as stored and sent: seats by index, roles and phases by name, no account ids (the seats'
// people are stored beside it, so that a deleted account's seat can lose its name without the story
// changing).
boost::json::object story_events_json(const GameStory& story);

} // namespace gt::game
