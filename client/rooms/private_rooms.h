#pragma once

#include "app/sheet.h"

class QLabel;
class QLineEdit;
class RequestGate;

// Joining a room by its four-letter code, or creating a private room.
class PrivateRooms : public Sheet {
    Q_OBJECT
public:
    explicit PrivateRooms(QWidget* parent = nullptr);

    QLineEdit* code_field() const { return code_; }
    QLabel* status_line() const { return status_; }
    void join();

protected:
    void build_() override;

private:
    QLineEdit* code_ = nullptr;
    QLabel* status_ = nullptr;
    RequestGate* gate_ = nullptr;
};
