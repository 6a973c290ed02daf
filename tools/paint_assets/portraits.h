#pragma once
#include <QList>

#include "canvas.h"

namespace paint {

// The fifteen portraits "assets/avatars/avatar_01.png" .. "_15.png": 300 x 300, a painted
// disc of radius 0.48 of the side (the avatar draws the picture 2.08 radii across) on a
// transparent surround. Odd numbers are men, even numbers women.
QList<Asset> portraits();

} // namespace paint
