#pragma once
#include <QList>

#include "canvas.h"

namespace paint {

// Avatar frames. Single pictures "assets/sets/frames/frame_NN.png" (400 x 400) for the
// numbers 01 bronze, 02 silver, 04 season_star, 05 phantom_legend, 08 elite, each with a
// transparent circular hole, and "assets/sets/frames/holes.json" giving each hole's radius
// as a fraction of the side. Layered frames in "assets/sets/frames2/" (540 x 540 layers,
// bottom first) with "layers.json": eternal_godfather, violet_galaxy and fire_throne, each
// with a still ring, a spinning layer and a pulsing one.
QList<Asset> frames();

} // namespace paint
