#pragma once

// What a person's table chat line means to the practice players: a claimed check ("I checked Hugo: mafia"),
// an accusation, a defence or a declared vote of a player named in it, in any of the languages bots write.
// Reading is by keywords and names only, so it is forgiving rather than exact: a line it cannot place says
// nothing. Bots' own lines are heard through their structured form instead.

#include "bot_mind.h"

#include <string>
#include <string_view>
#include <vector>

namespace gt::game {

struct NamedPlayer {
    PlayerId id;
    std::string name;
};

// The remarks `speaker` made in `text` about the other players at the table (never about itself).
std::vector<Remark> read_remarks(std::string_view text, const PlayerId& speaker,
                                 const std::vector<NamedPlayer>& players);

} // namespace gt::game
