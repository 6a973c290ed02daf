// What a person can write at a table with practice players: the input's first line names the players (one
// name per '|'), the rest is the chat line. Besides not crashing: every remark names one of those players,
// never the writer, with a key a line can carry, and no remark twice.

#include "game/bot_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto cut = input.find('\n');
    const std::string_view names = input.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    std::vector<gt::game::NamedPlayer> table;
    for (std::size_t from = 0; from <= names.size() && table.size() < 15;) {
        const auto bar = std::min(names.find('|', from), names.size());
        table.push_back({"p" + std::to_string(table.size()), std::string(names.substr(from, bar - from))});
        from = bar + 1;
    }
    const auto remarks = gt::game::read_remarks(text, "p0", table);
    for (std::size_t i = 0; i < remarks.size(); ++i) {
        const auto& r = remarks[i];
        require(r.who != "p0" && r.about.empty());
        require(std::any_of(table.begin(), table.end(), [&](const auto& p) { return p.id == r.who; }));
        require(r.key == gt::game::LineKey::claim_mafia || r.key == gt::game::LineKey::claim_clean ||
                r.key == gt::game::LineKey::vote_for || r.key == gt::game::LineKey::accuse_gut ||
                r.key == gt::game::LineKey::defend_other);
        for (std::size_t j = 0; j < i; ++j)
            require(!(remarks[j] == r));
    }
    return 0;
}
