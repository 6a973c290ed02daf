/*
 * Treats each room code as a number written in base 24, the size of the alphabet, so that a free
 * one is found by drawing random numbers first and by counting upwards if those are taken.
 */
#include "room_code.h"

namespace gt::game {

namespace {
// Fills the letters from the right, lowest digit first: 25 leaves remainder 1, then 1, then zeros,
// which gives AABB.
std::string code_at(std::uint64_t n) {
    std::string code(CODE_LENGTH, 'A');
    for (std::size_t i = 0; i < CODE_LENGTH; ++i) {
        code[CODE_LENGTH - 1 - i] = CODE_ALPHABET[n % CODE_ALPHABET.size()];
        n /= CODE_ALPHABET.size();
    }
    return code;
}
} // namespace

std::string make_room_code(std::mt19937_64& rng, const std::function<bool(const std::string&)>& taken) {
    std::uint64_t total = 1;
    for (std::size_t i = 0; i < CODE_LENGTH; ++i)
        total *= CODE_ALPHABET.size();
    std::uniform_int_distribution<std::uint64_t> d(0, total - 1);
    for (int attempt = 0; attempt < 32; ++attempt) {
        auto code = code_at(d(rng));
        if (!taken(code)) return code;
    }
    // Nearly full: walk on from a random point so that a free code is always found.
    const std::uint64_t from = d(rng);
    // The modulo wraps past the last code, so this tries all 331776 codes (24 to the power 4) once
    // before giving up.
    for (std::uint64_t k = 0; k < total; ++k) {
        auto code = code_at((from + k) % total);
        if (!taken(code)) return code;
    }
    return {};
}

std::string normalise_room_code(std::string_view typed) {
    if (typed.size() != CODE_LENGTH) return {};
    std::string code(typed);
    for (auto& c : code) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (CODE_ALPHABET.find(c) == std::string_view::npos) return {};
    }
    return code;
}

} // namespace gt::game
