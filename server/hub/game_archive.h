#pragma once

// Finished games kept for the players who sat in them: storing a game's story at its end, and reading a
// player's page of games or one game's story. Runs on the storage thread.

#include "game/engine.h"
#include "social/effects.h"
#include "storage/storage.h"

#include <cstdint>
#include <string>

namespace gt::hub {

// The rows a finished game is stored as.
gt::storage::GameRecord game_record(const gt::game::GameStory& story);

class GameArchive {
public:
    static constexpr std::size_t PAGE = 20;

    explicit GameArchive(gt::storage::Storage& storage)
        : storage_(storage) {}
    // Stores the game when someone signed in sat in it; returns its id, 0 when nothing was stored.
    std::int64_t keep(const gt::game::GameResult& result);
    // `history` with `games`: the player's games with ids below `before` (0: the newest), newest first.
    gt::social::Effects history(const std::string& me, std::int64_t before);
    // `game_story` with the whole game, only for a player who sat in it or watched it to the end; anyone
    // else is refused as if there were no such game, so that ids cannot be probed.
    gt::social::Effects story(const std::string& me, std::int64_t id);

private:
    gt::storage::Storage& storage_;
};

} // namespace gt::hub
