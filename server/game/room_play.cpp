// The game half of Room: the deal, the phases and their deadlines, picks, turns, votes and the win rule.

#include "room.h"
#include "rules.h"

#include <gloamtide/protocol.h>

#include <algorithm>
#include <set>

namespace gt::game {

namespace json = boost::json;

// Wipes what the last game left on the room and its seats, including tallies such as kills and
// votes_against that back_to_lobby leaves alone, then shows the roles until the deadline starts
// the first night.
void Room::start_game(std::int64_t now) {
    // Roles are matched to seats by position, so the deal has to return at least one role per
    // seat.
    const auto roles = deal_roles(state_.seated(), state_.mafia, ctx_.secret_rng());
    state_.with_bots = false;
    state_.departed.clear();
    state_.last_night.reset();
    state_.last_vote.reset();
    state_.winner.clear();
    state_.round = 0;
    state_.auto_start_at = 0;
    state_.bot_fill_at = 0;
    for (std::size_t i = 0; i < state_.seats.size(); ++i) {
        Seat& s = state_.seats[i];
        s.playing = true;
        s.alive = true;
        s.waiting = false;
        s.role = roles[i];
        s.target.reset();
        s.vote.reset();
        s.skipped = false;
        s.checks.clear();
        s.votes_against = 0;
        s.kills = 0;
        s.protected_by_doctor = false;
        s.bot_move_at = 0;
        state_.with_bots = state_.with_bots || s.bot;
    }
    // Must follow the loop: each brain's way of playing is chosen by the role its seat was just
    // given.
    deal_brains();
    story_.dealt(state_, now);
    state_.phase = Phase::roles;
    state_.deadline = after(Timings::roles_ms(), now);
    changed_ = true;
}

// Entered from the deadlines of the roles and result phases. The round goes up here and nowhere
// else, so the first night is round 1 and the day and vote after it carry the same number.
void Room::begin_night(std::int64_t now) {
    ++state_.round;
    state_.phase = Phase::night;
    state_.deadline = after(Timings::night_ms(state_.pace), now);
    state_.speaker.clear();
    state_.turn_deadline = 0;
    for (auto& s : state_.seats) {
        s.target.reset();
        // Keeps the mute as it stood at nightfall, apart from later changes to muted.
        s.dusk_muted = s.muted;
    }
    // Comes after the phase, deadline and picks are set, because the brains plan from a view of
    // the state as it is now.
    schedule_bots(now);
    changed_ = true;
}

namespace {
bool acts_at_night(const Seat& s) {
    return s.in_game() && (s.role == Role::mafia || s.role == Role::doctor || s.role == Role::detective);
}
} // namespace

// Tells whether everyone with a night role has picked. With mafia and detective done but the
// doctor still undecided it is false, and the night runs on until the doctor picks or the deadline
// passes.
bool Room::night_complete() const {
    for (const auto& s : state_.seats)
        if (acts_at_night(s) && !s.target) return false;
    return true;
}

// Makes every check before the first write, so a refusal leaves the old pick in place. A pick may
// be changed until the last missing one arrives, which ends the night within the same call.
std::string_view Room::act(const PlayerId& player, const json::object& message, std::int64_t now) {
    if (state_.phase != Phase::night) return gt::err::WRONG_PHASE;
    Seat* actor = playing_seat(player);
    if (actor == nullptr) return gt::err::WRONG_PHASE;
    if (!acts_at_night(*actor)) return gt::err::NOT_ALLOWED;
    const auto* v = message.if_contains("target");
    if (v == nullptr || !v->is_string()) return gt::err::BAD_TARGET;
    const PlayerId target(v->get_string());
    const Seat* t = playing_seat(target);
    if (t == nullptr || !t->alive) return gt::err::BAD_TARGET;
    // This also stops mafia from picking themselves. The detective is barred from a self-check
    // below, while the doctor may protect their own seat.
    if (actor->role == Role::mafia && t->role == Role::mafia) return gt::err::BAD_TARGET;
    if (actor->role == Role::detective && t == actor) return gt::err::BAD_TARGET;
    actor->target = target;
    // A changed pick takes a fresh, higher number, so night_victim gets the order in which the
    // standing picks were made.
    actor->target_seq = ++choice_seq_;
    changed_for_night_of(*actor);
    if (night_complete()) end_night(now);
    return {};
}

// Runs when all picks are in or the time is up, so any pick may be missing. The check is recorded
// before anyone dies, and a detective killed this night still gets the answer.
void Room::end_night(std::int64_t now) {
    std::vector<MafiaChoice> choices;
    const Seat* doctor = nullptr;
    Seat* detective = nullptr;
    for (auto& s : state_.seats) {
        if (!s.in_game()) continue;
        if (s.role == Role::mafia && s.target) choices.push_back({*s.target, s.target_seq});
        if (s.role == Role::doctor) doctor = &s;
        if (s.role == Role::detective) detective = &s;
    }
    if (detective != nullptr && detective->target)
        if (const Seat* t = state_.find(*detective->target))
            detective->checks.push_back(Check{state_.round, t->id, t->role == Role::mafia});

    LastNight night;
    night.round = state_.round;
    const PlayerId victim = night_victim(choices);
    StoryNight told;
    told.round = state_.round;
    told.picked = story_.index_of(victim);
    if (doctor != nullptr && doctor->target) told.protected_ = story_.index_of(*doctor->target);
    // The last check may be from an earlier night if the detective made no pick now; comparing
    // rounds keeps that old answer out of tonight's story.
    if (detective != nullptr && !detective->checks.empty() && detective->checks.back().round == state_.round) {
        told.checked = story_.index_of(detective->checks.back().target);
        told.found_mafia = detective->checks.back().mafia;
    }
    // Marks the guarded player even when nobody attacked them. The mark lasts through later nights
    // until finish copies it into the result.
    if (doctor != nullptr && doctor->target)
        if (Seat* guarded = playing_seat(*doctor->target)) guarded->protected_by_doctor = true;
    if (!victim.empty()) {
        // If the mafia's victim is also the doctor's pick, nobody dies and saved is set; otherwise
        // the victim dies and killed names them.
        if (doctor != nullptr && doctor->target == victim) {
            night.saved = true;
        } else if (Seat* v = playing_seat(victim)) {
            v->alive = false;
            night.killed = victim;
            // Each living mafia seat that picked the victim is credited: if two chose X, one chose
            // Y and X dies, the first two gain a kill each. The picks must therefore still be
            // there, and they are cleared further down.
            for (auto& s : state_.seats)
                if (s.in_game() && s.role == Role::mafia && s.target == victim) ++s.kills;
        }
    }
    state_.last_night = night;
    told.saved = night.saved;
    told.killed = story_.index_of(night.killed);
    story_.night(told);
    for (auto& s : state_.seats)
        s.target.reset();
    changed_ = true;
    // check_win has already moved the room to its ended phase when it returns true, so no day may
    // begin then.
    if (!check_win(now)) begin_day(now);
}

// Lines up the living in seat order. The deadline starts at 0, meaning none: with open talk it
// stays so and the day ends by skips or by the host, while with turns give_floor sets it for the
// first speaker.
void Room::begin_day(std::int64_t now) {
    state_.phase = Phase::day;
    state_.turn_order.clear();
    for (auto& s : state_.seats) {
        s.skipped = false;
        if (s.in_game()) state_.turn_order.push_back(s.id);
    }
    state_.speaker.clear();
    state_.turn_deadline = 0;
    state_.deadline = 0;
    // Before give_floor, so that the brains know the day has begun when they are told who has the
    // floor. The other way round, planning the phase would overwrite the bot times set by the
    // floor change.
    schedule_bots(now);
    if (!state_.open_talk && !state_.turn_order.empty()) give_floor(state_.turn_order.front(), now);
    changed_ = true;
}

// The phase deadline is set to the turn's own, so when it passes on_deadline hands the floor on
// instead of ending the day.
void Room::give_floor(const PlayerId& speaker, std::int64_t now) {
    state_.speaker = speaker;
    state_.turn_deadline = after(Timings::turn_ms(state_.pace), now);
    state_.deadline = state_.turn_deadline;
    floor_moved(speaker, now);
    changed_ = true;
}

// Looks for the next living player after the speaker's place: with order A, B, C and B gone, A is
// followed by C, and after C the vote begins. A speaker who left can still be followed while their
// id is in turn_order; an id not found there leads straight to the vote.
void Room::next_speaker(std::int64_t now) {
    const auto& order = state_.turn_order;
    auto it = std::find(order.begin(), order.end(), state_.speaker);
    if (it != order.end()) ++it;
    for (; it != order.end(); ++it) {
        const Seat* s = playing_seat(*it);
        if (s != nullptr && s->alive) {
            give_floor(*it, now);
            return;
        }
    }
    begin_vote(now);
}

// Checks the action's name first, then the phase, then who asks. "pass" belongs to the speaker;
// the other four belong to the host, who isn't required to be alive here.
std::string_view Room::turn(const PlayerId& player, const json::object& message, std::int64_t now) {
    const auto* a = message.if_contains("action");
    if (a == nullptr || !a->is_string()) return gt::err::BAD_VALUE;
    const std::string_view action = a->get_string();
    if (action != "select" && action != "prev" && action != "next" && action != "pass" && action != "vote")
        return gt::err::BAD_VALUE;
    if (state_.phase != Phase::day || playing_seat(player) == nullptr) return gt::err::WRONG_PHASE;
    if (action == "pass") {
        if (state_.open_talk || state_.speaker != player) return gt::err::NOT_ALLOWED;
        next_speaker(now);
        return {};
    }
    if (player != state_.host) return gt::err::NOT_HOST;
    // Handled before the open talk check, so the host can call the vote in either kind of
    // discussion.
    if (action == "vote") {
        begin_vote(now);
        return {};
    }
    if (state_.open_talk) return gt::err::NOT_ALLOWED;
    if (action == "next") {
        next_speaker(now);
        return {};
    }
    // Walks back over players who are gone: with order A, B, C and B gone, C gives way to A. From
    // A there is nobody earlier, and the request is refused.
    if (action == "prev") {
        const auto& order = state_.turn_order;
        auto it = std::find(order.begin(), order.end(), state_.speaker);
        while (it != order.begin()) {
            --it;
            const Seat* s = playing_seat(*it);
            if (s != nullptr && s->alive) {
                give_floor(*it, now);
                return {};
            }
        }
        return gt::err::NOT_ALLOWED;
    }
    // Any living player can be selected, even one who already spoke. Turns then go on from that
    // place: in A, B, C, D, selecting C during A's turn makes D next and leaves B out.
    const auto* t = message.if_contains("target");
    if (t == nullptr || !t->is_string()) return gt::err::BAD_TARGET;
    const Seat* target = playing_seat(PlayerId(t->get_string()));
    if (target == nullptr || !target->alive) return gt::err::BAD_TARGET;
    give_floor(target->id, now);
    return {};
}

// Needs strictly more than half of the living: with 5 alive 3 skips are enough (6 > 5), with 4
// alive 2 are not (4 > 4 fails). A living host counts in the total although skip refuses the host.
bool Room::skip_majority() const {
    int skipped = 0;
    for (const auto& s : state_.seats)
        if (s.in_game() && s.skipped) ++skipped;
    return skipped * 2 > state_.living();
}

std::string_view Room::skip(const PlayerId& player, std::int64_t now) {
    if (state_.phase != Phase::day) return gt::err::WRONG_PHASE;
    Seat* s = playing_seat(player);
    if (s == nullptr) return gt::err::WRONG_PHASE;
    if (!s->alive || player == state_.host) return gt::err::NOT_ALLOWED;
    // Asking twice counts once, and there is no way to take it back before the vote begins.
    s->skipped = true;
    changed_ = true;
    if (skip_majority()) begin_vote(now);
    return {};
}

void Room::begin_vote(std::int64_t now) {
    state_.phase = Phase::vote;
    state_.deadline = after(Timings::vote_ms(state_.pace), now);
    state_.speaker.clear();
    state_.turn_deadline = 0;
    // An unset vote means not voted yet, so old votes have to go before vote_complete is asked
    // again.
    for (auto& s : state_.seats) {
        s.vote.reset();
        s.skipped = false;
    }
    schedule_bots(now);
    changed_ = true;
}

// An abstention is a set but empty vote and counts as done here; an unset one keeps the vote open.
bool Room::vote_complete() const {
    for (const auto& s : state_.seats)
        if (s.in_game() && !s.vote) return false;
    return true;
}

// A missing or null target is an abstention, stored as an empty string. Voting again replaces the
// earlier choice until the last living player has voted, which closes the vote at once.
std::string_view Room::vote(const PlayerId& player, const json::object& message, std::int64_t now) {
    if (state_.phase != Phase::vote) return gt::err::WRONG_PHASE;
    Seat* voter = playing_seat(player);
    if (voter == nullptr) return gt::err::WRONG_PHASE;
    if (!voter->alive) return gt::err::NOT_ALLOWED;
    const auto* v = message.if_contains("target");
    std::string choice;
    if (v != nullptr && !v->is_null()) {
        if (!v->is_string()) return gt::err::BAD_TARGET;
        const Seat* t = playing_seat(PlayerId(v->get_string()));
        if (t == nullptr || !t->alive || t == voter) return gt::err::BAD_TARGET;
        choice = t->id;
    }
    voter->vote = choice;
    changed_ = true;
    if (vote_complete()) end_vote(now);
    return {};
}

// Closes the vote with whatever was cast; living players who did not vote by the deadline add
// nothing to the list.
void Room::end_vote(std::int64_t now) {
    std::vector<std::string> votes;
    for (const auto& s : state_.seats)
        if (s.in_game() && s.vote) votes.push_back(*s.vote);
    // Adds to a tally that runs over the whole game. Abstentions are in the list as empty strings,
    // hence the test that a seat was found.
    for (const auto& v : votes)
        if (Seat* against = playing_seat(v)) ++against->votes_against;
    LastVote result = count_votes(state_.round, votes);
    // The story takes the day before the loser is marked dead and the votes are cleared, while the
    // seats still show who voted and how.
    story_.day(state_, result.out);
    if (!result.out.empty())
        if (Seat* out = playing_seat(result.out)) out->alive = false;
    state_.last_vote = std::move(result);
    for (auto& s : state_.seats)
        s.vote.reset();
    changed_ = true;
    if (!check_win(now)) begin_result(now);
}

void Room::begin_result(std::int64_t now) {
    state_.phase = Phase::result;
    state_.deadline = after(Timings::result_ms(state_.pace), now);
    schedule_bots(now);
    changed_ = true;
}

// Called after each night, vote and departure. Everyone living who is not mafia counts for the
// other side, and an empty winner means the game goes on.
bool Room::check_win(std::int64_t now) {
    const int mafia = state_.living_mafia();
    const auto winner = winner_of(mafia, state_.living() - mafia);
    if (winner.empty()) return false;
    finish(winner, now);
    return true;
}

// Closes the game and reports it while roles, checks and tallies are still on the seats;
// back_to_lobby wipes much of that when the ended phase runs out.
void Room::finish(const std::string& winner, std::int64_t now) {
    state_.phase = Phase::ended;
    state_.winner = winner;
    state_.deadline = after(Timings::ended_ms(), now);
    state_.speaker.clear();
    state_.turn_deadline = 0;
    for (auto& s : state_.seats) {
        s.bot_move_at = 0;
        s.target.reset();
        s.vote.reset();
    }
    changed_ = true;

    GameResult result;
    result.room_code = state_.code;
    result.winner = winner;
    result.rounds = state_.round;
    result.with_bots = state_.with_bots;
    // Both sides of the comparison must agree: if the town won, a doctor gives true == true and a
    // mafia seat true == false. If the mafia won, a mafia seat gives false == false and so has
    // won.
    const auto team_won = [&](Role role) { return (winner == "town") == (role != Role::mafia); };
    const auto mafia = [](const Seat& s) { return s.role == Role::mafia; };
    int mafia_seats = 0;
    for (const auto& s : state_.seats) {
        if (s.playing && mafia(s)) ++mafia_seats;
        if (s.playing) ++result.players;
    }
    for (const auto& s : state_.seats) {
        // Bots and players without an account get no result of their own, though they were counted
        // in players above.
        if (!s.playing || s.bot || s.identity.account.empty()) continue;
        SeatResult seat{s.id, s.identity.account, std::string(role_name(s.role)), team_won(s.role), s.alive};
        seat.votes_against = s.votes_against;
        seat.kills = s.kills;
        seat.protected_by_doctor = s.protected_by_doctor;
        // A set, so that repeated checks of one player count once: with two mafia seats, checking
        // the same one twice gives correct_checks 2 but one found, and all_mafia_found stays
        // false.
        std::set<PlayerId> mafia_found;
        for (const auto& check : s.checks)
            if (check.mafia) {
                ++seat.correct_checks;
                mafia_found.insert(check.target);
            }
        seat.all_mafia_found = mafia_seats > 0 && static_cast<int>(mafia_found.size()) == mafia_seats;
        // Holds for a survivor until another living seat of the same side turns up; a dead one
        // sets lost_teammate instead. A lone survivor of three townspeople ends with both true.
        seat.last_of_team = s.alive;
        for (const auto& other : state_.seats) {
            if (&other == &s || !other.playing || mafia(other) != mafia(s)) continue;
            if (other.alive)
                seat.last_of_team = false;
            else
                seat.lost_teammate = true;
        }
        result.seats.push_back(seat);
    }
    // Players who left are reported from the departed list as not alive. One marked forfeit loses
    // even if their side won.
    for (const auto& d : state_.departed)
        if (!d.account.empty())
            result.seats.push_back(SeatResult{d.player, d.account, std::string(role_name(d.role)),
                                              !d.forfeit && team_won(d.role), false});
    result.story = std::make_shared<const GameStory>(story_.finish(state_, now));
    ctx_.out.game_finished(result);
}

// Keeps everyone seated but takes them out of the game. Bots are ready at once, while people have
// to ready up again.
void Room::back_to_lobby() {
    state_.phase = Phase::lobby;
    state_.round = 0;
    state_.deadline = 0;
    state_.speaker.clear();
    state_.turn_order.clear();
    state_.turn_deadline = 0;
    state_.last_night.reset();
    state_.last_vote.reset();
    state_.winner.clear();
    state_.departed.clear();
    for (auto& s : state_.seats) {
        s.playing = false;
        s.alive = true;
        s.waiting = false;
        s.role = Role::none;
        s.target.reset();
        s.vote.reset();
        s.skipped = false;
        s.checks.clear();
        s.bot_move_at = 0;
        s.ready = s.bot;
    }
    brains_.clear();
    // Watchers came for that game.
    for (const auto& w : state_.watchers)
        released_.push_back(w.id);
    // Their ids were copied to released_ first, where take_released picks them up.
    state_.watchers.clear();
    changed_ = true;
}

// A departure can decide the game or remove the one player a phase was waiting for, so the win
// rule is tried first and then the current phase's own end condition.
void Room::after_departure(std::int64_t now) {
    if (check_win(now)) return;
    switch (state_.phase) {
    case Phase::night:
        // Picks of a player who is gone no longer count.
        for (auto& s : state_.seats)
            if (s.target && playing_seat(*s.target) == nullptr) s.target.reset();
        // Mafia who had picked the departed player are undecided again and hold the night open; if
        // the departed was the last one undecided, it ends now.
        if (night_complete()) end_night(now);
        break;
    case Phase::day:
        // A speaker who left passes the floor on. Otherwise the smaller table may turn existing
        // skips into a majority: 3 of 6 is not enough, but 3 of 5 is.
        if (!state_.open_talk && state_.speaker.size() > 0 && playing_seat(state_.speaker) == nullptr)
            next_speaker(now);
        else if (skip_majority())
            begin_vote(now);
        break;
    // Votes for the departed are withdrawn and those voters must choose again. Abstentions name
    // nobody and stand.
    case Phase::vote:
        for (auto& s : state_.seats)
            if (s.vote && !s.vote->empty() && playing_seat(*s.vote) == nullptr) s.vote.reset();
        if (vote_complete()) end_vote(now);
        break;
    // These phases wait for a deadline or the lobby, not for a player's choice, so a departure
    // does not move them on.
    case Phase::lobby:
    case Phase::roles:
    case Phase::result:
    case Phase::ended:
        break;
    }
}

// Moves the game on when time runs out: roles lead to night, and result leads to the next night.
// Night and vote are settled with the choices made so far, and may end the game.
void Room::on_deadline(std::int64_t now) {
    switch (state_.phase) {
    case Phase::roles:
        begin_night(now);
        break;
    case Phase::night:
        end_night(now);
        break;
    case Phase::day:
        // Open talk has no time limit, so a deadline found here is dropped and the day continues.
        if (state_.open_talk)
            state_.deadline = 0;
        else
            next_speaker(now);
        break;
    case Phase::vote:
        end_vote(now);
        break;
    case Phase::result:
        begin_night(now);
        break;
    case Phase::ended:
        back_to_lobby();
        break;
    case Phase::lobby:
        state_.deadline = 0;
        break;
    }
}

} // namespace gt::game
