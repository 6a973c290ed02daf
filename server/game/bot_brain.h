#pragma once

// One practice player's part in the game under way: its mind, and the moves it has planned in the current
// phase with the moment each is due. The room asks it for the move due now and carries the move out through
// the same requests a person's client sends (act, vote, turn pass, skip, chat).

#include "bot_mind.h"
#include "state.h"
#include "view.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gt::game {

enum class BotPlay {
    reasoned, // thinks from what its seat knows, and talks
    simple,   // the first practice players: plausible picks and votes, no talk (kept for the bench)
};

// Which variant of a line a table uses next, so that one table does not keep repeating itself.
class LineVariety {
public:
    explicit LineVariety(std::uint64_t seed = 0);
    std::size_t next(LineKey key);

private:
    std::array<std::size_t, LINE_KEYS> next_{};
};

struct BotMove {
    enum class Kind { none, act, vote, pass, skip, say };
    Kind kind = Kind::none;
    PlayerId target;      // act and vote; "" abstains
    bool by_rule = false; // act and vote of the simple play: the room picks by its old rule
    Remark remark;        // say
    std::string text;     // say, in the room's language
};

class BotBrain {
public:
    static constexpr int LINES_PER_DAY = 3; // day, vote and result of one round together
    static constexpr int LINES_PER_TURN = 2;

    BotBrain(PlayerId self, BotPlay play, std::string lang, double timescale, std::uint64_t seed,
             const MindWeights& weights = {});

    BotPlay play() const { return play_; }
    BotMind& mind() { return mind_; }

    // A phase began: plans this seat's moves in it.
    void phase_began(const SeatView& view, Pace pace, std::int64_t now);
    // The day's floor came to this seat, or went to another.
    void took_floor(std::int64_t now);
    void lost_floor();
    // Someone wrote a line at the table.
    void line_heard(std::int64_t now) { last_line_ = now; }

    // When the next planned move is due; 0 when none is.
    std::int64_t next_at() const;
    // The move due at `now` (none when nothing is), decided from what the seat sees now.
    BotMove move(const SeatView& view, LineVariety& variety, std::int64_t now);

private:
    enum class Step { think, say, pass, skip, vote, cast, act, pick, react };
    struct Planned {
        std::int64_t at = 0;
        Step step = Step::think;
        Remark remark;
        std::string text;
        PlayerId target;
    };

    std::int64_t after(std::int64_t ms, std::int64_t now) const;
    void plan(Planned planned);
    void plan(std::int64_t at, Step step) { plan(Planned{at, step, {}, {}, {}}); }
    void drop_turn();
    // Plans the lines one after another, each once it is typed; returns when the last is out.
    std::int64_t plan_lines(const std::vector<Remark>& lines, const SeatView& view, LineVariety& variety,
                            std::int64_t from);
    std::string text_of(const Remark& remark, const SeatView& view, LineVariety& variety) const;
    int lines_left() const { return LINES_PER_DAY - lines_; }

    BotMove think(const SeatView& view, LineVariety& variety, std::int64_t now);
    BotMove vote(const SeatView& view, LineVariety& variety, std::int64_t now);
    BotMove act(const SeatView& view, LineVariety& variety, std::int64_t now);

    BotPlay play_;
    std::string lang_;
    double timescale_;
    std::mt19937_64 rng_; // timing and wording; the mind draws from its own
    BotMind mind_;
    std::vector<Planned> plan_; // by due time

    int round_ = -1;
    int lines_ = 0; // lines said this round in the day, vote and result
    bool night_line_ = false;
    bool open_talk_ = false;
    int speeches_ = 0; // in open talk
    std::int64_t day_began_ = 0;
    std::int64_t floor_ends_ = 0;
    std::int64_t floor_latest_ = 0;
    std::int64_t last_line_ = 0;
    Pace pace_ = Pace::medium;
};

} // namespace gt::game
