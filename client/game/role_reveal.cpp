/*
 * Stages the reveal in three layers that share one grid cell: the sky, the rays, and a column with
 * the texts, the card and the button. The constructor sets the hidden starting pose and leaves
 * start_() to the event loop. start_() then builds a sequence of two stages: the card and the
 * texts come in, then the card settles while the button fades in. The end of the first stage sets
 * off the flash, and the end of the sequence lets the effects go. SpinCard is moved from outside
 * through its properties, RevealRays through advance().
 */
#include "game/role_reveal.h"

#include "assets/asset_paths.h"
#include "loc/strings.h"
#include "ui/button.h"
#include "ui/deco.h"
#include "ui/palette.h"
#include "ui/role_card.h"
#include "ui/sky.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using gt::ui::PhaseSky;
using gt::ui::RoleCard;
using gt::ui::TransformEffect;
using gt::ui::UI;

namespace {

// A role without an entry in the colour table gets the accent colour.
QColor role_color(const QString& role) {
    return RoleCard::COLORS.value(role, UI::ACCENT);
}

// The animation has no parent: a group takes it over when it is added, and one that runs alone has
// to be started with DeleteWhenStopped. The property is looked up by name at run time, so a
// misspelt name still compiles.
QPropertyAnimation* tween(QObject* target, const char* property, QVariant from, QVariant to, int ms,
                          QEasingCurve curve = QEasingCurve::Linear) {
    auto* a = new QPropertyAnimation(target, property);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(ms);
    a->setEasingCurve(curve);
    return a;
}

// The role's name in its colour over a dark shadow 2 below.
class ShadowLabel : public QLabel {
public:
    ShadowLabel(const QString& text, int size, const QColor& color)
        : QLabel(text) {
        QFont f = font();
        f.setPixelSize(size);
        setFont(f);
        setAlignment(Qt::AlignCenter);
        // Two more than the text's height, to leave room for the shadow.
        setMinimumHeight(QFontMetrics(f).height() + 2);
        color_ = color;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(gt::ui::at(Qt::black, 0.75));
        // The shadow has to come first, so that the coloured text covers it where they overlap.
        p.drawText(rect().translated(0, 2), Qt::AlignCenter, text());
        p.setPen(color_);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor color_;
};

} // namespace

SpinCard::SpinCard(const QString& role, bool packaged, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // An empty path leads to the drawn card, and so does a picture that fails to load.
    const QString path = packaged ? gt::assets::role_card(role) : QString();
    const QPixmap art = path.isEmpty() ? QPixmap() : QPixmap(path);
    const qreal dpr = 2.0;
    if (!art.isNull()) {
        // Fits the art into 255 x 340 in proportion: art of 600 x 1000 becomes 204 x 340, held as
        // 408 x 680 pixels.
        const QSize size = art.size().scaled(255, 340, Qt::KeepAspectRatio);
        picture_ = art.scaled(size * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        drawn_ = true;
        RoleCard card(role);
        card.resize(220, 320);
        picture_ = QPixmap(card.size() * dpr);
        // Set before rendering, so that the card's 220 x 320 units cover all 440 x 640 pixels.
        picture_.setDevicePixelRatio(dpr);
        // A new QPixmap has undefined contents, so whatever the card leaves unpainted must be
        // cleared first.
        picture_.fill(Qt::transparent);
        // Rendered straight into the picture: the card opens its own painter on it.
        card.render(&picture_, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    picture_.setDevicePixelRatio(dpr);
    setMinimumSize(400, 360);
}

// This setter and the next two are the write side of the animated properties. They store the value
// as given and ask for a repaint; Qt merges the requests made in one turn of the event loop into
// one paint.
void SpinCard::set_angle(double degrees) {
    angle_ = degrees;
    update();
}

void SpinCard::set_card_scale(double s) {
    scale_ = s;
    update();
}

void SpinCard::set_opacity(double a) {
    opacity_ = a;
    update();
}

void SpinCard::paintEvent(QPaintEvent*) {
    if (opacity_ <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // The setter accepts any number, so the range is enforced here.
    p.setOpacity(std::clamp(opacity_, 0.0, 1.0));
    // With the origin moved to the middle first, the turn and the scaling pivot on the card's
    // centre. The picture then starts at minus half its size, (-110, -160) for the drawn card.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(angle_);
    p.scale(scale_, scale_);
    const QSizeF s = card_size();
    p.drawPixmap(QPointF(-s.width() / 2, -s.height() / 2), picture_);
}

RevealRays::RevealRays(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , color_(color) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RevealRays::advance(double dt) {
    t_ += dt;
    update();
}

// Animation is switched on by showing and off by hiding; t_ is not reset, so the rays go on from
// the angle they had.
void RevealRays::showEvent(QShowEvent*) {
    set_animating(true);
}

void RevealRays::hideEvent(QHideEvent*) {
    set_animating(false);
}

void RevealRays::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), gt::ui::at(Qt::black, 0.55));
    const QPointF centre(width() / 2.0, height() / 2.0 + 10);
    p.save();
    p.translate(centre);
    // A quarter of a radian for each unit of t_, in the degrees that rotate() takes: t_ = 4 gives
    // 1 radian, about 57.3 degrees.
    p.rotate(0.25 * t_ * 180.0 / M_PI);
    gt::ui::Deco::sunburst(p, QPointF(0, 0), height(), 14, gt::ui::at(color_, 0.10));
    p.restore();
    // Eight faint discs around one centre, from radius 220 down to 66 in steps of 22.
    for (int r = 220; r >= 66; r -= 22)
        gt::ui::Deco::disc(p, centre, r, gt::ui::at(color_, 0.04));
}

RoleReveal::RoleReveal(const QString& role, QWidget* parent, bool packaged_art)
    : TableLayer(parent)
    , role_(role) {
    setObjectName(QStringLiteral("role_reveal"));
    const Loc& loc = Loc::instance();
    const QColor color = role_color(role);

    // The three are stacked in the order they are created, the sky lowest and the column on top;
    // sharing a grid cell does not change that.
    auto* sky = new PhaseSky(QStringLiteral("roles"), this);
    auto* rays = new RevealRays(color, this);
    auto* column = new QWidget(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The sky and the rays fill the layer; the column is laid out over them.
    auto* stack = new QGridLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(sky, 0, 0);
    stack->addWidget(rays, 0, 0);
    stack->addWidget(column, 0, 0);
    root->addLayout(stack);

    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(16, 4, 16, 6);
    col->setSpacing(2);
    col->addStretch(1);
    title_ = UI::label(loc.t(QStringLiteral("your_role_title")), 24, UI::DESK_TEXT, true);
    title_->setFixedWidth(460);
    col->addWidget(title_, 0, Qt::AlignHCenter);
    card_ = new SpinCard(role, packaged_art, column);
    col->addWidget(card_, 0, Qt::AlignHCenter);
    name_ = new ShadowLabel(loc.t(QStringLiteral("role_") + role), 28, color);
    name_->setFixedWidth(460);
    col->addWidget(name_, 0, Qt::AlignHCenter);
    hint_ = UI::label(loc.t(QStringLiteral("role_hint_") + role), 15, UI::DESK_TEXT, true);
    hint_->setWordWrap(true);
    hint_->setFixedWidth(320);
    // A layout with a centred item gives it only its size hint; the wrapped lines need their height.
    hint_->setFixedHeight(hint_->heightForWidth(320));
    col->addWidget(hint_, 0, Qt::AlignHCenter);
    ok_ = UI::button(loc.t(QStringLiteral("ok")), QStringLiteral("danger"));
    ok_->setObjectName(QStringLiteral("reveal_ok"));
    ok_->setFixedSize(180, 52);
    col->addSpacing(4);
    col->addWidget(ok_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    connect(ok_, &QPushButton::clicked, this, &TableLayer::close_layer);

    // Everything starts hidden; the animation begins once the layer has its size.
    for (QWidget* w : {static_cast<QWidget*>(title_), static_cast<QWidget*>(name_),
                       static_cast<QWidget*>(hint_), static_cast<QWidget*>(ok_)})
        TransformEffect::of(w)->set_opacity(0.0);
    // These values equal the start values of the tweens in start_(), so the card does not jump
    // when the animation takes over.
    card_->set_opacity(0.0);
    card_->set_card_scale(0.15);
    card_->set_angle(-162.0);
    QPointer<RoleReveal> self(this);
    // A delay of zero runs the call once control is back in the event loop, after the constructor
    // has returned.
    QTimer::singleShot(0, this, [self] {
        if (self) self->start_();
    });
}

void RoleReveal::start_() {
    // Both the timer and settle() come here; the flag keeps the second call from building another
    // sequence.
    if (started_) return;
    started_ = true;
    auto* all = new QSequentialAnimationGroup(this);
    auto* first = new QParallelAnimationGroup(all);
    first->addAnimation(tween(TransformEffect::of(title_), "opacity", 0.0, 1.0, 500));
    first->addAnimation(tween(TransformEffect::of(name_), "opacity", 0.0, 1.0, 900));
    // The longest tween sets the length of the stage, so the flash comes at 1100 ms although the
    // card is upright at 900.
    first->addAnimation(tween(TransformEffect::of(hint_), "opacity", 0.0, 1.0, 1100));
    first->addAnimation(tween(card_, "opacity", 0.0, 1.0, 300));
    first->addAnimation(tween(card_, "angle", -162.0, 0.0, 900, QEasingCurve::OutCubic));
    // OutBack shoots past 1.08 and comes back to it; the second stage starts from that same 1.08,
    // so the size runs on without a jump.
    first->addAnimation(tween(card_, "card_scale", 0.15, 1.08, 900, QEasingCurve::OutBack));
    all->addAnimation(first);
    auto* second = new QParallelAnimationGroup(all);
    second->addAnimation(tween(card_, "card_scale", 1.08, 1.0, 250));
    second->addAnimation(tween(TransformEffect::of(ok_), "opacity", 0.0, 1.0, 400));
    all->addAnimation(second);

    QPointer<RoleReveal> self(this);
    connect(first, &QAbstractAnimation::finished, this, [self] {
        if (!self) return;
        // The flash: the role's colour over everything, fading to nothing.
        auto* flash = new QWidget(self);
        flash->setObjectName(QStringLiteral("reveal_flash"));
        flash->setAttribute(Qt::WA_TransparentForMouseEvents);
        flash->setGeometry(self->rect());
        flash->setAutoFillBackground(true);
        QPalette pal = flash->palette();
        pal.setColor(QPalette::Window, gt::ui::at(role_color(self->role_), 0.35));
        flash->setPalette(pal);
        flash->show();
        auto* fade = tween(TransformEffect::of(flash), "opacity", 1.0, 0.0, 500);
        // The fade deletes itself when it stops; without this the flash would stay behind as an
        // invisible child of the layer.
        connect(fade, &QAbstractAnimation::finished, flash, &QObject::deleteLater);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
    // Waits for the whole sequence, because its tweens work on these effects until then.
    connect(all, &QAbstractAnimation::finished, this, [self] {
        if (!self) return;
        for (QWidget* w : {static_cast<QWidget*>(self->title_), static_cast<QWidget*>(self->name_),
                           static_cast<QWidget*>(self->hint_), static_cast<QWidget*>(self->ok_)})
            TransformEffect::drop_when_at_rest(w);
    });
    all->start(QAbstractAnimation::DeleteWhenStopped);
}

void RoleReveal::settle() {
    // Makes sure the sequence exists even when the timer has not fired yet.
    start_();
    // Only the outer group is moved, and it carries its nested stages along to 1100 + 400 = 1500
    // ms. After the sequence has ended and been deleted, the loop finds nothing.
    for (auto* group : findChildren<QSequentialAnimationGroup*>(QString(), Qt::FindDirectChildrenOnly))
        group->setCurrentTime(group->totalDuration());
}
