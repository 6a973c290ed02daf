/*
 * Lays widgets out in a grid whose column count is picked from a list on each resize. The list
 * must not be empty and must run from most to fewest, since the first count that fits wins and the
 * last is the fallback.
 */
#include "ui/flow_grid.h"

#include <QGridLayout>

#include <algorithm>

namespace gt::ui {

FlowGrid::FlowGrid(const QList<QWidget*>& pieces, QList<int> column_choices, int cell, int spacing, QWidget* parent)
    : QWidget(parent)
    , pieces_(pieces)
    , choices_(std::move(column_choices))
    , cell_(cell) {
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    arrange_(choices_.first());
}

QSize FlowGrid::minimumSizeHint() const {
    const int fewest = choices_.last();
    // Based on the fewest columns, so a parent layout may shrink the grid until it changes its
    // count.
    return QSize(fewest * cell_width_() + (fewest - 1) * grid_->horizontalSpacing(), QWidget::minimumSizeHint().height());
}

void FlowGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    int columns = choices_.last();
    // For counts 4 and 2, cells of 100 and spacing 6, four need 418 and two need 206, so a width
    // of 300 gets two.
    for (int c : choices_)
        if (c * cell_width_() + (c - 1) * grid_->horizontalSpacing() <= width()) {
            columns = c;
            break;
        }
    arrange_(columns);
}

int FlowGrid::cell_width_() const {
    if (cell_ > 0) return cell_;
    int w = 0;
    for (QWidget* p : pieces_)
        w = std::max(w, p->minimumSizeHint().width());
    return w;
}

void FlowGrid::arrange_(int columns) {
    if (columns == columns_) return;
    for (QWidget* p : pieces_)
        grid_->removeWidget(p);
    // Columns no longer used lose their stretch, or they would still take a share of the width.
    for (int c = 0; c < std::max(columns, columns_); ++c)
        grid_->setColumnStretch(c, c < columns ? 1 : 0);
    columns_ = columns;
    for (int i = 0; i < pieces_.size(); ++i)
        grid_->addWidget(pieces_[i], i / columns, i % columns);
}

} // namespace gt::ui
