#pragma once

// How fast practice players move, before the timescale. People take a moment before they speak, type at a
// human speed, hold the floor for a few seconds, and their votes come in spread over the phase.

#include <cstdint>
#include <random>
#include <string_view>

namespace gt::game::bot_pace {

inline constexpr std::int64_t TURN_MIN_MS = 4'000; // a speaking turn, from the floor to the pass
inline constexpr std::int64_t TURN_MAX_MS = 12'000;
inline constexpr std::int64_t OPEN_TALK_MIN_MS = 25'000; // no skip before the open discussion had this long
inline constexpr std::int64_t OPEN_TALK_MAX_MS = 60'000; // ... nor is it held open past this by fresh lines
inline constexpr std::int64_t QUIET_MS = 4'000;          // a skip waits until the table was this long quiet

// Before the first line of a speech.
std::int64_t think_ms(std::mt19937_64& rng);
// Writing one line of this text.
std::int64_t typing_ms(std::string_view text, std::mt19937_64& rng);
// How long a speaking turn lasts in all, between TURN_MIN_MS and TURN_MAX_MS.
std::int64_t turn_ms(std::mt19937_64& rng);
// A night choice.
std::int64_t night_ms(std::mt19937_64& rng);
// When in a vote phase of `phase_ms` a vote comes: between 15 % and 80 % of it; a player who wants to lead the
// vote comes in the first part of that, between 15 % and 35 %; one who waits to see the others' votes, at the
// end, between 80 % and 95 %.
enum class VoteTiming { leads, with_the_table, waits };
std::int64_t vote_at_ms(std::int64_t phase_ms, VoteTiming timing, std::mt19937_64& rng);
// Open discussion: the first speech, the gap to a second one, and the wait after the last line before a skip.
std::int64_t open_first_ms(std::mt19937_64& rng);
std::int64_t open_again_ms(std::mt19937_64& rng);
std::int64_t skip_after_ms(std::mt19937_64& rng);
// The wait before asking again to end a discussion that is still lively.
std::int64_t skip_postpone_ms(std::mt19937_64& rng);
// A word on the vote's outcome while it is shown.
std::int64_t result_line_ms(std::mt19937_64& rng);

} // namespace gt::game::bot_pace
