/*
 * Plays one bot seat as a list of timed steps, sorted by due time. The start of a phase or a turn
 * on the floor fills the list; the caller then asks for moves, and each call runs at most the
 * first due step, which may plan further ones. What to say and whom to pick comes from the mind,
 * while this code decides when, and keeps the count of lines used in the round.
 */
#include "bot_brain.h"

#include "bot_pace.h"
#include "rules.h"

#include <algorithm>

namespace gt::game {

// Each key starts at an offset from 0 to 15 drawn from the seed, so tables with different seeds
// needn't open with the same lines.
LineVariety::LineVariety(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    for (auto& n : next_)
        n = static_cast<std::size_t>(rng() % 16);
}

std::size_t LineVariety::next(LineKey key) {
    return next_[static_cast<std::size_t>(key)]++;
}

// The mind gets the seed as given and the delays a changed one, so the two don't start from the
// same seed.
BotBrain::BotBrain(PlayerId self, BotPlay play, std::string lang, double timescale, std::uint64_t seed,
                   const MindWeights& weights)
    : play_(play)
    , lang_(std::move(lang))
    , timescale_(timescale)
    , rng_(seed ^ 0x9e3779b97f4a7c15ULL)
    , mind_(std::move(self), seed, weights) {}

std::int64_t BotBrain::after(std::int64_t ms, std::int64_t now) const {
    return now + scaled(ms, timescale_);
}

// upper_bound puts a step behind those already due at the same time, so equal times run in the
// order they were planned.
void BotBrain::plan(Planned planned) {
    const auto at = std::upper_bound(plan_.begin(), plan_.end(), planned.at,
                                     [](std::int64_t t, const Planned& p) { return t < p.at; });
    plan_.insert(at, std::move(planned));
}

// Removes only the steps of a speaking turn; a planned vote, night action or skip stays.
void BotBrain::drop_turn() {
    std::erase_if(plan_, [](const Planned& p) {
        return p.step == Step::think || p.step == Step::say || p.step == Step::pass;
    });
}

// 0 means that nothing is planned.
std::int64_t BotBrain::next_at() const {
    return plan_.empty() ? 0 : plan_.front().at;
}

// An empty id gives an empty name, and one not found in the view gives "?". Every call moves the
// variety on, even if the line is later dropped.
std::string BotBrain::text_of(const Remark& remark, const SeatView& view, LineVariety& variety) const {
    const auto name = [&](const PlayerId& id) -> std::string_view {
        if (id.empty()) return {};
        const SeatView::Player* p = view.find(id);
        return p != nullptr ? std::string_view(p->name) : std::string_view("?");
    };
    return bot_line(lang_, remark.key, variety.next(remark.key), name(remark.who), name(remark.about));
}

// Lines follow one another, each starting when the one before is typed: from 1,000, with scaled
// typing times of 2,000 and 3,000, they go out at 3,000 and 6,000. Returns the last of these
// times, or `from` when there are no lines.
std::int64_t BotBrain::plan_lines(const std::vector<Remark>& lines, const SeatView& view,
                                  LineVariety& variety, std::int64_t from) {
    std::int64_t at = from;
    for (const Remark& remark : lines) {
        std::string text = text_of(remark, view, variety);
        at = after(bot_pace::typing_ms(text, rng_), at);
        plan(Planned{at, Step::say, remark, std::move(text), {}});
    }
    return at;
}

// Clears the plan first, so no step of the previous phase fires in this one. The mind sees the
// view even when the seat is dead, and before the vote timing asks it whether to wait.
void BotBrain::phase_began(const SeatView& view, Pace pace, std::int64_t now) {
    plan_.clear();
    mind_.see(view);
    pace_ = pace;
    // The counts restart with the round, not the phase, so the phases of a round share one
    // allowance of lines.
    if (view.round != round_) {
        round_ = view.round;
        lines_ = 0;
        night_line_ = false;
    }
    if (!view.alive) return;
    switch (view.phase) {
    case Phase::night:
        if (view.role == Role::mafia || view.role == Role::doctor || view.role == Role::detective)
            plan(after(bot_pace::night_ms(rng_), now), Step::act);
        break;
    case Phase::day:
        day_began_ = now;
        open_talk_ = view.open_talk;
        speeches_ = 0;
        if (open_talk_) plan(after(bot_pace::open_first_ms(rng_), now), Step::think);
        break;
    case Phase::vote: {
        // The mafia votes early, so that a table that goes with the first votes goes with theirs; a member the
        // day's talk turned against waits instead, to see where the declared votes go.
        auto timing = bot_pace::VoteTiming::with_the_table;
        if (play_ == BotPlay::reasoned && view.role == Role::mafia)
            timing = mind_.waits_to_vote() ? bot_pace::VoteTiming::waits : bot_pace::VoteTiming::leads;
        plan(after(bot_pace::vote_at_ms(Timings::vote_ms(pace), timing, rng_), now), Step::vote);
        break;
    }
    case Phase::result:
        if (play_ == BotPlay::reasoned) plan(after(bot_pace::result_line_ms(rng_), now), Step::react);
        break;
    case Phase::lobby:
    case Phase::roles:
    case Phase::ended:
        break;
    }
}

// Both ends of the turn are fixed here, before the think step runs, because it needs them to time
// the pass.
void BotBrain::took_floor(std::int64_t now) {
    drop_turn();
    floor_ends_ = after(bot_pace::turn_ms(rng_), now);
    floor_latest_ = after(bot_pace::TURN_MAX_MS, now);
    plan(after(bot_pace::think_ms(rng_), now), Step::think);
}

// Open talk has no floor to lose, so its steps stay planned.
void BotBrain::lost_floor() {
    if (!open_talk_) drop_turn();
}

BotMove BotBrain::think(const SeatView& view, LineVariety& variety, std::int64_t now) {
    // One line stays for the vote, when it says whom it votes for: in open talk one line a speech.
    const int most = std::min(open_talk_ ? 1 : LINES_PER_TURN, lines_left() - 1);
    std::vector<Remark> lines;
    if (play_ == BotPlay::reasoned && most > 0) lines = mind_.speak(view, most);
    // Counted when planned: lines dropped with the turn stay used up.
    lines_ += static_cast<int>(lines.size());
    const std::int64_t done = plan_lines(lines, view, variety, now);
    // With the turn ending at 15,000, its limit at 20,000 and 600 unscaled: lines done at 10,000
    // pass at 15,000, done at 19,800 at 20,000, and done at 21,000 at 21,000, just behind the last
    // line.
    if (!open_talk_) {
        // Passes once the lines are out and the turn has had its length, never past its longest.
        plan(std::min(std::max(floor_ends_, after(600, done)), std::max(floor_latest_, done)), Step::pass);
    } else if (++speeches_ < 2) {
        // Open talk gives two speeches; after the second the bot plans to ask for a skip, but not
        // before the day's minimum has passed.
        plan(after(bot_pace::open_again_ms(rng_), done), Step::think);
    } else {
        plan(std::max(after(bot_pace::OPEN_TALK_MIN_MS, day_began_),
                      after(bot_pace::skip_after_ms(rng_), done)),
             Step::skip);
    }
    return {};
}

BotMove BotBrain::vote(const SeatView& view, LineVariety& variety, std::int64_t now) {
    if (play_ == BotPlay::simple) return {BotMove::Kind::vote, {}, true, {}, {}};
    const PlayerId choice = mind_.vote(view);
    std::optional<Remark> line;
    if (lines_left() > 0 && !choice.empty()) line = mind_.vote_line(view, choice);
    if (!line) return {BotMove::Kind::vote, choice, false, {}, {}};
    // Says it, then votes a moment later.
    ++lines_;
    std::string text = text_of(*line, view, variety);
    // The choice travels with the step, so the vote cast is the one announced even if the mind
    // would now choose otherwise.
    plan(Planned{after(bot_pace::think_ms(rng_), now), Step::cast, {}, {}, choice});
    return {BotMove::Kind::say, {}, false, *line, std::move(text)};
}

BotMove BotBrain::act(const SeatView& view, LineVariety& variety, std::int64_t now) {
    if (play_ == BotPlay::simple) return {BotMove::Kind::act, {}, true, {}, {}};
    const auto pick = mind_.night_pick(view);
    if (!pick) return {};
    std::optional<Remark> line;
    // At most one team line a round, and it doesn't count towards lines_. A later night action in
    // the same round picks at once.
    if (!night_line_) line = mind_.team_line(view, *pick);
    if (!line) return {BotMove::Kind::act, *pick, false, {}, {}};
    // Tells the team, then picks once the line is typed.
    night_line_ = true;
    std::string text = text_of(*line, view, variety);
    plan(Planned{after(bot_pace::typing_ms(text, rng_), now), Step::pick, {}, {}, *pick});
    return {BotMove::Kind::say, {}, false, *line, std::move(text)};
}

BotMove BotBrain::move(const SeatView& view, LineVariety& variety, std::int64_t now) {
    if (plan_.empty() || plan_.front().at > now) return {};
    // Taken out before it runs, since the handlers below insert into the plan and would invalidate
    // a reference to its front.
    Planned due = std::move(plan_.front());
    plan_.erase(plan_.begin());
    switch (due.step) {
    case Step::think:
        return think(view, variety, now);
    case Step::say:
        return {BotMove::Kind::say, {}, false, due.remark, std::move(due.text)};
    case Step::pass:
        return {BotMove::Kind::pass, {}, false, {}, {}};
    case Step::skip:
        // A lively table gets more time before this seat asks to end the discussion.
        if (now - last_line_ < scaled(bot_pace::QUIET_MS, timescale_) &&
            now < after(bot_pace::OPEN_TALK_MAX_MS, day_began_)) {
            plan(after(bot_pace::skip_postpone_ms(rng_), now), Step::skip);
            return {};
        }
        return {BotMove::Kind::skip, {}, false, {}, {}};
    case Step::vote:
        return vote(view, variety, now);
    case Step::cast:
        return {BotMove::Kind::vote, due.target, false, {}, {}};
    case Step::act:
        return act(view, variety, now);
    case Step::pick:
        return {BotMove::Kind::act, due.target, false, {}, {}};
    case Step::react:
        // Checked again when due, as earlier lines of the round may have used up the allowance.
        if (lines_left() <= 0) return {};
        if (auto line = mind_.result_line(view)) {
            ++lines_;
            std::string text = text_of(*line, view, variety);
            return {BotMove::Kind::say, {}, false, *line, std::move(text)};
        }
        return {};
    }
    return {};
}

} // namespace gt::game
