/*
 * Draws random waits in milliseconds for practice players, uniformly from fixed ranges or from
 * shares of a phase. Nothing is kept between calls except the caller's generator, which each draw
 * advances, so the order of calls shapes later waits.
 */
#include "bot_pace.h"

#include <gloamtide/text.h>

#include <algorithm>

namespace gt::game::bot_pace {

namespace {
// Both bounds are inclusive, and low must not exceed high.
std::int64_t between(std::mt19937_64& rng, std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(rng);
}
} // namespace

std::int64_t think_ms(std::mt19937_64& rng) {
    return between(rng, 900, 2'000);
}

std::int64_t typing_ms(std::string_view text, std::mt19937_64& rng) {
    // About five characters a second on a phone keyboard, some faster.
    const auto chars = static_cast<std::int64_t>(gt::text::utf8_length(text));
    // One pace is drawn for the whole line, then the product is clamped: 100 characters at 50 ms
    // give 5'000, cut to 4'500.
    return std::clamp<std::int64_t>(chars * between(rng, 35, 60), 1'200, 4'500);
}

std::int64_t turn_ms(std::mt19937_64& rng) {
    return between(rng, TURN_MIN_MS, 9'000);
}

std::int64_t night_ms(std::mt19937_64& rng) {
    return between(rng, 3'000, 12'000);
}

std::int64_t vote_at_ms(std::int64_t phase_ms, VoteTiming timing, std::mt19937_64& rng) {
    switch (timing) {
    case VoteTiming::leads:
        // Multiplying before dividing keeps the percentage in whole numbers: a 30'000 ms phase
        // gives 4'500 to 10'500.
        return between(rng, phase_ms * 15 / 100, phase_ms * 35 / 100);
    case VoteTiming::waits:
        return between(rng, phase_ms * 80 / 100, phase_ms * 95 / 100);
    case VoteTiming::with_the_table:
        break;
    }
    return between(rng, phase_ms * 15 / 100, phase_ms * 80 / 100);
}

std::int64_t open_first_ms(std::mt19937_64& rng) {
    return between(rng, 2'000, 10'000);
}

std::int64_t open_again_ms(std::mt19937_64& rng) {
    return between(rng, 8'000, 16'000);
}

std::int64_t skip_after_ms(std::mt19937_64& rng) {
    return between(rng, 4'000, 8'000);
}

std::int64_t skip_postpone_ms(std::mt19937_64& rng) {
    return between(rng, 2'500, 4'500);
}

std::int64_t result_line_ms(std::mt19937_64& rng) {
    return between(rng, 1'200, 3'500);
}

} // namespace gt::game::bot_pace
