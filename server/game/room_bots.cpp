// The practice players' half of Room: a brain for each of them in the game under way, told of every phase
// and of the floor, and asked for its move when that is due. A brain sees the game only through its seat's
// view (seat_view) and the lines its seat hears, and its moves go through the same requests as a person's.

#include "bot_reading.h"
#include "bots.h"
#include "room.h"
#include "talk.h"
#include "view.h"

namespace gt::game {

namespace json = boost::json;

void Room::start_bot_game(int seats, Pace pace, bool open_talk, std::int64_t now) {
    while (state_.seated() < seats)
        seat_bot();
    state_.pace = pace;
    state_.open_talk = open_talk;
    start_game(now);
}

void Room::deal_brains() {
    brains_.clear();
    variety_ = LineVariety(ctx_.rng());
    for (const auto& s : state_.seats) {
        if (!s.bot) continue;
        const BotPlay play = s.role == Role::mafia ? ctx_.mafia_play : ctx_.town_play;
        brains_.try_emplace(s.id, s.id, play, std::string(bot_language(state_.lang)), ctx_.options.timescale,
                            ctx_.rng(), ctx_.mind_weights);
    }
}

void Room::schedule_bots(std::int64_t now) {
    for (auto& s : state_.seats) {
        s.bot_move_at = 0;
        const auto brain = brains_.find(s.id);
        if (brain == brains_.end() || !s.playing) continue;
        brain->second.phase_began(seat_view(state_, s), state_.pace, now);
        s.bot_move_at = brain->second.next_at();
    }
}

void Room::floor_moved(const PlayerId& speaker, std::int64_t now) {
    for (auto& s : state_.seats) {
        const auto brain = brains_.find(s.id);
        if (brain == brains_.end() || !s.in_game()) continue;
        if (s.id == speaker)
            brain->second.took_floor(now);
        else
            brain->second.lost_floor();
        s.bot_move_at = brain->second.next_at();
    }
}

void Room::heard_line(const Seat& from, std::string_view text, std::int64_t now) {
    // Most rooms have no practice players: their chat path stays as it was.
    if (!state_.in_game() || brains_.empty()) return;
    // A person's words are read for what they claim and whom they name; a bot's line is heard through its
    // meaning in bot_say.
    std::vector<Remark> remarks;
    if (!from.bot && state_.phase != Phase::night) {
        std::vector<NamedPlayer> table;
        for (const auto& s : state_.seats)
            if (s.playing) table.push_back({s.id, s.profile.name});
        remarks = read_remarks(text, from.id, table);
    }
    for (const Seat* s : audience(state_, from))
        if (const auto brain = brains_.find(s->id); brain != brains_.end()) {
            brain->second.line_heard(now);
            brain->second.mind().noticed(from.id);
            for (const Remark& r : remarks)
                brain->second.mind().hear(from.id, r);
        }
}

void Room::bot_say(const PlayerId& bot, const BotMove& move, std::int64_t now) {
    const Seat* seat = state_.find(bot);
    if (seat == nullptr) return;
    // A line to the team is for the night only, and at night a bot says nothing else.
    const bool team_line = move.remark.key == LineKey::team_pick || move.remark.key == LineKey::team_agree;
    if (team_line != (state_.phase == Phase::night && team_channel(state_, *seat))) return;
    // Through the same door as a person's line: the same checks, the same message, the same listeners.
    if (!chat(bot, json::object{{"text", move.text}}, now).empty()) return;
    for (const Seat* listener : audience(state_, *seat))
        if (const auto brain = brains_.find(listener->id); brain != brains_.end())
            brain->second.mind().hear(bot, move.remark);
}

void Room::bot_move(Seat& bot, std::int64_t now) {
    const auto brain = brains_.find(bot.id);
    if (brain == brains_.end() || !bot.in_game()) return;
    const PlayerId id = bot.id; // the seat may move when the move ends the phase
    BotMove move = brain->second.move(seat_view(state_, bot), variety_, now);
    if (move.by_rule) {
        if (move.kind == BotMove::Kind::act)
            move.target = bot_night_target(state_, bot, ctx_.rng).value_or("");
        if (move.kind == BotMove::Kind::vote) move.target = bot_vote(state_, bot, ctx_.rng);
    }
    if (ctx_.watch != nullptr && move.kind != BotMove::Kind::none) ctx_.watch->moving(state_, bot, move);
    switch (move.kind) {
    case BotMove::Kind::none:
        break;
    case BotMove::Kind::act:
        if (!move.target.empty()) (void)act(id, json::object{{"target", move.target}}, now);
        break;
    case BotMove::Kind::vote: {
        json::object message;
        message["target"] = move.target.empty() ? json::value(nullptr) : json::value(move.target);
        (void)vote(id, message, now);
        break;
    }
    case BotMove::Kind::pass:
        if (state_.phase == Phase::day && !state_.open_talk && state_.speaker == id) next_speaker(now);
        break;
    case BotMove::Kind::skip:
        (void)skip(id, now);
        break;
    case BotMove::Kind::say:
        bot_say(id, move, now);
        break;
    }
    // A move that ended the phase had the brain plan the next one already.
    if (Seat* s = state_.find(id); s != nullptr && s->in_game()) s->bot_move_at = brain->second.next_at();
}

} // namespace gt::game
