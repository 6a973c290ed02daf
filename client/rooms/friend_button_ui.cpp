/*
 * Builds a friend button from the account's current standing in Net and keeps its text, visibility
 * and enabled state together in apply(). The state is worked out once, in make(); after that a
 * click changes it, or a caller using apply().
 */
#include "rooms/friend_button_ui.h"

#include "loc/strings.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "rooms/slim_sides.h"
#include "ui/button.h"
#include "ui/ui.h"

#include <QPointer>

using gt::ui::KitButton;
using gt::ui::UI;

namespace friend_button {

gt::ui::KitButton* make(const QString& account, QSize size, bool accepts) {
    auto* b = UI::button("", "primary");
    b->setObjectName(QStringLiteral("friend_") + account);
    UI::compact(b, size, 13);
    KitButton::Look look = b->look();
    slim_sides(look);
    b->set_look(look);
    // As wide as its text needs (its text changes with the state), never narrower than asked.
    b->setFixedHeight(size.height());
    b->setMinimumWidth(size.width());
    const Net& net = Net::instance();
    FriendButtonState s = state(account, net.account(), net.friends());
    // Without accepts, a request waiting for an answer is shown as already sent, so this button
    // offers no way to accept it.
    if (s == FriendButtonState::Accept && !accepts) s = FriendButtonState::Sent;
    apply(b, s);
    // The account is captured by value because the reference ends with make(). The button changes
    // at once, without waiting for the server's reply.
    QObject::connect(b, &QPushButton::clicked, b, [b, account] {
        Net::instance().send({{"t", gt::msg::q(gt::msg::FRIEND_REQUEST)}, {"to", account}});
        apply(b, FriendButtonState::Sent);
    });
    return b;
}

void apply(gt::ui::KitButton* button, FriendButtonState s) {
    button->setVisible(s != FriendButtonState::Hidden);
    button->setText(Loc::instance().t(text_key(s)));
    button->setEnabled(enabled(s));
}

} // namespace friend_button
