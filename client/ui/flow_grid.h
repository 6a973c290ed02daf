#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace gt::ui {

// Pieces in as many equal columns as the width allows, of a few chosen counts (so four buttons
// stand in one row or in two rows of two): the grid takes the width it is given and lays its pieces
// out again when that changes.
class FlowGrid : public QWidget {
    Q_OBJECT
public:
    // `column_choices` from most to fewest; `cell`: the least width a piece needs, 0 for the widest
    // piece's own minimum.
    FlowGrid(const QList<QWidget*>& pieces, QList<int> column_choices, int cell = 0, int spacing = 6,
             QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    int columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int cell_width_() const;
    void arrange_(int columns);

    QList<QWidget*> pieces_;
    QList<int> choices_;
    int cell_ = 0;
    QGridLayout* grid_ = nullptr;
    int columns_ = 0;
};

} // namespace gt::ui
