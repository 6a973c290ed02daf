#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace gt::ui {

// The wooden board that holds the seats, in the lobby and in the game: shadow, wood, grain, the
// lamp's glow and two gold frame lines, painted once per size. Its content keeps 30 from every side
// but the top, where it keeps 24.
class Arena : public QWidget {
    Q_OBJECT
public:
    static constexpr QColor GOLD = QColor(0xc9, 0xa2, 0x4a);
    static constexpr QColor GOLD_LIGHT = QColor(0xe8, 0xc8, 0x75);
    static constexpr int MARGIN = 30;
    static constexpr int TOP_MARGIN = 24;

    explicit Arena(QWidget* parent = nullptr);
    static void paint_board(QPainter& p, QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap cache_;
};

} // namespace gt::ui
