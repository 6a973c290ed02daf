/*
 * Sizes and paints label text through laid-out TextBlocks, so the height promised to a layout and
 * the lines painted come from the same breaking. block_at is the shared source: the size hints,
 * heightForWidth, lines_at and paintEvent ask it for a block at some width, and it caches the
 * answers. Contents margins are taken off before a width reaches it and added back to the sizes
 * reported.
 */
#include "ui/wrap_label.h"

#include "ui/text_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

namespace gt::ui {

WrapLabel::WrapLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

WrapLabel::~WrapLabel() = default;

const TextBlock& WrapLabel::block_at(double width) const {
    // The two strings go in through one arg call, so a "%1" typed in the text is not taken as a
    // placeholder. The returned reference lasts only until a later call clears the cache.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(int(layoutDirection()))
                            .arg(int(alignment()))
                            .arg(wordWrap())
                            .arg(font().key(), text());
    // Layouts ask for a few widths over and over (the one-line width, then the width given).
    if (key != blocks_key_ || blocks_.size() > 8) {
        blocks_.clear();
        blocks_key_ = key;
    }
    std::shared_ptr<TextBlock>& block = blocks_[width];
    if (!block)
        block = std::make_shared<TextBlock>(text(), font(), layoutDirection(), alignment(),
                                            wordWrap() ? TextBlock::Wrap::Words : TextBlock::Wrap::None, width);
    return *block;
}

void WrapLabel::set_whole_words(bool on) {
    whole_words_ = on;
    updateGeometry();
}

QStringList WrapLabel::lines_at(int width) const {
    return block_at(std::max(1, width)).lines();
}

bool WrapLabel::hasHeightForWidth() const {
    return wordWrap();
}

int WrapLabel::heightForWidth(int width) const {
    if (!wordWrap()) return sizeHint().height();
    const QMargins m = contentsMargins();
    return int(std::ceil(block_at(width - m.left() - m.right()).height())) + m.top() + m.bottom();
}

QSize WrapLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    // Copy what is needed from one_line before heightForWidth runs, since that call can empty the
    // cache.
    const TextBlock& one_line = block_at(QWIDGETSIZE_MAX);
    int w = int(std::ceil(one_line.natural_width()));
    if (!wordWrap()) return QSize(w + m.left() + m.right(), int(std::ceil(one_line.height())) + m.top() + m.bottom());
    // Caps the preferred text width at 48 average characters: with an average of 8, a 1000-wide
    // line asks for 384 plus margins and wraps.
    w = std::min(w, 16 * QFontMetrics(font()).averageCharWidth() * 3) + m.left() + m.right();
    return QSize(w, heightForWidth(w));
}

QSize WrapLabel::minimumSizeHint() const {
    if (!wordWrap()) return sizeHint();
    // Long words are split, so a few characters' width is enough; the height follows the width
    // given (heightForWidth), and the least is one line.
    const QMargins m = contentsMargins();
    const int one_line = int(std::ceil(block_at(QWIDGETSIZE_MAX).height()));
    int least = QFontMetrics(font()).averageCharWidth() * 4;
    // Raises the minimum to the widest word: a 90-wide word beats the 28 that four 7-wide
    // characters give.
    if (whole_words_) {
        const QFontMetricsF fm(font());
        for (const QString& word : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            least = std::max(least, int(std::ceil(fm.horizontalAdvance(word))));
    }
    return QSize(least + m.left() + m.right(), one_line + m.top() + m.bottom());
}

void WrapLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QRectF box(contentsRect());
    block_at(box.width()).draw(p, box);
}

} // namespace gt::ui
