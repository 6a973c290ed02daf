#pragma once
#include <QList>

#include "canvas.h"

namespace paint {

// Rank art "assets/sets/ranks2/rank_1.png" .. "rank_12.png" (rank index + 1), 256 x 256: a
// bevelled shield in the rank's metal with the marks that count up the ranks (chevrons, stars,
// then crown and medallion), wings from Platinum on, a rayed star behind the legendary four.
QList<Asset> ranks();

} // namespace paint
