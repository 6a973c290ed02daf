/*
 * Builds the cards that put a yes-or-dismiss question to the player and lays them out from the top
 * edge of a shell widget. The shell's child list is the only register of cards: a new card joins
 * it by being parented, and stack() walks it to hand out positions. A button press goes through
 * answer_, a timeout straight to remove_card, and the removing_ flag lets only the first of them
 * count.
 */
#include "app/invitation_card.h"

#include "app/layer_stack.h"

#include "ui/animation_clock.h"
#include "ui/avatar.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>

using gt::ui::UI;

namespace {
constexpr int START_ABOVE = 140;
constexpr int SLIDE_MS = 450;
} // namespace

InvitationCard::InvitationCard(const QJsonObject& from, const QString& text, const QString& yes_text, Action yes,
                               Action dismiss, QWidget* shell)
    : QWidget(shell)
    , yes_(std::move(yes))
    , dismiss_(std::move(dismiss)) {
    setObjectName(QStringLiteral("invitation_card"));
    // Set before show(), because a shown layer is sorted by its band at once and one without a
    // band counts as an overlay.
    LayerStack::set_band(this, LayerStack::Band::Cards);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new gt::ui::DecoFrame(12);
    frame->set_blur(true);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    gt::ui::Avatar* face = UI::avatar(from.value(QStringLiteral("name")).toString(), false,
                                      from.value(QStringLiteral("gender")).toString(),
                                      from.value(QStringLiteral("id")).toString());
    face->setFixedSize(46, 46);
    row->addWidget(face, 0, Qt::AlignVCenter);
    QLabel* message = UI::label(text, 15, UI::TEXT);
    message->setObjectName(QStringLiteral("card_text"));
    row->addWidget(message, 1, Qt::AlignVCenter);
    gt::ui::KitButton* yes_button = UI::button(yes_text, QStringLiteral("primary"));
    UI::compact(yes_button, QSize(80, 42), 15);
    yes_button->setObjectName(QStringLiteral("card_yes"));
    row->addWidget(yes_button, 0, Qt::AlignVCenter);
    gt::ui::KitButton* no_button = UI::icon_button(QStringLiteral("x"), QString(), QStringLiteral("ghost"), 18);
    no_button->setFixedSize(38, 38);
    no_button->setObjectName(QStringLiteral("card_dismiss"));
    row->addWidget(no_button, 0, Qt::AlignVCenter);
    connect(yes_button, &QPushButton::clicked, this, [this] { answer_(true); });
    connect(no_button, &QPushButton::clicked, this, [this] { answer_(false); });

    show();
    stack(shell, true);
    // The wait includes the slide, 0.45 + 12 = 12.45 s in all.
    gt::ui::AnimationClock::after(this, SLIDE_MS / 1000.0 + STAY_FOR, [this] { remove_card(); });
}

// A removed card stays a child until its deferred deletion, so it is skipped here and its slot is
// free at once. The result is a separate list, so callers may remove cards while looping over it.
QList<InvitationCard*> InvitationCard::cards_of(const QWidget* shell) {
    QList<InvitationCard*> out;
    for (QObject* child : shell->children())
        if (auto* card = qobject_cast<InvitationCard*>(child); card && !card->removing_) out << card;
    return out;
}

void InvitationCard::stack(QWidget* shell, bool animate_new) {
    int y = TOP;
    for (InvitationCard* card : cards_of(shell)) {
        const int w = std::max(200, shell->width() - 2 * SIDE);
        const int h = std::max(64, card->sizeHint().height());
        const QRect place(SIDE, y, w, h);
        if (!card->arrived_ && animate_new) {
            card->arrived_ = true;
            // Subtracting y cancels the slot, so a card starts at -140 whatever its place: 86 -
            // (86 + 140) = -140. The slide has no start value and begins from this position.
            card->setGeometry(place.translated(0, -(y + START_ABOVE)));
            auto* slide = new QPropertyAnimation(card, "pos", card);
            slide->setDuration(SLIDE_MS);
            slide->setEasingCurve(QEasingCurve::OutBack);
            slide->setEndValue(place.topLeft());
            slide->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            card->arrived_ = true;
            card->setGeometry(place);
        }
        y += h + GAP;
    }
}

void InvitationCard::remove_all(QWidget* shell) {
    for (InvitationCard* card : cards_of(shell)) {
        card->yes_ = nullptr;
        card->dismiss_ = nullptr;
        card->remove_card();
    }
}

void InvitationCard::remove_card() {
    if (removing_) return;
    // Set before stack(), so that the cards below close the gap. Deletion is deferred because this
    // can run inside the card's own button signal.
    removing_ = true;
    hide();
    if (QWidget* shell = parentWidget()) stack(shell);
    deleteLater();
}

void InvitationCard::answer_(bool yes) {
    if (removing_) return;
    // Copied out and run last, so the action finds the slot already free and needs nothing from
    // this card.
    const Action action = yes ? yes_ : dismiss_;
    remove_card();
    if (action) action();
}
