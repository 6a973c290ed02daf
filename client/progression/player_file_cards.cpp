/*
 * Paints two small widgets: a card whose inner rectangles show an item's rarity and whether it is
 * owned, and a bar filled to a fraction. Both take their values in the constructor and have no
 * setters, so a change of state needs a new widget.
 */
#include "progression/player_file_cards.h"

#include "catalogue/progression.h"
#include "ui/ui.h"

#include <QPainter>

namespace gt {

RarityCard::RarityCard(const QString& rarity, bool owned, QWidget* parent)
    : DecoFrame(10, 0.4, parent)
    , rarity_(rarity)
    , owned_(owned) {
    // A light card, so that the greyed paper of what is not owned reads as such.
    set_fill(owned ? ui::UI::CARD : GREYED);
}

void RarityCard::paintEvent(QPaintEvent* event) {
    DecoFrame::paintEvent(event);
    if (rarity_ == QLatin1String("common")) return;
    const bool grand = rarity_ == QLatin1String("legendary") || rarity_ == QLatin1String("mythic");
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    QColor c = Progression::rarity_color(rarity_);
    const double outer_width = grand ? 2.0 : 1.5;
    c.setAlphaF(owned_ ? 0.9f : 0.45f);
    p.setPen(QPen(c, outer_width));
    // A pen is centred on its path, so half its width is added to keep the stroke 1.5 px off the
    // edge: a grand card has o = 2.5 and covers 1.5 to 3.5, a lesser one has o = 2.25 and covers
    // 1.5 to 3.
    const double o = 1.5 + outer_width / 2;
    p.drawRect(QRectF(rect()).adjusted(o, o, -o, -o));
    if (!grand) return;
    c.setAlphaF(owned_ ? 0.6f : 0.3f);
    p.setPen(QPen(c, 1.0));
    const double i = o + 4;
    p.drawRect(QRectF(rect()).adjusted(i, i, -i, -i));
}

FillBar::FillBar(double fraction, const QColor& fill, int height, QWidget* parent)
    : QWidget(parent)
    , fraction_(std::clamp(fraction, 0.0, 1.0))
    , fill_(fill) {
    setFixedHeight(height);
    setMinimumWidth(60);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FillBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = r.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(PAPER);
    p.drawRoundedRect(r, radius, radius);
    if (fraction_ > 0) {
        QRectF filled = r;
        filled.setWidth(r.width() * fraction_);
        // The fill grows from the start of the reading direction.
        if (layoutDirection() == Qt::RightToLeft) filled.moveRight(r.right());
        p.setBrush(fill_);
        p.drawRoundedRect(filled, radius, radius);
    }
    // The border comes last so that neither the ground nor the fill covers it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ui::UI::LINE, 1));
    p.drawRoundedRect(r, radius, radius);
}

} // namespace gt
