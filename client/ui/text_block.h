#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextLayout>

#include <memory>

class QPainter;

namespace gt::ui {

// A label's text laid out as it is drawn: in a given paragraph direction (the interface's, never
// guessed from the first letter), wrapped between words or on one line, measured with the fonts that
// really draw it (an Arabic line in a Latin face is drawn, and is taller, in the fallback face) and
// with room for letters that reach above or below their line.
class TextBlock {
public:
    enum class Wrap { None, Words };

    TextBlock(const QString& text, const QFont& font, Qt::LayoutDirection direction, Qt::Alignment align,
              Wrap wrap, double width);

    // The lines as laid out.
    const QStringList& lines() const { return lines_; }
    // The widest line's own width.
    double natural_width() const { return natural_width_; }
    // The height that shows every letter.
    double height() const { return height_; }
    // Where the glyphs of text[from, from + length) are drawn, relative to the block's first line;
    // empty when they draw nothing.
    QRectF piece_rect(int from, int length) const;
    // Draws the block centred vertically in `box` (top-aligned or bottom-aligned when asked).
    void draw(QPainter& p, const QRectF& box) const;

private:
    QString text_;
    std::unique_ptr<QTextLayout> layout_;
    QStringList lines_;
    Qt::Alignment align_;
    double natural_width_ = 0;
    double height_ = 0;
    double ink_above_ = 0; // how far letters reach above the first line's top
};

} // namespace gt::ui
