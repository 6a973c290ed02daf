/*
 * Paints a flat card: a shadow, a face over it, then an optional outline and top band. The setters
 * store a value and ask for a repaint, and paintEvent derives the look from those values each time
 * through face_color, has_outline and has_band.
 */
#include "ui/deco_frame.h"

#include <QPainter>

#include "ui/ui.h"

namespace gt::ui {

DecoFrame::DecoFrame(int margin, double strength, QWidget* parent)
    : QFrame(parent)
    , fill_(UI::GLASS)
    , line_(UI::LINE)
    , strength_(strength) {
    // Room below and right for the shadow, which is part of the picture.
    setContentsMargins(margin, margin, margin + 3, margin + 5);
}

void DecoFrame::set_fill(const QColor& c) {
    fill_ = c;
    update();
}
void DecoFrame::set_line(const QColor& c) {
    line_ = c;
    update();
}
void DecoFrame::set_strength(double s) {
    strength_ = s;
    update();
}
void DecoFrame::set_blur(bool b) {
    blur_ = b;
    update();
}

// A fill with alpha below 0.99 is replaced by UI::GLASS. The 0.5 threshold is the one in has_band,
// so the manila tint and the band appear together.
QColor DecoFrame::face_color() const {
    const QColor paper = fill_.alphaF() < 0.99f ? UI::GLASS : fill_;
    return strength_ >= 0.5 ? mixed(paper, UI::MANILA, 0.55) : paper;
}

bool DecoFrame::has_outline() const {
    return line_.alpha() > 0;
}

bool DecoFrame::has_band() const {
    return strength_ >= 0.5;
}

void DecoFrame::paint_frame(QPainter& p, const QRectF& r, const QColor& face, bool outline, bool band) {
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(at(Qt::black, 0.35));
    p.drawRect(r.translated(3, 5));
    p.setBrush(face);
    p.drawRect(r);
    if (outline) {
        p.setPen(QPen(at(UI::LINE, 0.6), 1));
        p.setBrush(Qt::NoBrush);
        // Half a pixel inwards, so the 1 pixel pen stays inside r.
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (band) p.fillRect(QRectF(r.left(), r.top(), r.width(), 6), at(darkened(UI::MANILA, 0.12), 0.9));
    p.restore();
}

void DecoFrame::paintEvent(QPaintEvent*) {
    // Leaves out the shadow's offset: at 200 by 100 the face is 197 by 95 and the shadow ends
    // exactly at the widget's edge.
    QPainter p(this);
    paint_frame(p, QRectF(0, 0, width() - 3, height() - 5), face_color(), has_outline(), has_band());
}

} // namespace gt::ui
