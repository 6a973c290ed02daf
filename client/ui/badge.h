#pragma once

#include "ui/box.h"

class QLabel;

namespace gt::ui {

// A crimson counter dot on its parent's top-right corner, showing at most 99; hidden at 0.
class Badge : public BoxPanel {
    Q_OBJECT
public:
    static constexpr int CAP = 99;

    explicit Badge(int n, QWidget* parent = nullptr);
    void set_count(int n);
    QString shown_text() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place_();

    QLabel* label_;
    int count_ = 0;
    QWidget* anchor_ = nullptr;
};

} // namespace gt::ui
