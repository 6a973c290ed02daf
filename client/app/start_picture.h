#pragma once

#include <QPixmap>
#include <QWidget>

// The packaged start picture covering its widget, proportions kept and centred, with a black layer
// of the given opacity over it. Without the picture, the backdrop's default sky stands in.
class StartPicture : public QWidget {
    Q_OBJECT
public:
    explicit StartPicture(double shade, QWidget* parent = nullptr);

    bool has_picture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QPixmap scaled_;
    double shade_;
};
