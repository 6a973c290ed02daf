/*
 * Lays out seats, kept by key, in rows and scales them all together. show_seats brings the kept
 * seats in line with the new list and calls place_ only when the order of cells differs from the
 * last one; fit changes the common scale and places again. Both lead to place_, which reads
 * cells_, columns_, scale_ and the fillers, so these must be up to date before it runs.
 */
#include "game/seat_grid.h"

#include <QSet>

#include <algorithm>
#include <cmath>

SeatGrid::SeatGrid(QWidget* parent)
    : QWidget(parent) {
    setLayoutDirection(Qt::LeftToRight);
    setFixedSize(0, 0);
}

int SeatGrid::columns_for(int n) {
    // The outer max gives 1 for an empty table, so the row step in cell_order and the divisions by
    // columns_ never meet a zero.
    if (n <= 4) return std::max(1, std::min(n, 2));
    if (n <= 6) return 3;
    if (n <= 8) return 4;
    return COLUMNS;
}

std::vector<int> SeatGrid::cell_order(int n, bool right_to_left) {
    std::vector<int> order;
    const int columns = columns_for(n);
    for (int start = 0; start < n; start += columns) {
        const int count = std::min(columns, n - start);
        if (!right_to_left) {
            for (int i = 0; i < count; ++i)
                order.push_back(start + i);
            continue;
        }
        // Fillers go in before the reversed seats, which pushes a short last row to the right
        // edge. Seven seats in four columns come out as 3, 2, 1, 0, then -1, 6, 5, 4.
        if (n > columns)
            for (int i = count; i < columns; ++i)
                order.push_back(-1);
        for (int i = count - 1; i >= 0; --i)
            order.push_back(start + i);
    }
    return order;
}

void SeatGrid::show_seats(const std::vector<SeatSpec>& specs, bool right_to_left) {
    QSet<QString> wanted;
    for (const SeatSpec& spec : specs)
        wanted.insert(spec.key);
    for (auto it = seats_.begin(); it != seats_.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        // A freed seat may be in the middle of its own release handler.
        it.value()->hide();
        it.value()->deleteLater();
        it = seats_.erase(it);
    }
    for (const SeatSpec& spec : specs) {
        Seat* seat = seats_.value(spec.key);
        if (!seat) {
            // The seat gets the entry's own id, not the key, which may have been altered to make
            // it unique.
            seat = new Seat(spec.entry.value(QStringLiteral("id")).toString(), this);
            // fit skips seats when the scale has not changed, so a new one must take the current
            // scale here.
            seat->set_scale(scale_);
            connect(seat, &Seat::tapped, this, &SeatGrid::tapped);
            seats_.insert(spec.key, seat);
            seat->show();
        }
        seat->set_entry(spec.entry, spec.look);
        seat->set_marks(spec.highlighted, spec.selected);
        seat->set_pickable(spec.pickable);
    }

    QStringList cells;
    for (int index : cell_order(int(specs.size()), right_to_left))
        cells.append(index < 0 ? QString() : specs[size_t(index)].key);
    if (cells != cells_) {
        cells_ = cells;
        columns_ = columns_for(int(specs.size()));
        const int fillers = int(std::count(cells_.begin(), cells_.end(), QString()));
        while (fillers_.size() > fillers)
            delete fillers_.takeLast();
        while (fillers_.size() < fillers) {
            auto* filler = new SeatFiller(this);
            filler->set_scale(scale_);
            filler->show();
            fillers_.append(filler);
        }
        place_();
    }
}

QSize SeatGrid::natural_size() const {
    const int n = int(cells_.size());
    if (n == 0) return {0, 0};
    const int columns = std::min(columns_, n);
    // Rounds up to whole rows: 7 cells in 4 columns make 2, so the natural size is 4 * 76 + 3 * 22
    // + 20 = 390 by 2 * 92 + 22 + 20 = 226.
    const int rows = (n + columns_ - 1) / columns_;
    return QSize(columns * Seat::WIDTH + (columns - 1) * SPACING + 2 * Seat::PAD,
                 rows * Seat::HEIGHT + (rows - 1) * SPACING + 2 * Seat::PAD);
}

QSize SeatGrid::sizeHint() const {
    const QSize n = natural_size();
    return QSize(int(std::lround(n.width() * scale_)), int(std::lround(n.height() * scale_)));
}

void SeatGrid::fit(QSize room) {
    const QSize natural = natural_size();
    if (natural.width() <= 0 || natural.height() <= 0 || room.width() <= 0 || room.height() <= 0) return;
    // The tighter direction decides: 390 by 226 in a room of 780 by 300 gives min(2.0, 1.33) =
    // 1.33. At the lower limit the grid may be larger than the room.
    const double s =
        std::clamp(std::min(double(room.width()) / natural.width(), double(room.height()) / natural.height()),
                   MIN_SCALE, MAX_SCALE);
    if (std::abs(s - scale_) < 1e-3 && size() == sizeHint()) return;
    scale_ = s;
    for (Seat* seat : std::as_const(seats_))
        seat->set_scale(s);
    for (SeatFiller* filler : std::as_const(fillers_))
        filler->set_scale(s);
    place_();
}

void SeatGrid::place_() {
    const double step_x = (Seat::WIDTH + SPACING) * scale_;
    const double step_y = (Seat::HEIGHT + SPACING) * scale_;
    int filler = 0;
    for (int i = 0; i < cells_.size(); ++i) {
        QWidget* cell =
            cells_[i].isEmpty() ? static_cast<QWidget*>(fillers_.value(filler++)) : seats_.value(cells_[i]);
        if (!cell) continue;
        // Each position is rounded from the exact product, so errors do not add up along a row: a
        // step of 73.5 gives 0, 74, 147, 221.
        cell->move(int(std::lround((i % columns_) * step_x)), int(std::lround((i / columns_) * step_y)));
    }
    const QSize want = sizeHint();
    // Only a change of size is passed on, or the layouts around would loop.
    if (size() != want) setFixedSize(want);
}
