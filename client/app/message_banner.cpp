/*
 * Announces one message in a card that drops in from above, then opens the chat or fades away. The
 * constructor builds the row, places it, starts the entrance and sets the timer for leaving. The
 * button and the timer both end in remove_now, where removing_ lets only the first removal count.
 */
#include "app/message_banner.h"

#include "app/layer_stack.h"

#include "loc/strings.h"
#include "net/message.h"
#include "ui/animation_clock.h"
#include "ui/avatar.h"
#include "ui/box.h"
#include "ui/button.h"
#include "ui/elided_label.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

using gt::ui::UI;

namespace {
constexpr int SLIDE = 30;

QLabel* line(const QString& text, int size, const QColor& color) {
    auto* l = new gt::ui::ElidedLabel(text);
    QFont f = l->font();
    f.setPixelSize(size);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    // Presses on the text go to the banner beneath instead of stopping at the label.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

QJsonObject MessageBanner::friend_for(const QJsonArray& friends, const QString& sender) {
    QJsonObject found;
    for (const QJsonValue& v : friends)
        if (Msg::str(v.toObject(), u"id") == sender) found = v.toObject();
    if (!found.isEmpty()) return found;
    // An unknown sender still yields an entry with its id, so the open callback has someone to
    // refer to.
    return {{"id", sender}, {"name", "?"}, {"status", "friend"}};
}

QString MessageBanner::preview_of(const QJsonObject& message) {
    const QString body = Msg::str(message, u"body");
    // Text wins over a picture: a message with both shows its body, and one with neither gives an
    // empty preview.
    if (body.isEmpty() && Msg::flag(message, u"image")) return Loc::instance().t(QStringLiteral("picture_message"));
    return body.left(PREVIEW_CHARS);
}

MessageBanner::MessageBanner(const QJsonObject& friend_entry, const QJsonObject& message,
                             std::function<void(const QJsonObject&)> open, QWidget* shell)
    : QWidget(shell)
    , friend_(friend_entry)
    , open_(std::move(open)) {
    setObjectName(QStringLiteral("message_banner"));
    LayerStack::set_band(this, LayerStack::Band::Message);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 15, 13);
    row->setSpacing(10);
    gt::ui::Avatar* face = UI::player_avatar(friend_);
    face->setFixedSize(42, 42);
    row->addWidget(face, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(line(QStringLiteral("%1  ·  %2").arg(Msg::str(friend_, u"name"),
                                                          Loc::instance().t(QStringLiteral("new_message"))),
                          15, UI::ACCENT));
    QLabel* preview = line(preview_of(message), 13, UI::TEXT);
    preview->setObjectName(QStringLiteral("banner_preview"));
    lines->addWidget(preview);
    row->addLayout(lines, 1);
    gt::ui::KitButton* open_button = UI::button(Loc::instance().t(QStringLiteral("open")), QStringLiteral("danger"));
    UI::compact(open_button, QSize(80, 40), 15);
    open_button->setObjectName(QStringLiteral("banner_open"));
    row->addWidget(open_button, 0, Qt::AlignVCenter);
    connect(open_button, &QPushButton::clicked, this, [this] {
        if (removing_) return;
        // Copied before the removal, so the callback works on data that does not belong to the
        // banner.
        const QJsonObject entry = friend_;
        const auto open_chat = open_;
        remove_now();
        if (open_chat) open_chat(entry);
    });

    // Must come before the animation is set up, because both ends of the slide derive from pos():
    // at rest y is 10, so it starts at -20.
    place();
    show();
    auto* effect = gt::ui::TransformEffect::of(this);
    effect->set_opacity(0.0);
    auto* group = new QParallelAnimationGroup(this);
    auto* fade = new QPropertyAnimation(effect, "opacity", group);
    fade->setDuration(200);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    auto* slide = new QPropertyAnimation(this, "pos", group);
    slide->setDuration(250);
    slide->setEasingCurve(QEasingCurve::OutBack);
    slide->setStartValue(pos() - QPoint(0, SLIDE));
    slide->setEndValue(pos());
    group->addAnimation(fade);
    group->addAnimation(slide);
    // The group finishes with its longer part, the 250 ms slide, so the effect is still there for
    // the whole 200 ms fade.
    connect(group, &QAbstractAnimation::finished, this, [this] { gt::ui::TransformEffect::drop_when_at_rest(this); });
    move(pos() - QPoint(0, SLIDE));
    group->start(QAbstractAnimation::DeleteWhenStopped);
    // Counted from construction, so the entrance is included; with the 300 ms fade the banner is
    // gone after about 6.3 s.
    gt::ui::AnimationClock::after(this, STAY_FOR, [this] { leave_(); });
}

// Centres the banner with at least 12 px on each side: a 1000 px shell gives width 520 at x = 240,
// a 400 px shell 376 at x = 12. Nothing in this class follows the shell's size, so a resize needs
// another call.
void MessageBanner::place() {
    if (!parentWidget()) return;
    const int w = std::min(WIDTH, parentWidget()->width() - 24);
    const int h = std::max(66, sizeHint().height());
    setGeometry((parentWidget()->width() - w) / 2, TOP, w, h);
}

void MessageBanner::remove_now() {
    if (removing_) return;
    removing_ = true;
    hide();
    // Deferred, because this runs inside signals of the banner's own button and animation.
    deleteLater();
}

// Leaves removing_ unset while fading, so the button still works for those 300 ms. A click then
// removes the banner at once, and a later call to remove_now does nothing. With no start value,
// the fade begins at the current opacity.
void MessageBanner::leave_() {
    if (removing_) return;
    auto* fade = new QPropertyAnimation(gt::ui::TransformEffect::of(this), "opacity", this);
    fade->setDuration(300);
    fade->setEndValue(0.0);
    connect(fade, &QAbstractAnimation::finished, this, [this] { remove_now(); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void MessageBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    gt::ui::paint_box(p, QRectF(rect()).adjusted(2, 1, -4, -5), UI::card_box(UI::CARD, gt::ui::rgb(0xc9a24a)));
}
