/*
 * Floats emoji up over a host widget and fades them out. float_up checks its arguments, finds the
 * anchor's middle in host coordinates and hands it to the host's ReactionLayer, where add queues
 * an item and starts the animation. Each advance ages the items, drops the finished ones and stops
 * the animation when none are left. Items store no current position: painting derives it from
 * their age through pose_at.
 */
#include "ui/reactions.h"

#include "ui/emoji.h"
#include "ui/fill_parent.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace gt::ui {

ReactionLayer::ReactionLayer(QWidget* host)
    : QWidget(host) {
    setObjectName(QStringLiteral("reaction_layer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    new FillParent(this);
}

ReactionLayer* ReactionLayer::of(QWidget* host) {
    // The search stops at direct children, so a layer belonging to a nested host is not taken for
    // this one's.
    auto* layer = host->findChild<ReactionLayer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!layer) {
        layer = new ReactionLayer(host);
        layer->show();
    }
    // Widgets added to the host since the last reaction would otherwise cover the layer.
    layer->raise();
    return layer;
}

const QPixmap& ReactionLayer::picture_(int emoji) {
    // The emoji is drawn once at twice the largest size it reaches and scaled while it floats.
    static std::array<QPixmap, Emoji::COUNT> pictures;
    // The index is not checked here; add() rejects bad ones before they reach this array.
    QPixmap& picture = pictures[size_t(emoji)];
    if (picture.isNull()) {
        Emoji e(emoji, SIDE * 2);
        e.resize(SIDE * 2, SIDE * 2);
        picture = QPixmap(e.size());
        picture.fill(Qt::transparent);
        // Drawing without the window background keeps the area around the emoji transparent.
        e.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    return picture;
}

ReactionLayer::Pose ReactionLayer::pose_at(double t) {
    static const QEasingCurve back(QEasingCurve::OutBack);
    static const QEasingCurve out(QEasingCurve::OutCubic);
    const double grow = std::clamp(t / 0.25, 0.0, 1.0);
    const double life = std::clamp(t / LIFE, 0.0, 1.0);
    const double fade = std::clamp((t - 0.8) / 0.5, 0.0, 1.0);
    // The scale grows from 0.4 to 1.15 in the first 0.25, briefly overshooting through OutBack,
    // and the fade runs from 0.8 to 1.3, ending with LIFE. At t = 1.05 the scale is 1.15, the rise
    // about 69.5 and the opacity 0.5.
    return {0.4 + (1.15 - 0.4) * back.valueForProgress(grow), 70.0 * out.valueForProgress(life), life,
            1.0 - fade};
}

void ReactionLayer::add(QPointF centre, int emoji) {
    if (emoji < 0 || emoji >= Emoji::COUNT) return;
    picture_(emoji); // drawn now, not in the middle of a paint
    // The drift is a random sideways distance from -14 up to 14, reached at the end of the item's
    // life.
    items_.push_back({centre, emoji, random_.generateDouble() * 28.0 - 14.0});
    raise();
    set_animating(true);
    update();
}

void ReactionLayer::advance(double dt) {
    for (Item& item : items_)
        item.t += dt;
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& i) { return i.t >= LIFE; }),
                 items_.end());
    if (items_.empty()) set_animating(false);
    // The update is also needed when the list has just emptied, to wipe the last emoji.
    update();
}

void ReactionLayer::paintEvent(QPaintEvent*) {
    if (items_.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Item& item : items_) {
        const Pose pose = pose_at(item.t);
        const double side = SIDE * pose.scale;
        const QPointF c = item.centre + QPointF(item.drift * pose.drift_share, -pose.rise);
        p.setOpacity(pose.opacity);
        p.drawPixmap(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), picture_(item.emoji), QRectF());
    }
}

namespace Reactions {

void float_up(QWidget* host, QWidget* anchor, int emoji) {
    if (!host || !anchor || !anchor->isVisible() || emoji < 0 || emoji >= Emoji::COUNT) return;
    // mapTo below requires the host to be an ancestor of the anchor.
    if (!host->isAncestorOf(anchor)) return;
    const QPointF centre =
        QPointF(anchor->mapTo(host, QPoint(0, 0))) + QPointF(anchor->width(), anchor->height()) / 2;
    ReactionLayer::of(host)->add(centre, emoji);
}

int index_of(const QJsonObject& react) {
    const QJsonValue e = react.value(QStringLiteral("e"));
    if (e.isUndefined() || e.isNull()) return 0;
    // Only a whole number is an index: toInt gives -1 for anything else.
    const int index = e.toInt(-1);
    return index >= 0 && index < Emoji::COUNT ? index : -1;
}

} // namespace Reactions

} // namespace gt::ui
