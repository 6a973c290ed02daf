#include "rooms/request_gate.h"

#include "net/message.h"
#include "net/net.h"
#include "net/protocol_names.h"

#include <QAbstractButton>

RequestGate::RequestGate(Net& net, QObject* parent)
    : QObject(parent)
    , net_(net) {
    connect(&net_, &Net::message, this, [this](const QJsonObject& m) {
        const QString type = Msg::type(m);
        if (gt::msg::is(type, gt::msg::ROOM) || gt::msg::is(type, gt::msg::ERROR)) set_pending_(false);
    });
    // A lost connection may never answer: the player can ask again (Net holds only one waiting
    // action, so the new tap replaces the old one rather than adding a second).
    connect(&net_, &Net::connection_changed, this, [this](bool ok) {
        if (!ok) set_pending_(false);
    });
}

void RequestGate::guard(QAbstractButton* button) {
    buttons_ << button;
    button->setEnabled(!pending_);
}

void RequestGate::send(std::function<void()> action) {
    if (pending_) return;
    set_pending_(true);
    net_.when_connected(std::move(action));
}

void RequestGate::set_pending_(bool on) {
    pending_ = on;
    for (const auto& b : buttons_)
        if (b) b->setEnabled(!on);
}
