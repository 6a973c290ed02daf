#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>

namespace gt {

// An achievement's medal: its packaged picture when it has one, otherwise a drawn disc medal with the
// achievement's glyph. The reveal shows it large and gold; the player file small, gold when earned
// and grey when not.
class Medal : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double shadow_alpha;
        QPointF shadow_offset;
        double inner_inset; // the inner disc's radius is this much less than the outer
        double ring_inset;
        double ring_width;
        QColor outer;
        QColor inner;
        QColor ring;
        QColor glyph;
    };
    static const Look REVEAL;
    static Look file_look(bool earned);

    // The glyph an achievement's medal carries ("crown" for an id outside the table).
    static QString glyph_of(const QString& achievement_id);
    static void paint_drawn(QPainter& p, const QRectF& square, const QString& glyph, const Look& look);

    // `picture_box`: the box a picture is fitted into (aspect kept); `disc` the drawn medal's side.
    // A null picture draws the medal; `dim_picture` darkens a picture to 55% at 60% opacity.
    Medal(const QPixmap& picture, QSizeF picture_box, const QString& glyph, int disc, const Look& look,
          bool dim_picture = false, QWidget* parent = nullptr);

    bool drawn() const { return picture_.isNull(); }
    QString glyph() const { return glyph_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QString glyph_;
    int disc_;
    Look look_;
    bool dim_;
};

} // namespace gt
