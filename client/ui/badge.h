#pragma once

#include <QPointer>

#include "ui/box.h"

class QLabel;

namespace gt::ui {

// A crimson counter dot straddling the top-right corner of the control it is placed on (its
// anchor), showing at most 99; hidden at 0. A child cannot paint outside its parent, so once the
// anchor itself sits in a parent the dot moves beside it, follows its place and visibility, and
// goes with it; until then it waits tucked into the anchor's corner.
class Badge : public BoxPanel {
    Q_OBJECT
public:
    static constexpr int CAP = 99;
    static constexpr int SIDE = 20;
    // How far the dot reaches beyond the anchor's right and top edges.
    static constexpr int OUT_RIGHT = 8;
    static constexpr int OUT_TOP = 8;

    explicit Badge(int n, QWidget* parent = nullptr);
    void set_count(int n);
    QString shown_text() const;
    QWidget* anchor() const { return anchor_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind_(QWidget* anchor);
    void follow_();

    QLabel* label_;
    int count_ = 0;
    QPointer<QWidget> anchor_;
    bool moving_ = false;
};

} // namespace gt::ui
