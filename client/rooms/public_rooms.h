#pragma once

#include "app/sheet.h"

#include <QJsonArray>
#include <QPointer>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class RequestGate;

// The rooms anyone may join: a search field, the list (asked for every 4 s while the sheet
// exists and the connection is up), a refresh button and a button that creates a public room.
class PublicRooms : public Sheet {
    Q_OBJECT
public:
    static constexpr double REFRESH_EVERY = 4.0;

    explicit PublicRooms(QWidget* parent = nullptr);

    // One frame of dt seconds (the frame clock calls it; tests may too).
    void on_frame(double dt);
    double countdown() const { return countdown_; }
    const QJsonArray& rooms() const { return rooms_; }
    // Room rows shown now.
    int row_count() const;
    QLabel* notice() const { return notice_; }

protected:
    void build_() override;

private:
    void on_message_(const QJsonObject& m);
    void fill_();
    QWidget* row_(const QJsonObject& summary);

    QJsonArray rooms_;
    bool received_ = false;
    // The list last drawn: a refill that would draw the same keeps the scroll position.
    QJsonArray shown_rooms_;
    bool drawn_ = false;
    double countdown_ = 0.0;
    QLineEdit* search_ = nullptr;
    QLabel* notice_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    RequestGate* gate_ = nullptr;
};
