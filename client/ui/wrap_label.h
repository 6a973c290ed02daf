#pragma once

#include <QHash>
#include <QLabel>

#include <memory>

namespace gt::ui {

class TextBlock;

// The kit's label: its paragraph runs in the control's own direction (the interface's, unless a row
// sets its own), never guessed from the text's first letter, and its size holds every letter of the
// fonts that really draw the text. Wrapping (the default) breaks between words and splits a word
// that is longer than a whole line; without it the label is one line as wide as its text.
class WrapLabel : public QLabel {
    Q_OBJECT
public:
    explicit WrapLabel(const QString& text, QWidget* parent = nullptr);
    ~WrapLabel() override;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Whole words: the label is never narrower than its longest word, so it breaks only between
    // words (for the interface's own texts; players' long words may still be split).
    void set_whole_words(bool on);
    // The lines the text is broken into at a given width.
    QStringList lines_at(int width) const;
    // The text as it is drawn at the current width.
    const TextBlock& shown_block() const { return block_at(contentsRect().width()); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text laid out at that width, kept while text, font, direction and wrapping stay the same.
    const TextBlock& block_at(double width) const;

    bool whole_words_ = false;
    mutable QHash<double, std::shared_ptr<TextBlock>> blocks_;
    mutable QString blocks_key_;
};

} // namespace gt::ui
