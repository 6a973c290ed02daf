#pragma once
#include <QList>

#include "canvas.h"

namespace paint {

// Achievement art "assets/sets/ach/ach_NN.png", 256 x 224 (shown in 128 x 112): a gold medal
// on a ribbon in the achievement's rarity colour, with a picture of what it rewards.
QList<Asset> medals();

} // namespace paint
