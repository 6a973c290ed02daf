#pragma once
#include <QList>

#include "canvas.h"

namespace paint {

// Card art: "assets/cards/card_<role>.png" for mafia, detective, doctor and citizen
// (510 x 680, shown at 255 x 340), "assets/cards/card_eliminated.png" (360 x 480, shown at
// 180 x 240, with a socket for a 46 px portrait whose bottom is 21 px above the card's),
// and the padlock "assets/ui/padlock.png" (256 x 256, shown up to 128 high).
// The cards carry no lettering: the screens write the role's name in the player's language.
QList<Asset> cards();

} // namespace paint
