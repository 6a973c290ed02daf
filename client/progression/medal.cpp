/*
 * Paints an achievement's medal in one of two ways, chosen by whether the pixmap given to the
 * constructor is null. With a picture, the widget takes the size of the picture box and paintEvent
 * fits the pixmap inside it. Without one, it takes the disc's side plus 4 pixels, and paint_drawn
 * stacks shadow, two discs, ring and glyph from a Look.
 */
#include "progression/medal.h"

#include "gloamtide/catalogue.h"
#include "ui/deco.h"
#include "ui/glyph.h"

#include <QPainter>

#include <algorithm>

namespace gt {

using ui::Deco;

const Medal::Look Medal::REVEAL = {0.35,           QPointF(2, 3),  5, 10, 1.5, QColor(0x6e5214),
                                   QColor(0xcfa646), QColor(0x8a6326), QColor(0x3a2410)};

Medal::Look Medal::file_look(bool earned) {
    if (earned)
        return {0.30, QPointF(1, 2), 3, 6, 1.0, QColor(0x6e5214), QColor(0xcfa646), QColor(0x8a6326), QColor(0x3a2410)};
    return {0.30, QPointF(1, 2), 3, 6, 1.0, QColor(0x6d665c), QColor(0xb8b0a2), QColor(0x8f887c), QColor(0x5f584e)};
}

QString Medal::glyph_of(const QString& achievement_id) {
    const catalogue::Achievement* a = catalogue::find_achievement(achievement_id.toStdString());
    return a ? QString::fromLatin1(a->glyph.data(), qsizetype(a->glyph.size())) : QStringLiteral("crown");
}

void Medal::paint_drawn(QPainter& p, const QRectF& square, const QString& glyph, const Look& look) {
    const QPointF c = square.center();
    const double r = std::min(square.width(), square.height()) / 2.0;
    QColor shadow(0, 0, 0);
    shadow.setAlphaF(float(look.shadow_alpha));
    Deco::disc(p, c + look.shadow_offset, r, shadow);
    Deco::disc(p, c, r, look.outer);
    Deco::disc(p, c, r - look.inner_inset, look.inner);
    Deco::circle(p, c, r - look.ring_inset, look.ring, look.ring_width);
    const double g = r; // the glyph is half the medal's size
    ui::Glyph::paint(p, QRectF(c.x() - g / 2, c.y() - g / 2, g, g), glyph, look.glyph);
}

Medal::Medal(const QPixmap& picture, QSizeF picture_box, const QString& glyph, int disc, const Look& look,
             bool dim_picture, QWidget* parent)
    : QWidget(parent)
    , picture_(picture)
    , glyph_(glyph)
    , disc_(disc)
    , look_(look)
    , dim_(dim_picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // toSize rounds to whole pixels, so a box of 57.5 by 50.6 becomes 58 by 51.
    const QSize box = picture_.isNull() ? QSize(disc + 4, disc + 4) : picture_box.toSize();
    setFixedSize(box);
}

void Medal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture_.isNull()) {
        // With a disc of 46 the widget is 50 wide, and the square starts at 1 across and 0.5 down
        // instead of at 2 and 2. The spare room lies right and below, where the shadow falls:
        // REVEAL's offset of 2 and 3 ends at 49 and 49.5, still inside.
        const QRectF square((width() - disc_) / 2.0 - 1, (height() - disc_) / 2.0 - 1.5, disc_, disc_);
        paint_drawn(p, square, glyph_, look_);
        return;
    }
    QSizeF fit = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - fit.width()) / 2.0, (height() - fit.height()) / 2.0, fit.width(), fit.height());
    if (dim_) {
        p.setOpacity(0.6);
        p.drawPixmap(target, picture_, picture_.rect());
        // Darkened to 55%: the remaining 45% toward black, only where the picture is.
        QImage shade(picture_.size(), QImage::Format_ARGB32_Premultiplied);
        shade.fill(Qt::transparent);
        {
            QPainter s(&shade);
            s.drawPixmap(0, 0, picture_);
            // SourceIn keeps the black in proportion to the alpha already in shade, so clear
            // corners stay clear. The alpha is int(0.45 * 255) = 114. The block ends this painter
            // before shade itself is drawn.
            s.setCompositionMode(QPainter::CompositionMode_SourceIn);
            s.fillRect(shade.rect(), QColor(0, 0, 0, int(0.45 * 255)));
        }
        p.drawImage(target, shade);
        return;
    }
    p.drawPixmap(target, picture_, picture_.rect());
}

} // namespace gt
