#pragma once

#include <QColor>
#include <QWidget>

// A thin, fully rounded progress bar on a track of 50 % black: the turn bar and the vote bar.
// It repaints only when the filled length moves by a pixel.
class ProgressTrack : public QWidget {
    Q_OBJECT
public:
    ProgressTrack(const QColor& color, int height, QWidget* parent = nullptr);
    // Clamped to 0..1.
    void set_share(double share);
    double share() const { return share_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int filled_px_(double share) const;

    QColor color_;
    double share_ = 0;
};
