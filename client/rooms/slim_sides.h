#pragma once

#include "ui/button.h"

// A small button's box keeps only a sliver of side margin, so a word of a narrow button's text
// (a 50-unit choice, a 104-unit friend button in Arabic) fits inside it.
inline void slim_sides(gt::ui::KitButton::Look& look) {
    for (gt::ui::BoxStyle* s : {&look.normal, &look.hover, &look.pressed, &look.disabled}) {
        s->margins.setLeft(1);
        s->margins.setRight(1);
    }
}
