/*
 * Gives the screens their common base, which accepts touch events.
 */
#include "app/screen.h"

Screen::Screen(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_AcceptTouchEvents);
}
