#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace gt::ui {

// The small "practice" tag on a practice player's seat and row, so that nobody takes one for a person:
// the word in light ink on a slate-blue pill, unlike any mark of the game. Painted by the table's seats
// and shown as a widget in the lobby and the players sheet.
namespace practice_mark {

// The tag's text size in pixels at scale 1.
inline constexpr int TEXT_PX = 10;

// The tag around the current language's word, from `base` (its family).
QSizeF size(const QFont& base, int text_px = TEXT_PX);
// Paints the tag centred on `centre`.
void paint(QPainter& p, const QPointF& centre, const QFont& base, int text_px = TEXT_PX);

} // namespace practice_mark

// The tag as a control of its own size; it ignores the pointer.
class PracticeMark : public QWidget {
    Q_OBJECT
public:
    explicit PracticeMark(int text_px = practice_mark::TEXT_PX, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int text_px_;
};

} // namespace gt::ui
