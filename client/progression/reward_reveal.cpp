/*
 * Presents a queue of reward items one after another over a dimmed screen. next() removes the old
 * card, takes the first waiting item and has show_() build its card, piece and sparks; with an
 * empty queue it fades the dim out and removes the reveal, unless add() brings more items first.
 * The card and the piece sit in separate padded holders, so each can be scaled by its own effect,
 * and place_() keeps them aligned. advance() drives the glow and the sparks, and
 * update_animating_() asks for frames just while one of them still changes.
 */
#include "progression/reward_reveal.h"

#include "catalogue/progression.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"
#include "progression/medal.h"
#include "progression/reveal_card.h"
#include "progression/wear.h"
#include "ui/animation_clock.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/rank_emblem.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace gt {

using ui::TransformEffect;
using ui::UI;

namespace {

// How far the padded holders reach beyond the card and the piece, so that an overshooting scale is
// not cut at their edge (the effect paints only inside its control).
constexpr int CARD_PAD = 16;
constexpr int PIECE_PAD = 48;
// The piece sits this far below the middle of the stage; it must stay smaller than PIECE_PAD, or
// the holder's bottom margin would turn negative.
constexpr int PIECE_DROP = 8;

} // namespace

// The reveal's sparks: one emitter painted by one pointer-transparent layer between the dim and the card.
class SparkLayer : public QWidget {
public:
    SparkLayer(const ui::ParticleEmitter& emitter, QWidget* parent)
        : QWidget(parent)
        , emitter_(emitter) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    ui::ParticleEmitter& emitter() { return emitter_; }
    // Emission is switched off before the emitter advances, and sparks already in flight go on
    // until they die. With the lifetime of 2.2 s set in show_(), emission ends at the first step
    // that reaches 2.2 s.
    void advance(double dt) {
        emitted_ += dt;
        // One lifetime of emission gives each spark of the pool one flight; then the burst dies out.
        if (emitter_.emitting() && emitted_ >= emitter_.params().lifetime) emitter_.set_emitting(false);
        emitter_.advance(dt);
        update();
    }
    // Both conditions are needed: a burst that has just begun has no living spark yet, and one
    // that has stopped emitting may still have sparks in flight.
    bool done() const { return !emitter_.emitting() && emitter_.alive() == 0; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        emitter_.paint(p);
    }
    // The origin is derived from the layer's size, so it has to be set again whenever the reveal
    // is resized.
    void resizeEvent(QResizeEvent*) override {
        emitter_.set_position(QPointF(width() / 2.0, height() / 2.0 - RewardReveal::GRAND_LIFT));
    }

private:
    ui::ParticleEmitter emitter_;
    double emitted_ = 0;
};

// The holder of the piece, laid over the card's stage and larger than it, so that the springing
// piece is never cut; it follows the stage's place.
class PiecePad : public QWidget {
public:
    PiecePad(QWidget* stage, QWidget* parent)
        : QWidget(parent)
        , stage_(stage) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        stage->installEventFilter(this);
    }
    // The parent must be an ancestor of the stage for mapTo() to work. A stage of 300 x 120 at
    // (50, 60) gives a holder of 396 x 216 at (2, 12).
    void place() {
        if (!stage_ || !parentWidget()) return;
        const QPoint at = stage_->mapTo(parentWidget(), QPoint(0, 0));
        setGeometry(QRect(at, stage_->size()).adjusted(-PIECE_PAD, -PIECE_PAD, PIECE_PAD, PIECE_PAD));
    }
    QWidget* stage() const { return stage_; }

protected:
    // Watches the stage without consuming its events. A Move event tells of a move within the
    // stage's own parent, so when the whole card pad moves, place_() has to call place() itself.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show) place();
        return false;
    }

private:
    // The stage belongs to the card, which is deleted apart from this holder, so the pointer must
    // be able to become null.
    QPointer<QWidget> stage_;
};

// ---- the look of an item ---------------------------------------------------------------------

RevealLook RevealLook::of(const QJsonObject& item) {
    RevealLook look;
    const QString kind = Msg::str(item, u"kind");
    if (kind == QLatin1String("rank")) {
        const int rank = int(Msg::integer(item, u"rank"));
        // The highest rank is tested first, since it passes the legendary test as well.
        look.rarity = rank >= Progression::RANK_COUNT - 1 ? QStringLiteral("mythic")
                      : rank >= Progression::LEGENDARY_RANK ? QStringLiteral("legendary")
                                                             : QStringLiteral("rare");
    } else {
        look.rarity = Progression::rarity_of(kind, Msg::str(item, u"id"));
    }
    look.grand = look.rarity == QLatin1String("legendary") || look.rarity == QLatin1String("mythic");
    // Grand items get 90 sparks, a lesser rank gets 40, and a lesser item of another kind keeps
    // the look's default.
    if (look.grand || kind == QLatin1String("rank")) look.sparks = look.grand ? 90 : 40;
    look.spark_color = look.rarity == QLatin1String("mythic") ? Progression::rarity_color(look.rarity)
                                                               : RewardReveal::SPARK_GOLD;
    return look;
}

// ---- the reveal ------------------------------------------------------------------------------

RewardReveal::RewardReveal(const QJsonArray& items, QWidget* parent)
    : Overlay(parent)
    , queue_(items) {
    setObjectName(QStringLiteral("reveal"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // The fade starts before next(), because with no items next() replaces it at once with the
    // fade out.
    fade_dim_(DIM, DIM_IN);
    next();
}

RewardReveal::~RewardReveal() = default;

RevealCard* RewardReveal::card() const {
    return card_;
}

// The pointer leads into the spark layer, so it must not be kept: the layer goes when its burst is
// done or the next item comes.
const ui::ParticleEmitter* RewardReveal::sparks() const {
    return sparks_ ? &sparks_->emitter() : nullptr;
}

// A grand glow swings between 0.5 and 1.0 about every 2.1 s (2π / 3), starting from 0.75 at t = 0;
// other items stay at 0.9.
double RewardReveal::glow_at(bool grand, double t) {
    return grand ? 0.75 + 0.25 * std::sin(3.0 * t) : 0.9;
}

double RewardReveal::glow() const {
    return glow_at(look_.grand, t_);
}

// While a card is showing, new items just wait in the queue until next() reaches them.
void RewardReveal::add(const QJsonArray& items) {
    for (const QJsonValue& v : items)
        queue_.append(v);
    // A reveal already fading out takes the new items up again.
    if (finishing_) {
        finishing_ = false;
        fade_dim_(DIM, DIM_IN);
        next();
    }
}

// Called by the constructor, by both card buttons and by add() when it revives a closing reveal.
void RewardReveal::next() {
    clear_card_();
    if (queue_.isEmpty()) {
        finishing_ = true;
        item_ = {};
        update_animating_();
        // The flag is asked again when the fade ends, because add() may have cleared it in the
        // meantime; the guarded pointer covers a reveal that is already gone.
        QPointer<RewardReveal> self(this);
        fade_dim_(0.0, FADE_OUT, [self] {
            if (self && self->finishing_) self->remove();
        });
        return;
    }
    const QJsonObject item = queue_.first().toObject();
    queue_.removeFirst();
    show_(item);
}

// next() often runs inside the click of a button on this very card, so the widgets are hidden now
// and deleted later, once that click has been handled.
void RewardReveal::clear_card_() {
    for (QWidget* w : {card_pad_.data(), piece_pad_.data(), static_cast<QWidget*>(sparks_.data())}) {
        if (!w) continue;
        w->hide();
        w->deleteLater();
    }
}

void RewardReveal::fade_dim_(double to, double seconds, std::function<void()> done) {
    // The running fade is stopped first, so that two animations never write dim_ in turn.
    if (dim_anim_) dim_anim_->stop();
    auto* anim = new QVariantAnimation(this);
    // Starting from the present dim lets a fade turn around halfway without a jump: stopped at 0.3
    // on its way out, it climbs again from 0.3.
    anim->setStartValue(dim_);
    anim->setEndValue(to);
    anim->setDuration(int(seconds * 1000));
    connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        dim_ = v.toDouble();
        update();
    });
    if (done) connect(anim, &QAbstractAnimation::finished, this, std::move(done));
    dim_anim_ = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void RewardReveal::show_(const QJsonObject& item) {
    // The item and its look are set first, because glow() reads look_ when the card is built
    // below.
    item_ = item;
    look_ = RevealLook::of(item);
    const QString kind = Msg::str(item, u"kind");
    const QString id = Msg::str(item, u"id");
    const QColor color = Progression::rarity_color(look_.rarity);

    if (look_.sparks > 0) {
        auto params = ui::ParticleEmitter::Params();
        params.amount = look_.sparks;
        params.lifetime = 2.2;
        // Widget coordinates grow downwards, so the negative y pulls the sparks up.
        params.gravity = QPointF(0, -25);
        params.min_scale = 0.3;
        params.max_scale = 0.8;
        params.color = SPARK_START;
        params.end_color = look_.spark_color;
        params.dot = 16;
        params.half_extents = QSizeF(120, 120);
        params.speed_min = 20;
        params.speed_max = 80;
        params.spread_deg = 60;
        auto* layer = new SparkLayer(ui::ParticleEmitter(params, unsigned(look_.sparks)), this);
        layer->setObjectName(QStringLiteral("reveal_sparks"));
        layer->setGeometry(rect());
        // An emitter that is off and has no living sparks counts as done, so emission must be on
        // before update_animating_() looks at the layer.
        layer->emitter().set_emitting(true);
        layer->show();
        sparks_ = layer;
    }

    auto* pad = new QWidget(this);
    pad->setObjectName(QStringLiteral("reveal_card_pad"));
    auto* pad_box = new QVBoxLayout(pad);
    pad_box->setContentsMargins(CARD_PAD, CARD_PAD, CARD_PAD, CARD_PAD);
    // t_ is not reset between items, so a grand card joins the pulse where it stands.
    auto* card = new RevealCard(color, glow(), pad);
    card->setMinimumWidth(CARD_MIN_WIDTH);
    pad_box->addWidget(card);
    auto* col = new QVBoxLayout(card);
    // Clear of the two edge rectangles.
    col->setContentsMargins(28, 24, 28, 24);
    col->setSpacing(8);

    auto* heading = UI::label(text(QStringLiteral("reveal_") + kind), 15, UI::ACCENT, true);
    heading->setObjectName(QStringLiteral("reveal_heading"));
    col->addWidget(heading);

    // The stage stays empty: it reserves the piece's height in the card's column, while the piece
    // itself lies above it in a holder of its own, with room to spring.
    auto* stage = new QWidget(card);
    stage->setObjectName(QStringLiteral("reveal_stage"));
    stage->setFixedHeight(STAGE_HEIGHT);
    stage->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(stage);

    QString name;
    if (kind == QLatin1String("rank")) name = Progression::rank_name(int(Msg::integer(item, u"rank")));
    else if (kind == QLatin1String("frame")) name = text(QStringLiteral("frame_") + id);
    else if (kind == QLatin1String("ach")) name = text(QStringLiteral("ach_") + id);
    // A title has no name label, as its piece already is the title written out.
    if (!name.isEmpty()) {
        auto* name_label = UI::title_label(name, 30);
        name_label->setObjectName(QStringLiteral("reveal_name"));
        name_label->setAlignment(Qt::AlignCenter);
        col->addWidget(name_label);
    }
    auto* rarity = UI::label(Progression::rarity_name(look_.rarity), 14, color, true);
    rarity->setObjectName(QStringLiteral("reveal_rarity"));
    col->addWidget(rarity);
    if (kind == QLatin1String("ach")) {
        auto* desc = UI::label(text(QStringLiteral("ach_") + id + QStringLiteral("_desc")), 14, UI::MUTED, true);
        desc->setObjectName(QStringLiteral("reveal_desc"));
        col->addWidget(desc);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    // Frames and titles can be worn at once; for the other kinds the card just offers to go on.
    if (kind == QLatin1String("frame") || kind == QLatin1String("title")) {
        auto* wear = UI::button(text(QStringLiteral("equip_now")), QStringLiteral("primary"));
        wear->setObjectName(QStringLiteral("equip_now"));
        // kind and id are captured by value, since they are locals of show_() and the click comes
        // long after it has returned.
        connect(wear, &QPushButton::clicked, this, [this, kind, id] {
            if (kind == QLatin1String("frame")) Wear::wear_frame(id);
            else Wear::wear_title(id);
            next();
        });
        buttons->addWidget(wear);
    }
    auto* go_on = UI::button(text(QStringLiteral("continue")), QStringLiteral("ghost"));
    go_on->setObjectName(QStringLiteral("continue"));
    connect(go_on, &QPushButton::clicked, this, &RewardReveal::next);
    buttons->addWidget(go_on);
    buttons->addStretch();
    col->addLayout(buttons);

    // The piece, in its own padded holder above the card.
    auto* piece_pad = new PiecePad(stage, this);
    piece_pad->setObjectName(QStringLiteral("reveal_piece_pad"));
    auto* piece_box = new QVBoxLayout(piece_pad);
    // The margins are 56 above and 40 below. They add up to twice PIECE_PAD, so the content area
    // keeps the stage's height but lies 8 px lower.
    piece_box->setContentsMargins(0, PIECE_PAD + PIECE_DROP, 0, PIECE_PAD - PIECE_DROP);
    QWidget* piece = nullptr;
    if (kind == QLatin1String("rank")) {
        piece = new ui::RankEmblem(int(Msg::integer(item, u"rank")), 96);
    } else if (kind == QLatin1String("frame")) {
        ui::Avatar* avatar = UI::my_avatar();
        // The avatar shows the item's frame before it is worn; wearing waits for the button.
        avatar->set_frame_id(id);
        avatar->set_level(0);
        avatar->setFixedSize(108, 108);
        piece = avatar;
    } else if (kind == QLatin1String("title")) {
        auto* title = UI::hand_label(Progression::title_name(id), 34, UI::HAND_INK);
        title->setWordWrap(false);
        title->setAlignment(Qt::AlignCenter);
        title->setMinimumSize(340, 108);
        piece = title;
    } else {
        piece = new Medal(Progression::ach_art(id), QSizeF(128, 112), Medal::glyph_of(id), 100, Medal::REVEAL);
    }
    piece->setObjectName(QStringLiteral("reveal_piece"));
    piece_box->addWidget(piece, 0, Qt::AlignCenter);

    // place_() works through these members, so they are set before it is called, and the holders
    // are shown only once they have their places.
    card_pad_ = pad;
    piece_pad_ = piece_pad;
    card_ = card;
    place_();
    pad->show();
    piece_pad->show();

    // Entrance: the card fades in while growing past its size and settling; the piece springs
    // from a fifth of its size a little later.
    auto* card_fx = TransformEffect::of(pad);
    // Opacity and scale are set by hand as well, so that the card cannot appear at full size
    // before the animations take over.
    card_fx->set_opacity(0);
    card_fx->set_scale(0.85);
    // The group is a child of the pad, so an entrance cut short by the next item is deleted along
    // with it.
    auto* entrance = new QParallelAnimationGroup(pad);
    auto* fade = new QPropertyAnimation(card_fx, "opacity", entrance);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(300);
    auto* grow = new QPropertyAnimation(card_fx, "scale", entrance);
    grow->setStartValue(0.85);
    grow->setEndValue(1.0);
    grow->setDuration(450);
    // OutBack runs past 1.0 before it settles, which is what CARD_PAD leaves room for.
    grow->setEasingCurve(QEasingCurve::OutBack);
    connect(entrance, &QAbstractAnimation::finished, pad, [pad] { TransformEffect::drop_when_at_rest(pad); });
    entrance->start(QAbstractAnimation::DeleteWhenStopped);

    auto* piece_fx = TransformEffect::of(piece_pad);
    piece_fx->set_opacity(0);
    // The spring starts a quarter of a second after the fade, so without this the piece would fade
    // in at full size and then shrink.
    piece_fx->set_scale(0.2);
    auto* piece_fade = new QPropertyAnimation(piece_fx, "opacity", piece_pad);
    piece_fade->setStartValue(0.0);
    piece_fade->setEndValue(1.0);
    piece_fade->setDuration(300);
    piece_fade->start(QAbstractAnimation::DeleteWhenStopped);
    auto* spring = new QPropertyAnimation(piece_fx, "scale", piece_pad);
    spring->setStartValue(0.2);
    spring->setEndValue(1.0);
    spring->setDuration(550);
    spring->setEasingCurve(QEasingCurve::OutElastic);
    // The effect is dropped at the end of the spring, not of the fade: the spring ends after about
    // 0.8 s, the fade after 0.3 s.
    connect(spring, &QAbstractAnimation::finished, piece_pad,
            [piece_pad] { TransformEffect::drop_when_at_rest(piece_pad); });
    ui::AnimationClock::start_later(spring, 0.25);

    if (sparks_) sparks_->stackUnder(pad);
    update_animating_();
    // Focus goes to the reveal and not to a button, so a key pressed as the card appears does not
    // click anything; the first Tab then picks the first button.
    setFocus();
}

// Runs for each new card and on each resize.
void RewardReveal::place_() {
    if (sparks_) sparks_->setGeometry(rect());
    if (card_pad_) {
        const QSize hint = card_pad_->sizeHint().boundedTo(size());
        // The card takes its hinted width, but at least CARD_MIN_WIDTH plus 32 px of padding, and
        // never more than the reveal has: in a reveal 300 px wide it gets at most 300.
        const int w = std::min(width(), std::max(hint.width(), CARD_MIN_WIDTH + 2 * CARD_PAD));
        // Wrapped labels make the height depend on the width, so heightForWidth() is asked first;
        // it is not positive when the layout has no such dependence, and the hint serves instead.
        const int h = std::min(height(), card_pad_->heightForWidth(w) > 0 ? card_pad_->heightForWidth(w) : hint.height());
        card_pad_->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    }
    // Comes after the card pad has its geometry, because the piece's holder is measured from where
    // the stage now lies.
    if (piece_pad_) static_cast<PiecePad*>(piece_pad_.data())->place();
}

// A grand card pulses for as long as it is shown; a lesser rank needs frames just until its sparks
// are done, and a closing reveal needs none, as its fade runs on its own animation.
void RewardReveal::update_animating_() {
    set_animating(!finishing_ && (look_.grand || (sparks_ && !sparks_->done())));
}

void RewardReveal::advance(double dt) {
    t_ += dt;
    // For a lesser item the glow is constant, so set_glow() returns without a repaint.
    if (card_) card_->set_glow(glow());
    if (sparks_) {
        sparks_->advance(dt);
        if (sparks_->done()) {
            sparks_->hide();
            sparks_->deleteLater();
            // Cleared at once because deleteLater() leaves the layer alive for a while; from here
            // on sparks() returns null.
            sparks_ = nullptr;
        }
    }
    update_animating_();
}

void RewardReveal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor c = DIM_COLOR;
    c.setAlphaF(float(dim_));
    p.fillRect(rect(), c);
}

void RewardReveal::resizeEvent(QResizeEvent* event) {
    Overlay::resizeEvent(event);
    place_();
}

// Qt hands a key that the focused button ignores on to its parents, so such keys end here too.
void RewardReveal::keyPressEvent(QKeyEvent* event) {
    // Nothing beneath may act on a key while the reveal is open.
    event->accept();
}

bool RewardReveal::focusNextPrevChild(bool forward) {
    // Tabbing stays among the card's own buttons.
    QList<QPushButton*> buttons;
    if (card_)
        for (QPushButton* b : card_->findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled()) buttons << b;
    if (buttons.isEmpty()) return true;
    // With the focus on something other than these buttons the index is -1, and the first button
    // is taken in either direction.
    const int at = int(buttons.indexOf(qobject_cast<QPushButton*>(focusWidget())));
    const int n = int(buttons.size());
    // Going back adds n - 1 instead of subtracting 1, which keeps the sum from turning negative:
    // with two buttons, back from 0 gives (0 + 1) % 2 = 1.
    const int to = at < 0 ? 0 : (at + (forward ? 1 : n - 1)) % n;
    buttons[to]->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace gt
