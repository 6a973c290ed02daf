#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class Net;

// A request to enter a room (quick play, create, join) goes out once: its buttons stay disabled
// from the tap until the server answers with `room` or `error` (or the connection drops), so quick
// taps cannot send twice.
class RequestGate : public QObject {
    Q_OBJECT
public:
    RequestGate(Net& net, QObject* parent);

    void guard(QAbstractButton* button);
    bool pending() const { return pending_; }
    // Disables the buttons and sends through Net's when_connected; ignored while one is pending.
    void send(std::function<void()> action);

private:
    void set_pending_(bool on);

    Net& net_;
    QList<QPointer<QAbstractButton>> buttons_;
    bool pending_ = false;
};
