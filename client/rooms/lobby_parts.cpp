/*
 * Draws the places of a room's lobby and the card that opens from them. LobbySeat shows one
 * player: set_entry() takes the player's JSON entry and brings the avatar, name, flag, tag line,
 * crown and remove button into line with it, and may be called again for each change. grow_in()
 * and leave() animate the seat through one transform effect, and leave() also shuts off its input.
 * The seat reports clicks as signals and changes nothing in the room itself. EmptySeat has the
 * same size and offers an invitation, and PlayerCard is an overlay with a friend button for one
 * entry.
 */
#include "rooms/lobby_parts.h"

#include "app/dim_layer.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/room_state.h"
#include "rooms/flag_holder.h"
#include "rooms/friend_button_ui.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/elided_label.h"
#include "ui/glyph.h"
#include "ui/palette.h"
#include "ui/practice_mark.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using gt::RoomState;
using gt::ui::PracticeMark;
using gt::ui::UI;

namespace {

constexpr QColor LIGHT_GOLD = gt::ui::rgb(0xf0d58c);
constexpr QColor NAME_INK = gt::ui::rgb(0xf2e3bd);
constexpr QColor READY_GREEN = gt::ui::rgb(0x7fd18b);
constexpr int CARD_FLAG_H = 18;
// With the gap of 8 before the flag, a name of 180 leaves 72 of the card's 260 for the flag and
// the frame's margins.
constexpr int CARD_NAME_MAX = 180;

// A change of any field an avatar is drawn from makes the avatar again.
bool same_portrait(const QJsonObject& a, const QJsonObject& b) {
    return a.value("id") == b.value("id") && UI::portrait_fields(a) == UI::portrait_fields(b);
}

// Makes an animation with no parent; the group it is added to takes ownership. The property must
// be a Qt property of the target, found by its name at run time.
QPropertyAnimation* tween(QObject* target, const char* property, double from, double to, int ms,
                          QEasingCurve::Type ease) {
    auto* a = new QPropertyAnimation(target, property);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(ms);
    a->setEasingCurve(ease);
    return a;
}

// The host's control on a practice player's seat: a small round crimson x in the seat's top end
// corner, inside a touch area of REMOVE_HIT by REMOVE_HIT.
class RemoveButton : public QPushButton {
public:
    RemoveButton() {
        setFixedSize(LobbySeat::REMOVE_HIT, LobbySeat::REMOVE_HIT);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(Loc::instance().t(QStringLiteral("remove_bot")));
        setToolTip(accessibleName());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        constexpr double R = 10;
        // The centre lies 11 from the top and from the end edge, so the circle of radius 10 keeps
        // 1 free for its pen, of which 0.75 falls outside. The rest of the button is invisible
        // touch area, and in a right-to-left interface the circle moves to the left corner.
        const QPointF c(isRightToLeft() ? R + 1 : width() - R - 1, R + 1);
        p.setPen(QPen(LIGHT_GOLD, 1.5));
        p.setBrush(isDown() ? gt::ui::darkened(gt::ui::rgb(0x6e1218), 0.2) : gt::ui::rgb(0x6e1218));
        p.drawEllipse(c, R, R);
        p.setPen(QPen(LIGHT_GOLD, 2, Qt::SolidLine, Qt::RoundCap));
        constexpr double A = 4;
        p.drawLine(c + QPointF(-A, -A), c + QPointF(A, A));
        p.drawLine(c + QPointF(A, -A), c + QPointF(-A, A));
    }
};

} // namespace

// ---- LobbySeat ----

LobbySeat::LobbySeat(QWidget* parent)
    : QWidget(parent) {
    setFixedSize(W, H);
    auto* col = new QVBoxLayout(this);
    // The top margin of 16 and the spacing of AVATAR below keep a gap in the column where
    // remake_avatar_() puts the avatar by hand. Change the 16 in both places together, or the name
    // will no longer sit right under the picture.
    col->setContentsMargins(0, 16, 0, 4);
    col->setSpacing(2);
    crown_ = new gt::ui::Glyph(QStringLiteral("crown"), 18, this);
    crown_->set_color(LIGHT_GOLD);
    crown_->setGeometry((W - 18) / 2, 0, 18, 18);
    // The crown, name, tag and avatar let the mouse through, so that a click on any of them
    // reaches the seat and can open the card.
    crown_->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addSpacing(AVATAR);
    name_ = new gt::ui::ElidedLabel(QString());
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(UI::typed_font(13));
    name_->setFixedWidth(NAME_W);
    // One height for every script (a fallback font may be taller), so the tag lines stand in a row.
    name_->setFixedHeight(NAME_H);
    name_->setAlignment(Qt::AlignCenter);
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The flag stands before the name; the pair is centred under the avatar.
    auto* name_row = new QHBoxLayout;
    name_row->setSpacing(FLAG_GAP);
    flag_ = new FlagHolder(FLAG_H);
    name_row->addWidget(flag_, 0, Qt::AlignVCenter);
    name_row->addWidget(name_, 0, Qt::AlignVCenter);
    col->addLayout(name_row);
    col->setAlignment(name_row, Qt::AlignHCenter);
    tag_ = UI::label("", 12, LIGHT_GOLD, true);
    tag_->setObjectName(QStringLiteral("seat_tag"));
    tag_->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(tag_);
    mark_ = new PracticeMark(11);
    mark_->hide();
    col->addWidget(mark_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    remove_ = new RemoveButton;
    // The button is a child outside the layout: set_entry() moves it into its corner, and showing
    // or hiding it shifts nothing else.
    remove_->setParent(this);
    remove_->hide();
    connect(remove_, &QPushButton::clicked, this, [this] {
        // The button may still be clicked while the seat fades out, so a removal is not asked for
        // again then.
        if (!leaving_) emit remove_requested(id());
    });
}

QString LobbySeat::id() const {
    return RoomState::id_of(entry_);
}

void LobbySeat::set_entry(const QJsonObject& entry, bool own, bool removable) {
    // Compared before entry_ is overwritten, since the old entry is needed here. A change of ready
    // state alone keeps the avatar; a new id or portrait field makes a new one.
    const bool remake = !avatar_ || !same_portrait(entry, entry_);
    entry_ = entry;
    own_ = own;
    setObjectName(QStringLiteral("seat_") + id());
    // Runs after entry_ is set, because the new avatar is drawn from it, and before the opacity
    // below, because a new avatar has no effect yet.
    if (remake) remake_avatar_();
    // An effect only while the player is away: every effect costs a snapshot per paint.
    if (!RoomState::connected_of(entry)) {
        gt::ui::TransformEffect::of(avatar_)->set_opacity(0.45);
    } else if (avatar_->graphicsEffect()) {
        // Reached just when an earlier absence left an effect on the avatar. Opacity returns to 1
        // first, then the effect is let go.
        gt::ui::TransformEffect::of(avatar_)->set_opacity(1.0);
        gt::ui::TransformEffect::drop_when_at_rest(avatar_);
    }

    const QString name = RoomState::name_of_entry(entry);
    if (name_->text() != name) name_->setText(name);
    flag_->set_code(RoomState::country_of(entry));
    QPalette pal = name_->palette();
    pal.setColor(QPalette::WindowText, own ? LIGHT_GOLD : NAME_INK);
    name_->setPalette(pal);

    const bool host = RoomState::host_of(entry);
    const bool bot = practice();
    // A practice player is always ready: its tag line says what it is instead.
    const QString gender = RoomState::gender_of(entry);
    // Host comes before ready, so a host who is also ready reads as host. Anyone else who is not
    // ready gets an empty tag, which stays in the layout and holds its line.
    const QString tag = host                       ? gt::text_for(QStringLiteral("host"), gender)
                        : RoomState::ready_of(entry) ? gt::text_for(QStringLiteral("ready"), gender)
                                                     : QString();
    if (tag_->text() != tag) tag_->setText(tag);
    pal = tag_->palette();
    pal.setColor(QPalette::WindowText, host ? LIGHT_GOLD : READY_GREEN);
    tag_->setPalette(pal);
    // The tag and the practice mark take turns: exactly one of them is shown, so a practice
    // player's ready text is set but not seen.
    tag_->setVisible(!bot);
    mark_->setVisible(bot);
    crown_->setVisible(host);
    remove_->setObjectName(QStringLiteral("remove_") + id());
    remove_->move(isRightToLeft() ? 0 : W - REMOVE_HIT, 0);
    // Both conditions are needed: the caller's permission and a practice player in the seat. A
    // real player never gets this button.
    remove_->setVisible(removable && bot);
    // A remade avatar is added above its older siblings, so the button is brought back to the top
    // each time.
    remove_->raise();
    setCursor(opens_card() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LobbySeat::remake_avatar_() {
    // Deleting is harmless on the first call, when there is no avatar yet. The new one is outside
    // the layout, so it gets its place here, and it needs show() because a child added to a
    // visible parent starts hidden.
    delete avatar_;
    avatar_ = UI::player_avatar(entry_);
    avatar_->setParent(this);
    avatar_->set_ornate(true);
    avatar_->setGeometry((W - AVATAR) / 2, 16, AVATAR, AVATAR);
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    avatar_->show();
}

QString LobbySeat::tag_text() const {
    return tag_->text();
}

bool LobbySeat::crowned() const {
    // Asks about the crown's own flag, so the answer is right even before the seat is on screen.
    return !crown_->isHidden();
}

bool LobbySeat::opens_card() const {
    // A card opens for another player who has an account. One's own seat and an entry with an
    // empty account show a plain arrow cursor and ignore the click.
    return !own_ && !RoomState::account_of(entry_).isEmpty();
}

bool LobbySeat::practice() const {
    return RoomState::bot_of(entry_);
}

void LobbySeat::grow_in() {
    auto* effect = gt::ui::TransformEffect::of(this);
    // The start values are set by hand so that the seat cannot be painted at full size before the
    // animation begins.
    effect->set_opacity(0.0);
    effect->set_scale(0.5);
    auto* group = new QParallelAnimationGroup(this);
    group->addAnimation(tween(effect, "opacity", 0.0, 1.0, GROW_FADE_MS, QEasingCurve::OutCubic));
    // OutBack carries the scale a little past 1 before it settles there, which gives the seat its
    // small bounce.
    group->addAnimation(tween(effect, "scale", 0.5, 1.0, GROW_SCALE_MS, QEasingCurve::OutBack));
    connect(group, &QAbstractAnimation::finished, this,
            [this] { gt::ui::TransformEffect::drop_when_at_rest(this); });
    animation_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void LobbySeat::leave(QObject* context, std::function<void()> done) {
    // A seat may be told to leave while it is still growing. Stopping that animation first keeps
    // two groups from writing to the same effect. Stopped before its end, it does not emit
    // finished, so the handler that drops the effect does not run.
    if (animation_) animation_->stop();
    leaving_ = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* effect = gt::ui::TransformEffect::of(this);
    auto* group = new QParallelAnimationGroup(this);
    // Starts from the present values, not from 1. A seat caught at opacity 0.4 fades from 0.4 to 0
    // without a jump.
    group->addAnimation(tween(effect, "opacity", effect->opacity(), 0.0, LEAVE_MS, QEasingCurve::InCubic));
    group->addAnimation(tween(effect, "scale", effect->scale(), 0.6, LEAVE_MS, QEasingCurve::InCubic));
    // The animation is the seat's child and the handler is bound to the context: neither a freed
    // seat nor a freed screen is ever reached from the fade's end.
    connect(group, &QAbstractAnimation::finished, context, std::move(done));
    animation_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void LobbySeat::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The card runs from y 24 to H - 4. The avatar starts at 16, so its top stands 8 above the
    // card's edge.
    UI::seat_card(p, QRectF(6, 24, W - 12, H - 28));
}

void LobbySeat::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the seat, so dragging off before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && opens_card() &&
        !leaving_)
        emit opened(entry_);
}

// ---- EmptySeat ----

namespace {

// The round 30 by 30 plus, drawn in the middle of a touch area of PLUS_HIT by PLUS_HIT.
class PlusButton : public QPushButton {
public:
    PlusButton() {
        setFixedSize(EmptySeat::PLUS_HIT, EmptySeat::PLUS_HIT);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // From here on the drawing uses a 30 by 30 square centred in the touch area, so PLUS_HIT
        // can change without touching the numbers below.
        p.translate((width() - 30) / 2.0, (height() - 30) / 2.0);
        p.setPen(QPen(LIGHT_GOLD, 1.5));
        p.setBrush(isDown() ? gt::ui::darkened(gt::ui::rgb(0x6e1218), 0.2) : gt::ui::rgb(0x6e1218));
        p.drawEllipse(QRectF(1, 1, 28, 28));
        p.setPen(QPen(LIGHT_GOLD, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 9), QPointF(15, 21));
        p.drawLine(QPointF(9, 15), QPointF(21, 15));
    }
};

} // namespace

EmptySeat::EmptySeat(std::function<void()> on_invite, QWidget* parent)
    : QWidget(parent) {
    setFixedSize(LobbySeat::W, LobbySeat::H);
    auto* col = new QVBoxLayout(this);
    // The same 16 and AVATAR as in LobbySeat, plus 4, so the plus begins just below where a
    // player's picture would end.
    constexpr int PLUS_TOP = 16 + LobbySeat::AVATAR + 4;
    col->setContentsMargins(0, PLUS_TOP, 0, 4);
    col->setSpacing(2);
    // The circle keeps its place in the column; its touch area reaches beyond it on every side.
    col->addSpacing(30);
    invite_ = new PlusButton;
    invite_->setParent(this);
    invite_->setObjectName(QStringLiteral("invite_seat"));
    // The circle's middle is 15 below PLUS_TOP, and the button is centred on that point. A touch
    // area of 44, for example, would begin 7 above PLUS_TOP.
    invite_->move((LobbySeat::W - PLUS_HIT) / 2, PLUS_TOP + 15 - PLUS_HIT / 2);
    // Without a handler the plus and its hint are hidden, and what remains is the painted empty
    // place.
    invite_->setVisible(bool(on_invite));
    connect(invite_, &QPushButton::clicked, this, [on_invite] {
        if (on_invite) on_invite();
    });
    auto* hint = UI::label(Loc::instance().t("invite_friends"), 11, gt::ui::at(LIGHT_GOLD, 0.7), true);
    hint->setVisible(bool(on_invite));
    hint->setAttribute(Qt::WA_TransparentForMouseEvents); // the plus's touch area reaches under it
    col->addWidget(hint);
    col->addStretch(1);
}

void EmptySeat::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(QRectF(2, 12, width() - 4, height() - 14), 10, 10);
    // The middle of the place where LobbySeat puts its avatar, so a seat that fills up shows the
    // picture where the dashed circle was.
    const QPointF c(width() / 2.0, 16 + LobbySeat::AVATAR / 2.0);
    QColor gold = LIGHT_GOLD;
    gold.setAlphaF(0.45);
    // Dash i starts at 18 times i degrees and covers 9, so the first spans 0 to 9 and the last 342
    // to 351. The flat cap keeps the dashes from growing into the gaps.
    p.setPen(QPen(gold, 1.2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Twenty dashes, each half of its twentieth of the circle (Qt's arcs count in 1/16 degree).
    for (int i = 0; i < 20; ++i)
        p.drawArc(QRectF(c.x() - 32, c.y() - 32, 64, 64), int(i * 18 * 16), int(9 * 16));
    QColor faint = LIGHT_GOLD;
    faint.setAlphaF(0.28);
    p.setPen(Qt::NoPen);
    p.setBrush(faint);
    // The figure's coordinates count from the circle's middle: shoulders, face, then the crown and
    // brim of a hat. The fill is translucent, so overlapping pieces show a little stronger.
    p.translate(c);
    p.drawPolygon(QPolygonF({{-22, 26}, {-16, 12}, {0, 9}, {16, 12}, {22, 26}}));
    p.drawEllipse(QPointF(0, 2), 9, 8);
    p.drawPolygon(QPolygonF({{-12, -6}, {-10, -20}, {0, -24}, {10, -20}, {12, -6}}));
    p.drawEllipse(QPointF(0, -6), 20, 4);
}

// ---- PlayerCard ----

PlayerCard::PlayerCard(const QJsonObject& entry, QWidget* parent)
    : Overlay(parent) {
    setObjectName(QStringLiteral("player_card"));
    // Made before the frame so that it lies beneath it, as later children are stacked on top. Both
    // this layer's callback and the done button end the card through remove().
    new DimLayer(0.7, [this] { remove(); }, this);
    auto* centre = new QVBoxLayout(this);
    auto* frame = new gt::ui::DecoFrame(18);
    frame->set_blur(true);
    frame->setFixedWidth(260);
    frame->setObjectName(QStringLiteral("player_card_frame"));
    centre->addWidget(frame, 0, Qt::AlignCenter);
    auto* col = new QVBoxLayout(frame);
    col->setSpacing(10);
    auto* avatar = UI::player_avatar(entry);
    avatar->setFixedSize(96, 96);
    col->addWidget(avatar, 0, Qt::AlignHCenter);
    // One line: a long name ends in an ellipsis before the flag.
    QLabel* name = UI::short_name(RoomState::name_of_entry(entry), 20, UI::ACCENT, 40);
    name->setTextFormat(Qt::PlainText);
    name->setMaximumWidth(CARD_NAME_MAX);
    auto* name_row = new QHBoxLayout;
    name_row->setSpacing(8);
    name_row->addWidget(name, 0, Qt::AlignVCenter);
    auto* flag = new FlagHolder(CARD_FLAG_H);
    flag->set_code(RoomState::country_of(entry));
    name_row->addWidget(flag, 0, Qt::AlignVCenter);
    col->addLayout(name_row);
    col->setAlignment(name_row, Qt::AlignHCenter);
    // The button works on the account, not on the seat's id, which is why LobbySeat emits opened
    // just for entries that have one.
    friend_ = friend_button::make(RoomState::account_of(entry), QSize(200, 40), false);
    friend_->setObjectName(QStringLiteral("card_friend"));
    col->addWidget(friend_, 0, Qt::AlignHCenter);
    auto* done = UI::button(Loc::instance().t("done"), "ghost");
    done->setObjectName(QStringLiteral("card_done"));
    UI::compact(done, QSize(200, 40), 15);
    connect(done, &QPushButton::clicked, this, [this] { remove(); });
    col->addWidget(done, 0, Qt::AlignHCenter);
    UI::pop_in(frame);
}
