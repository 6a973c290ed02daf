#include "ui/elided_label.h"

#include "ui/text_block.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace gt::ui {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int ElidedLabel::text_height_() const {
    // As high as every letter of the fonts that draw the text (a fallback face may be taller).
    const TextBlock line(text(), font(), layoutDirection(), alignment(), TextBlock::Wrap::None, QWIDGETSIZE_MAX);
    return int(std::ceil(std::max(line.height(), QFontMetricsF(font()).height())));
}

QSize ElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    const QFontMetricsF fm(font());
    return QSize(int(std::ceil(fm.horizontalAdvance(text()))) + m.left() + m.right(), text_height_() + m.top() + m.bottom())
        .expandedTo(minimumSize());
}

QSize ElidedLabel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return QSize(minimumWidth(), text_height_() + m.top() + m.bottom());
}

QString ElidedLabel::shown_text() const {
    // Measured and elided with the same fractional metrics: whole units would cut a text that fits.
    return QFontMetricsF(font()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown_text());
}

} // namespace gt::ui
