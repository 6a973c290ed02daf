#pragma once

#include "loc/strings.h"

#include <Qt>

// Where a line of a list starts in the interface's language: a name in Latin letters still lines
// up with the Arabic lines under it.
inline Qt::Alignment start_aligned() {
    return Qt::AlignAbsolute | Qt::AlignVCenter | (Loc::instance().is_rtl() ? Qt::AlignRight : Qt::AlignLeft);
}
