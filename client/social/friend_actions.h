#pragma once

#include "ui/overlay.h"

#include <QJsonObject>

#include <functional>

// The card of what can be done to a listed player: remove (friends only), block, report a reason.
// Every button first closes the card, then acts through `act` with "remove", "block",
// "report:<reason>" or nothing for cancel.
class FriendActions : public gt::ui::Overlay {
    Q_OBJECT
public:
    FriendActions(const QJsonObject& entry, bool is_friend, std::function<void(const QString&)> act,
                  QWidget* parent = nullptr);
};
