#pragma once
#include <QList>

#include "canvas.h"

namespace paint {

// The start picture "assets/art/bg_start.webp", 1920 x 1080: a detective's office at night
// seen from the desk, a rainy city through the window, the lamp to the right and a
// smouldering cigarette on the cabinet to the left (where the loading screen lets its smoke rise).
QList<Asset> scene();

} // namespace paint
