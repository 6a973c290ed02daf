#pragma once

#include "game/seat.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <vector>

// The seats of the table in rows of five (of two to four at tables of up to eight, so that their
// seats grow to fill the board), scaled as a whole to the room it is given. Seats are
// kept by player id: a new record updates the seats it changes and moves them only when the order
// changes. In right-to-left order each row is reversed and a short last row ends at the right edge.
class SeatGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int COLUMNS = 5;
    static constexpr int SPACING = 22;
    static constexpr double MIN_SCALE = 0.6;
    static constexpr double MAX_SCALE = 2.0;

    struct SeatSpec {
        QString key; // the player id, made unique within the record
        QJsonObject entry;
        Seat::Look look;
        bool highlighted = false;
        bool selected = false;
        bool pickable = false;
    };

    explicit SeatGrid(QWidget* parent = nullptr);

    void show_seats(const std::vector<SeatSpec>& seats, bool right_to_left);
    Seat* seat(const QString& key) const { return seats_.value(key); }
    const QHash<QString, Seat*>& seats() const { return seats_; }
    // The cells in the order laid out, left to right and top to bottom; "" for a filler.
    const QStringList& cells() const { return cells_; }

    // The grid's size at scale 1 (0 by 0 without seats).
    QSize natural_size() const;
    // Scales the grid to fit into `room`, within MIN_SCALE..MAX_SCALE.
    void fit(QSize room);
    double scale() const { return scale_; }
    QSize sizeHint() const override;

    // Cell order for n seats: indexes into the seat list, -1 for a filler.
    static std::vector<int> cell_order(int n, bool right_to_left);
    // Seats to a row for n seats: two for four, three for five and six, four for seven and eight,
    // five from nine on.
    static int columns_for(int n);
    int columns() const { return columns_; }

signals:
    void tapped(const QString& id);

private:
    void place_();

    QHash<QString, Seat*> seats_;
    QList<SeatFiller*> fillers_;
    QStringList cells_;
    double scale_ = 1.0;
    int columns_ = COLUMNS;
};
