#include "ui/wrap_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <cmath>

namespace gt::ui {

namespace {
QTextOption wrapping(Qt::Alignment align) {
    QTextOption o(align);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return o;
}
} // namespace

WrapLabel::WrapLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

QStringList WrapLabel::lines_at(int width) const {
    QStringList out;
    QTextLayout layout(text(), font());
    layout.setTextOption(wrapping(alignment()));
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1, width));
        out << text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return out;
}

bool WrapLabel::hasHeightForWidth() const {
    return wordWrap();
}

int WrapLabel::heightForWidth(int width) const {
    if (!wordWrap()) return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    const int inner = width - m.left() - m.right();
    const int n = std::max<qsizetype>(1, lines_at(inner).size());
    return int(std::ceil(n * QFontMetricsF(font()).lineSpacing())) + m.top() + m.bottom();
}

QSize WrapLabel::sizeHint() const {
    if (!wordWrap()) return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    const QFontMetrics fm(font());
    int w = 0;
    for (const QString& part : text().split('\n'))
        w = std::max(w, fm.horizontalAdvance(part));
    w = std::min(w, 16 * fm.averageCharWidth() * 3) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

QSize WrapLabel::minimumSizeHint() const {
    if (!wordWrap()) return QLabel::minimumSizeHint();
    // Long words are split, so a few characters' width is enough.
    const QMargins m = contentsMargins();
    // The height follows the width given (heightForWidth); the least is one line.
    const QFontMetrics fm(font());
    return QSize(fm.averageCharWidth() * 4 + m.left() + m.right(), fm.lineSpacing() + m.top() + m.bottom());
}

void WrapLabel::paintEvent(QPaintEvent* event) {
    if (!wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    // Like QLabel: a leading alignment follows the layout direction (right in Arabic).
    p.drawText(QRectF(contentsRect()), text(),
               wrapping(QStyle::visualAlignment(layoutDirection(), alignment())));
}

} // namespace gt::ui
