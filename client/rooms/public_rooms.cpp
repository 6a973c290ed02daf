/*
 * Shows the public rooms as a scrolling list of buttons, through which the player joins or watches
 * a game, and offers to create a room. A countdown run by the frame clock asks the server for the
 * list; the answer replaces rooms_, and the rooms that match the search text are drawn from it.
 * Setting the countdown to zero is how other code asks for a poll on the next frame. The list
 * layout keeps the notice first and a stretch last with the rows between them, and the index
 * arithmetic depends on that.
 */
#include "rooms/public_rooms.h"

#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "rooms/frame_follower.h"
#include "rooms/request_gate.h"
#include "rooms/room_lists.h"
#include "rooms/start_aligned.h"
#include "ui/button.h"
#include "ui/elided_label.h"
#include "ui/glyph.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using gt::ui::UI;

PublicRooms::PublicRooms(QWidget* parent)
    : Sheet(QStringLiteral("public_rooms"), parent) {
    setObjectName(QStringLiteral("public_rooms"));
    set_bg_key(QStringLiteral("rooms"));
    Net& net = Net::instance();
    gate_ = new RequestGate(net, this);
    connect(&net, &Net::message, this, &PublicRooms::on_message_);
    // A list asked for while the connection was down is never answered: ask again once it is up.
    connect(&net, &Net::connection_changed, this, [this](bool ok) {
        if (ok) countdown_ = 0.0;
    });
    frame_follower::follow(this, [this](double dt) { on_frame(dt); });
}

void PublicRooms::build_() {
    const Loc& loc = Loc::instance();
    search_ = UI::field(loc.t("search"));
    search_->setObjectName(QStringLiteral("search"));
    // A search redraws from the last list received and asks the server for nothing.
    connect(search_, &QLineEdit::textChanged, this, [this] { fill_(); });
    col()->addWidget(search_);

    auto* list_box = new QWidget;
    list_ = new QVBoxLayout(list_box);
    list_->setContentsMargins(4, 4, 4, 4);
    list_->setSpacing(8);
    // Stays at the connecting text until the first list arrives; fill_ then gives it the text for
    // an empty list.
    notice_ = UI::label(loc.t("connecting"), 15, UI::MUTED, true);
    notice_->setObjectName(QStringLiteral("rooms_notice"));
    notice_->setWordWrap(true);
    list_->addWidget(notice_);
    list_->addStretch(1);
    col()->addWidget(UI::scroll(list_box), 1);

    auto* refresh = UI::button(loc.t("refresh"), "ghost");
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setMinimumHeight(44);
    connect(refresh, &QPushButton::clicked, this, [this] { countdown_ = 0.0; });
    col()->addWidget(refresh);

    auto* create = UI::icon_button("plus", loc.t("create_public"), "danger");
    create->setObjectName(QStringLiteral("create_public"));
    create->setMinimumHeight(50);
    gate_->guard(create);
    connect(create, &QPushButton::clicked, this, [this] {
        gate_->send([] { Net::instance().send({{"t", gt::msg::q(gt::msg::CREATE)}, {"isPublic", true}}); });
    });
    col()->addWidget(create);
}

void PublicRooms::on_frame(double dt) {
    // The countdown starts at 0, so the first frame already asks. At 0.016 s a frame, the next
    // poll comes about 250 frames later.
    countdown_ -= dt;
    if (countdown_ > 0) return;
    // Set back even when there is no connection, so the check below runs once per interval, not on
    // every frame. Assigning instead of adding means one long frame causes one poll, not several
    // in a row.
    countdown_ = REFRESH_EVERY;
    // Only while connected: through when_connected a poll would restart a slow handshake every
    // 4 s and push out an action the player is waiting on.
    Net& net = Net::instance();
    if (net.connected()) net.send({{"t", gt::msg::q(gt::msg::LIST)}});
}

void PublicRooms::on_message_(const QJsonObject& m) {
    if (!gt::msg::is(Msg::type(m), gt::msg::ROOMS)) return;
    // A message without a rooms array counts as an empty list.
    rooms_ = m.value("rooms").toArray();
    received_ = true;
    fill_();
}

int PublicRooms::row_count() const {
    // Leaves out the notice and the stretch: 7 items in the layout are 5 rows.
    return list_ ? list_->count() - 2 : 0;
}

void PublicRooms::fill_() {
    // Until a list has arrived, typing in the search field must not announce that there are no
    // rooms.
    if (!list_ || !received_) return;
    const QString query = search_->text();
    const QJsonArray shown = room_list::shown(rooms_, query);
    // The comparison alone is not enough: a first list that is empty equals the initial
    // shown_rooms_, yet the notice still has to change.
    if (drawn_ && shown == shown_rooms_) return;
    drawn_ = true;
    shown_rooms_ = shown;
    // Item 1 is the first row as long as more than two items are left, so the notice and the
    // stretch survive.
    while (list_->count() > 2) {
        QLayoutItem* item = list_->takeAt(1);
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    notice_->setText(Loc::instance().t("no_rooms"));
    notice_->setVisible(shown.isEmpty());
    int at = 1;
    for (const auto& v : shown)
        list_->insertWidget(at++, row_(v.toObject()));
}

QWidget* PublicRooms::row_(const QJsonObject& summary) {
    auto* row = UI::button("", "ghost");
    const QString code = summary.value("code").toString();
    row->setObjectName(QStringLiteral("room_") + code);
    UI::compact(row, QSize(0, 60), 16);
    row->setFixedHeight(60);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 4, 14, 4);
    line->setSpacing(8);
    auto* text = new QVBoxLayout;
    text->setSpacing(0);
    auto* name = new gt::ui::ElidedLabel(summary.value("name").toString());
    name->setTextFormat(Qt::PlainText);
    name->setFont(UI::typed_font(16));
    auto* info = UI::label(room_list::info_line(summary), 12, UI::MUTED);
    info->setObjectName(QStringLiteral("info"));
    name->setAlignment(start_aligned());
    info->setAlignment(start_aligned());
    text->addWidget(name);
    text->addWidget(info);
    line->addLayout(text, 1);
    auto glyph = [](const QString& kind, const QColor& color) {
        auto* g = new gt::ui::Glyph(kind, 18);
        g->set_color(color);
        g->setFixedSize(18, 18);
        return g;
    };
    line->addWidget(glyph("people", UI::SILVER));
    auto* count = UI::label(QStringLiteral("%1 / %2")
                                .arg(summary.value("players").toInt(0))
                                .arg(summary.value("max").toInt(0)),
                            14, UI::TEXT);
    // Kept left to right in a right-to-left interface too, so that 3 players of 8 read "3 / 8" and
    // not the other way round.
    count->setLayoutDirection(Qt::LeftToRight);
    count->setWordWrap(false);
    line->addWidget(count);
    line->addWidget(glyph("signal", UI::TALKING));
    line->addWidget(glyph("mic", UI::SILVER));
    // The labels and icons let the mouse through, so a click on them presses the row beneath. This
    // must come before the watch button is added: that one has to keep its own clicks, or pressing
    // it would ask to join instead.
    for (QWidget* w : row->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A game under way: the row still asks for a seat (for the next game); this follows the one under way.
    if (summary.value("playing").toBool()) {
        auto* watch = UI::button(gt::text(QStringLiteral("watch")), "ghost");
        watch->setObjectName(QStringLiteral("watch_") + code);
        UI::compact(watch, QSize(72, 40), 14);
        line->addWidget(watch);
        connect(watch, &QPushButton::clicked, this, [code] {
            Net::instance().send({{"t", gt::msg::q(gt::msg::WATCH)}, {"code", code}});
        });
    }
    // Sent at once: a room row is a fresh choice, never held for the next connection.
    connect(row, &QPushButton::clicked, this, [code] { Net::instance().send({{"t", gt::msg::q(gt::msg::JOIN)}, {"code", code}}); });
    return row;
}
