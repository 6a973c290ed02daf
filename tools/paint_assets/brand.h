#pragma once
#include <QList>

#include "canvas.h"

namespace paint {

// The studio's marks: "assets/brand/zembrak_emblem.png" (400 x 400: the 200-unit square at
// two pixels a unit, the body within 86.5 units of the centre) and
// "assets/brand/zembrak_lockup.png" (1092 x 840, emblem above its lettering, for the intro).
QList<Asset> brand();

// The emblem around a centre, u pixels to a unit (the body's radius is 86.5 u).
void draw_emblem(QPainter& p, QPointF centre, double u);

} // namespace paint
