/*
 * Draws one emoji centred in a widget, sized from its shorter side, with the stored index clamped
 * when the character is looked up and not when it is set.
 */
#include "ui/emoji.h"

#include <QPainter>
#include <algorithm>

#include "ui/ui.h"

namespace gt::ui {

// Must hold COUNT entries, as char_at() clamps to COUNT - 1. The heart carries U+FE0F, which asks
// for its emoji form.
const QStringList Emoji::CHARS = {
    QString::fromUcs4(U"\U0001F44D"), QString::fromUcs4(U"\u2764\uFE0F"), QString::fromUcs4(U"\U0001F602"),
    QString::fromUcs4(U"\U0001F62E"), QString::fromUcs4(U"\U0001F622"),   QString::fromUcs4(U"\U0001F621"),
    QString::fromUcs4(U"\U0001F44F"),
};

Emoji::Emoji(int index, int px, QWidget* parent)
    : QWidget(parent)
    , index_(index) {
    setMinimumSize(px, px);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Emoji::set_index(int index) {
    index_ = index;
    update();
}

QString Emoji::char_at(int index) {
    return CHARS[std::clamp(index, 0, COUNT - 1)];
}

QString Emoji::font_family() {
    static const QString family =
        UI::installed_family({"Noto Color Emoji", "Segoe UI Emoji", "Apple Color Emoji", "Twemoji"});
    return family;
}

QFont Emoji::font(int pixel_size) {
    QFont f(font_family());
    f.setPixelSize(std::max(1, pixel_size));
    return f;
}

void Emoji::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 34 by 34 widget gives 27.88, cut to 27.
    const QFont f = font(int(0.82 * std::min(width(), height())));
    const QFontMetricsF fm(f);
    const QString ch = char_at(index_);
    p.setFont(f);
    const double tw = fm.horizontalAdvance(ch);
    // The point given to drawText is the baseline, hence the added ascent.
    p.drawText(QPointF((width() - tw) / 2, (height() - fm.height()) / 2 + fm.ascent()), ch);
}

} // namespace gt::ui
