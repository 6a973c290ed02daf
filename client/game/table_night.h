#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// The night's light on the board and its seats: a cool, dim wash over the whole table that fades in
// when night falls and out when day breaks, with the sky's cross-fade. It never takes the pointer.
class TableNight : public QWidget {
    Q_OBJECT
public:
    static constexpr int FADE_MS = 900;
    // The wash at full night: a deep blue at this opacity.
    static constexpr double STRENGTH = 0.42;

    explicit TableNight(QWidget* parent);
    void set_night(bool on);
    bool night() const { return night_; }
    // 0 by day, 1 at full night.
    double level() const { return level_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool night_ = false;
    double level_ = 0;
    QPointer<QVariantAnimation> fade_;
};
