#pragma once

// The player's progress record: a new account's record, and what one finished game adds to it.
//
// Counters (in `stats`), per finished game:
//   matches +1; wins or losses +1; streak (hidden) counts wins in a row, best_streak its highest value;
//   perfect          a win in which nobody of the player's team died;
//   mafia_kills      nights on which the player, as mafia, had picked the victim who died;
//   last_mafia       a mafia win as the only mafia member still alive;
//   deceiver         a mafia win without a single vote ever cast against the player;
//   correct_checks   detective checks that found a mafia member;
//   detective_wins   a detective win with at least one correct check;
//   mafia_wins, det_role_wins   wins as mafia, as detective;
//   all_mafia_found  games in which the player, as detective, checked every mafia member;
//   last_standing    a win as the only living member of the player's team;
//   mafia_healed_win a mafia win in a game in which the doctor protected the player;
//   shadow_win       a citizen win in a game of 8 or more seats without a single vote against the player;
//   friend_games     games played with at least one friend at the table;
//   all_roles        1 once the player has won as mafia, detective, doctor and citizen;
//   invites          friends the player has invited into their room, each counted once (not by games;
//                    see count_invitation).
//
// Experience: 20 for a game played out, 30 more for a win, 10 more for surviving. Level n needs
// 100 + 25 (n - 1) experience; levels stop at 100.

#include <boost/json.hpp>

#include <string>
#include <vector>

namespace gt::progression {

inline constexpr int MAX_LEVEL = 100;
inline constexpr int SHADOW_MIN_PLAYERS = 8;

// Experience the given level needs in all before the next level.
int xp_need(int level);

struct GameOutcome {
    bool won = false;
    bool survived = false;
    std::string role; // "mafia", "detective", "doctor", "citizen"
    int players = 0;  // seats in the game, bots included
    int votes_against = 0;
    int kills = 0;
    int correct_checks = 0;
    bool all_mafia_found = false;
    bool protected_by_doctor = false;
    bool last_of_team = false;
    bool lost_teammate = false;
    bool with_friend = false;
    // Set by the caller when the game counts for the rating (see rating.h).
    bool ranked = false;
    int rp_change = 0;
};

// Experience one game gives.
int xp_for(const GameOutcome& outcome);

// Level 1, no experience, rating 1000, every counter 0, and the level-1 unlocks.
boost::json::object new_record();

// Fills in whatever an older or damaged record lacks, so that every reader sees every field.
boost::json::object normalised(boost::json::object record);

// Moves a record into the season labelled `label`: a new season starts with no ranked games.
void enter_season(boost::json::object& record, const std::string& label);

struct RankChange {
    int before = 0, after = 0, delta = 0;
    bool ranked = false;
};

struct Update {
    boost::json::object record;
    bool level_up = false;
    std::vector<std::string> new_achievements;
    std::vector<std::string> new_frames;
    std::vector<std::string> new_titles;
    RankChange rank;
};

Update apply_game(boost::json::object record, const GameOutcome& outcome);

// The player invited `friend_account` into their room. `invites` counts distinct friends, remembered in the
// record's `invited` up to the highest target that reads the counter; an older record's `invites`, which
// counted invitations by room, stays as the least it shows. False when the record is unchanged (that friend
// counted already, or the list is full).
bool count_invitation(boost::json::object& record, std::string_view friend_account);

// Wears a frame and a title ("" for none). False when either is not owned; the record is then unchanged.
bool equip(boost::json::object& record, std::string_view frame, std::string_view title);

// The `progress` message for an update.
boost::json::object progress_message(const Update& update);

} // namespace gt::progression
