/*
 * Shows one line of text in a box sized to fit it and hides it again after a delay. Showing stores
 * the text, then measures, shortens and positions it in one step; painting only draws the result.
 * The placing step therefore has to run again whenever the parent's size changes.
 */
#include "app/toast.h"

#include "app/layer_stack.h"

#include "ui/animation_clock.h"
#include "ui/palette.h"
#include "ui/ui.h"

#include <QFontMetricsF>

#include <cmath>
#include <QPainter>

using gt::ui::UI;

namespace {
constexpr int PAD_X = 18;
constexpr int HEIGHT = 40;
constexpr int ABOVE_BOTTOM = 64;

QFont toast_font() {
    QFont f = UI::title_font(15);
    f.setPixelSize(15);
    return f;
}
} // namespace

Toast::Toast(QWidget* shell)
    : QWidget(shell) {
    setObjectName(QStringLiteral("toast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    LayerStack::set_band(this, LayerStack::Band::Toast);
    hide();
}

void Toast::show_text(const QString& text) {
    // Numbers this showing. When a second toast arrives before the first delay ends, the first
    // callback finds id_ at 2 instead of its own 1 and leaves the newer toast visible.
    const int mine = ++id_;
    text_ = text;
    place();
    show();
    update();
    gt::ui::AnimationClock::after(this, SHOW_FOR, [this, mine] {
        if (id_ == mine) hide();
    });
}

void Toast::place() {
    if (!parentWidget()) return;
    // Fractional widths, and the same metrics for measuring and eliding: a width rounded down to
    // whole units would cut a text that fits.
    const QFontMetricsF fm(toast_font());
    const int room = std::max(80, parentWidget()->width() - 2 * EDGE);
    // In a parent 300 wide, room is 276. A text 200.3 wide gives 201 + 36 = 237, while one 400
    // wide is held to 276 and elided to the 240 left between the paddings.
    const int w = std::min(room, int(std::ceil(fm.horizontalAdvance(text_))) + 2 * PAD_X);
    drawn_ = fm.elidedText(text_, Qt::ElideRight, w - 2 * PAD_X);
    setGeometry((parentWidget()->width() - w) / 2, parentWidget()->height() - ABOVE_BOTTOM - HEIGHT, w, HEIGHT);
}

void Toast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The larger inset at the bottom leaves space for the shadow, which is the same shape drawn 2
    // lower.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(gt::ui::at(Qt::black, 0.35));
    p.drawRoundedRect(r.translated(0, 2), 6, 6);
    p.setBrush(UI::CRIMSON);
    p.setPen(QPen(UI::ACCENT_SOFT, 1.5));
    p.drawRoundedRect(r, 6, 6);
    p.setPen(QPen(gt::ui::at(UI::INK, 0.35), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 4, 4);
    p.setFont(toast_font());
    p.setPen(UI::INK);
    p.drawText(r, Qt::AlignCenter, drawn_);
}
