/*
 * Builds the whole card in its constructor: a dimmed backdrop, the player's name, then a column of
 * buttons made by one local helper. The helper's arguments settle a button's label, its look and
 * the string handed to `act`. Pressing the backdrop also closes the card, but only a button can
 * lead to a call of `act`.
 */
#include "social/friend_actions.h"

#include "app/dim_layer.h"
#include "loc/strings.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/ui.h"

#include <QLabel>
#include <QVBoxLayout>

using gt::ui::UI;

FriendActions::FriendActions(const QJsonObject& entry, bool is_friend, std::function<void(const QString&)> act,
                             QWidget* parent)
    : Overlay(parent) {
    setObjectName(QStringLiteral("friend_actions"));
    new DimLayer(0.6, [this] { close_overlay(); }, this);
    auto* outer = new QVBoxLayout(this);
    auto* card = new gt::ui::DecoFrame(18);
    card->setFixedWidth(320);
    outer->addWidget(card, 0, Qt::AlignCenter);
    auto* col = new QVBoxLayout(card);
    col->setSpacing(6);
    QLabel* name = UI::title_label(entry.value(QLatin1String("name")).toString(), 22);
    // Names are shown as typed; without this a QLabel could take markup in a name for rich text.
    name->setTextFormat(Qt::PlainText);
    col->addWidget(name, 0, Qt::AlignHCenter);
    const Loc& loc = Loc::instance();
    const auto add = [&](const QString& key, const QString& kind, const QString& action) {
        gt::ui::KitButton* b = UI::button(loc.t(key), kind);
        UI::compact(b, QSize(0, 38), 14);
        b->setObjectName(QStringLiteral("action_") + key);
        // Copies of `act` and `action` are captured because the click comes after the constructor
        // has returned.
        connect(b, &QPushButton::clicked, this, [this, act, action] {
            remove();
            if (!action.isEmpty()) act(action);
        });
        col->addWidget(b);
    };
    if (is_friend) add(QStringLiteral("remove_friend"), QStringLiteral("ghost"), QStringLiteral("remove"));
    add(QStringLiteral("block"), QStringLiteral("danger"), QStringLiteral("block"));
    col->addWidget(UI::label(loc.t(QStringLiteral("report_title")), 13, UI::MUTED, true));
    // "spam" gives the label key "report_spam", the object name "action_report_spam" and the
    // action "report:spam".
    for (const char* reason : {"spam", "abuse", "cheating"})
        add(QStringLiteral("report_") + QLatin1String(reason), QStringLiteral("ghost"),
            QStringLiteral("report:") + QLatin1String(reason));
    add(QStringLiteral("cancel"), QStringLiteral("ghost"), QString());
    UI::pop_in(card);
}
