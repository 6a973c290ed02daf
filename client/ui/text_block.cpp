/*
 * Lays text out once in the constructor and keeps the QTextLayout, so draw and piece_rect only
 * read the finished lines. The height takes in the glyphs' real bounds as well as the line
 * heights; ink_above_ records how far they overshoot the top, and draw shifts the text down by
 * that much.
 */
#include "ui/text_block.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <cmath>

namespace gt::ui {

TextBlock::TextBlock(const QString& text, const QFont& font, Qt::LayoutDirection direction, Qt::Alignment align,
                     Wrap wrap, double width)
    : text_(text)
    , align_(align) {
    QString laid = text;
    // QTextLayout takes a single paragraph, so a newline has to become a line separator to break
    // the line. One character replaces one, so positions in laid are valid in text too, as lines_
    // needs.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout_ = std::make_unique<QTextLayout>(laid, font);
    QTextOption option(QStyle::visualAlignment(direction, align) & Qt::AlignHorizontal_Mask);
    option.setTextDirection(direction);
    option.setWrapMode(wrap == Wrap::Words ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    layout_->beginLayout();
    double y = 0;
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        natural_width_ = std::max(natural_width_, line.naturalTextWidth());
        lines_ << text.mid(line.textStart(), line.textLength());
    }
    layout_->endLayout();
    // Letters that reach beyond the lines' own ascent and descent (tall marks, deep tails).
    double ink_top = 0, ink_bottom = y;
    for (const QGlyphRun& run : layout_->glyphRuns()) {
        const QRawFont face = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < at.size(); ++i) {
            const QRectF r = face.boundingRect(glyphs[i]).translated(at[i]);
            if (r.isEmpty()) continue;
            ink_top = std::min(ink_top, r.top());
            ink_bottom = std::max(ink_bottom, r.bottom());
        }
    }
    // With ink from -3 to 22, height_ is 25 and draw moves the first line down by 3.
    ink_above_ = -ink_top;
    height_ = std::ceil(ink_bottom - ink_top);
}

QRectF TextBlock::piece_rect(int from, int length) const {
    QRectF r;
    for (const QGlyphRun& run : layout_->glyphRuns(from, length))
        r = r.united(run.boundingRect());
    return r;
}

void TextBlock::draw(QPainter& p, const QRectF& box) const {
    // Text taller than the box gets a negative offset here and sticks out equally above and below.
    double top = box.top() + (box.height() - height_) / 2;
    if (align_ & Qt::AlignTop) top = box.top();
    if (align_ & Qt::AlignBottom) top = box.bottom() - height_;
    layout_->draw(&p, QPointF(box.left(), top + ink_above_));
}

} // namespace gt::ui
