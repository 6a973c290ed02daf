#pragma once

// The wall clock that room deadlines use.

#include "core/clock.h"
#include "game/engine.h"

namespace gt::app {

class WallClock final : public gt::game::Clock {
public:
    std::int64_t now_ms() const override { return gt::core::wall_ms(); }
};

} // namespace gt::app
