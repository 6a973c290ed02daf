/*
 * Tries the packaged picture and falls back to a drawn card when there is no path or the file does
 * not load; either way the widget has the fixed size and no parent, so the caller must place it.
 */
#include "game/role_picture.h"

#include "assets/asset_paths.h"
#include "ui/role_card.h"

#include <QLabel>
#include <QPixmap>

QWidget* role_picture(const QString& role, QSize size) {
    const QString path = gt::assets::role_card(role);
    QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    if (picture.isNull()) {
        auto* card = new gt::ui::RoleCard(role, true);
        card->setFixedSize(size);
        return card;
    }
    auto* label = new QLabel;
    label->setFixedSize(size);
    label->setAlignment(Qt::AlignCenter);
    constexpr qreal DPR = 2;
    // A 90 x 120 card gets up to 180 x 240 pixels.
    picture = picture.scaled(size * DPR, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(DPR);
    label->setPixmap(picture);
    return label;
}
