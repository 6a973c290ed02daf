/*
 * Builds a modal card with a badge, a title, a message and two equal buttons, and runs a caller's
 * action only when the second button is pressed. Both buttons close the dialog through remove();
 * the go button passes through go_(), which closes first and acts afterwards. The leave-game
 * question is a ready-worded instance that still has to be shown with open_in.
 */
#include "app/confirm_dialog.h"

#include "loc/strings.h"
#include "loc/text.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/glyph.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using gt::ui::UI;

namespace {

// The round crimson badge with the exit glyph at the top of the card.
class ExitBadge : public QWidget {
public:
    ExitBadge() {
        setFixedSize(56, 56);
        // Presses fall through the badge to the widget beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(UI::ACCENT, 2));
        p.setBrush(UI::CRIMSON);
        // The 2-unit pen is centred on the circle's edge, so the inset of 1 keeps the whole stroke
        // inside the box: 1 + 54 + 1 = 56.
        p.drawEllipse(QRectF(1, 1, 54, 54));
        gt::ui::Glyph::paint(p, QRectF(14, 14, 28, 28), QStringLiteral("exit"), UI::TEXT);
    }
};

} // namespace

ConfirmDialog::ConfirmDialog(const QString& title, const QString& message, const QString& stay_text,
                             const QString& go_text, Action go, QWidget* parent)
    : PopupDialog(22, QMargins(12, 12, 12, 12), true, parent)
    , go_action_(std::move(go)) {
    frame()->setMinimumWidth(316);
    frame()->setMaximumWidth(460);
    frame()->setObjectName(QStringLiteral("confirm_card"));
    QVBoxLayout* col = this->col();
    col->setSpacing(0);
    col->addWidget(new ExitBadge, 0, Qt::AlignHCenter);
    col->addSpacing(12);
    QLabel* title_label = UI::label(title, 20, UI::ACCENT, true);
    title_label->setObjectName(QStringLiteral("confirm_title"));
    col->addWidget(title_label);
    col->addSpacing(6);
    QLabel* message_label = UI::label(message, 15, UI::SILVER, true);
    message_label->setObjectName(QStringLiteral("confirm_message"));
    message_label->setMinimumWidth(260);
    col->addWidget(message_label);
    col->addSpacing(14);
    col->addWidget(UI::rule(Qt::Horizontal, gt::ui::at(UI::ACCENT, 0.18)));
    col->addSpacing(14);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    gt::ui::KitButton* stay = UI::button(stay_text, QStringLiteral("primary"));
    gt::ui::KitButton* go_button = UI::button(go_text, QStringLiteral("danger"));
    // Equal stretch and an expanding width make the two buttons share the row evenly, whatever the
    // length of their texts.
    for (gt::ui::KitButton* b : {stay, go_button}) {
        UI::compact(b, QSize(100, 44), 15);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(b, 1);
    }
    stay->setObjectName(QStringLiteral("confirm_stay"));
    go_button->setObjectName(QStringLiteral("confirm_go"));
    connect(stay, &QPushButton::clicked, this, [this] { remove(); });
    connect(go_button, &QPushButton::clicked, this, &ConfirmDialog::go_);
    col->addLayout(row);
}

QWidget* ConfirmDialog::card() const {
    return frame();
}

void ConfirmDialog::go_() {
    // A second click that arrives while the dialog is already closing is dropped, so the action
    // runs at most once.
    if (closing()) return;
    remove();
    // The dialog is gone (hidden, freed at the end of the frame) before the action runs, so an
    // action that replaces the screen never finds it in the group.
    Action action = go_action_;
    // Runs from the local copy rather than the member, so the call does not lean on the dialog's
    // own storage; an empty action simply closes the dialog.
    if (action) action();
}

// Returns the dialog without a parent and not yet shown; the caller hands it to open_in.
ConfirmDialog* ConfirmDialog::leave(Action on_leave, const QString& gender) {
    const Loc& loc = Loc::instance();
    return new ConfirmDialog(
        loc.t(QStringLiteral("confirm_exit_title")), gt::text_for(QStringLiteral("confirm_exit"), gender),
        loc.t(QStringLiteral("stay")), loc.t(QStringLiteral("leave_game")), std::move(on_leave));
}

ConfirmDialog* ConfirmDialog::open_in(QWidget* host, ConfirmDialog* dialog) {
    PopupDialog::open_in(host, dialog);
    return dialog;
}
