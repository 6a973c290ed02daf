/*
 * Measures and paints a pill-shaped tag around a translated word, for callers with their own
 * painter and for the PracticeMark widget, which passes its font and text size on. Both size and
 * paint use tag_font and word, so the measured pill fits the text drawn in it.
 */
#include "ui/practice_mark.h"

#include "loc/strings.h"
#include "ui/palette.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace gt::ui {

namespace {

constexpr QColor FILL = gt::ui::rgb(0x24475c);
constexpr QColor RIM = gt::ui::rgb(0x8fc1d8);
constexpr QColor INK = gt::ui::rgb(0xeef6fa);

QFont tag_font(const QFont& base, int text_px) {
    QFont f = base;
    f.setPixelSize(text_px);
    f.setBold(true);
    return f;
}

QString word() {
    return Loc::instance().t(QStringLiteral("practice"));
}

} // namespace

namespace practice_mark {

QSizeF size(const QFont& base, int text_px) {
    // The added text_px leaves half the text size free at each end: 5 pixels a side for 10 pixel
    // text.
    const QFontMetricsF m(tag_font(base, text_px));
    // Room for the letters' ascent and descent and a little air at the round ends.
    return QSizeF(m.horizontalAdvance(word()) + text_px, std::ceil(m.height()) + 2);
}

void paint(QPainter& p, const QPointF& centre, const QFont& base, int text_px) {
    const QSizeF s = size(base, text_px);
    const QRectF r(centre.x() - s.width() / 2, centre.y() - s.height() / 2, s.width(), s.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(RIM, 1));
    p.setBrush(FILL);
    // The half-pixel inset keeps the one-pixel rim inside r, and a radius of half the height
    // rounds the ends fully.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
    p.setFont(tag_font(base, text_px));
    p.setPen(INK);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, word());
    p.restore();
}

} // namespace practice_mark

PracticeMark::PracticeMark(int text_px, QWidget* parent)
    : QWidget(parent)
    , text_px_(text_px) {
    setObjectName(QStringLiteral("practice_mark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

QSize PracticeMark::sizeHint() const {
    const QSizeF s = practice_mark::size(font(), text_px_);
    // The measured width can be fractional, so it is rounded up with a pixel to spare; the fixed
    // size policy makes layouts keep to this size.
    return QSize(int(std::ceil(s.width())) + 1, int(std::ceil(s.height())));
}

QString PracticeMark::text() const {
    return word();
}

void PracticeMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    practice_mark::paint(p, QRectF(rect()).center(), font(), text_px_);
}

} // namespace gt::ui
