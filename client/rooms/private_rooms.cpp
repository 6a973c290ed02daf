/*
 * Offers two ways into a private room: typing its code or creating a new one. The code is filtered
 * while it is typed, then checked as a whole before a join is sent. Both requests go through one
 * RequestGate, so while either waits for its answer the other is refused too.
 */
#include "rooms/private_rooms.h"

#include "assets/asset_paths.h"
#include "loc/strings.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "rooms/request_gate.h"
#include "rooms/room_lists.h"
#include "ui/button.h"
#include "ui/glyph.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

using gt::ui::UI;

PrivateRooms::PrivateRooms(QWidget* parent)
    : Sheet(QStringLiteral("private_rooms"), parent) {
    setObjectName(QStringLiteral("private_rooms"));
    set_bg_key(QStringLiteral("rooms"));
    // Made here because build_ hands its buttons to the gate.
    gate_ = new RequestGate(Net::instance(), this);
}

void PrivateRooms::build_() {
    const Loc& loc = Loc::instance();
    const QPixmap lock(gt::assets::PADLOCK);
    if (!lock.isNull()) {
        auto* pic = new QLabel;
        pic->setObjectName(QStringLiteral("padlock"));
        pic->setPixmap(lock.scaledToHeight(128, Qt::SmoothTransformation));
        pic->setAlignment(Qt::AlignCenter);
        col()->addWidget(pic);
    }
    auto* code_row = new QHBoxLayout;
    code_ = UI::field(loc.t("enter_code"));
    code_->setObjectName(QStringLiteral("code_field"));
    code_->setMaxLength(room_code::LENGTH);
    // textEdited reports the user's edits only, so the setText below does not call this again. A
    // pasted "ab1o" becomes "AB", since neither the digit nor the letter O is in the alphabet.
    connect(code_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString code = room_code::filter(typed);
        if (code != typed) code_->setText(code);
        code_->setCursorPosition(code.size());
    });
    // The Enter key goes round the disabled button, so here a repeat is stopped by the pending
    // check in the gate's send.
    connect(code_, &QLineEdit::returnPressed, this, &PrivateRooms::join);
    code_row->addWidget(code_, 1);
    auto* key = new gt::ui::Glyph("key", 26);
    key->set_color(UI::SILVER);
    key->setFixedSize(26, 26);
    code_row->addWidget(key);
    col()->addLayout(code_row);

    auto* enter = UI::button(loc.t("enter"));
    enter->setObjectName(QStringLiteral("enter"));
    enter->setMinimumHeight(48);
    connect(enter, &QPushButton::clicked, this, &PrivateRooms::join);
    gate_->guard(enter);
    col()->addWidget(enter);

    auto* divider = new QHBoxLayout;
    divider->addWidget(UI::rule(Qt::Horizontal, gt::ui::rgb(0x8a7350)), 1);
    divider->addWidget(UI::typed_label(loc.t("or"), 14, UI::MUTED));
    divider->addWidget(UI::rule(Qt::Horizontal, gt::ui::rgb(0x8a7350)), 1);
    col()->addLayout(divider);

    auto* create = UI::icon_button("plus", loc.t("create_new_room"), "danger");
    create->setObjectName(QStringLiteral("create_private"));
    create->setMinimumHeight(50);
    gate_->guard(create);
    connect(create, &QPushButton::clicked, this, [this] {
        gate_->send([] { Net::instance().send({{"t", gt::msg::q(gt::msg::CREATE)}, {"isPublic", false}}); });
    });
    col()->addWidget(create);

    status_ = UI::label("", 14, UI::CRIMSON, true);
    status_->setObjectName(QStringLiteral("private_status"));
    col()->addWidget(status_);
    col()->addStretch(1);
}

void PrivateRooms::join() {
    // Empty when the text is not a whole code, such as three letters. The hint is shown, nothing
    // is sent and the gate stays open for the next try.
    const QString code = room_code::to_join(code_->text());
    if (code.isEmpty()) {
        status_->setText(Loc::instance().t("enter_code"));
        return;
    }
    // The code is copied into the action, which may run later, once there is a connection.
    gate_->send([code] { Net::instance().send({{"t", gt::msg::q(gt::msg::JOIN)}, {"code", code}}); });
}
