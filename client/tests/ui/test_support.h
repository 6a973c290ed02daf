#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <cmath>
#include <cstdlib>

namespace gt::test {

// Renders a control at a size onto a transparent picture.
inline QImage render(QWidget* w, QSize size) {
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->resize(size);
    w->show();
    QCoreApplication::sendPostedEvents(); // lay it out before drawing
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    w->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

inline int opaque_pixels(const QImage& img, const QRect& inside) {
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) ++n;
    return n;
}

// Mean absolute difference per channel, 0..255; a size mismatch gives 255.
inline double difference(const QImage& a0, const QImage& b0) {
    if (a0.size() != b0.size()) return 255;
    const QImage a = a0.convertToFormat(QImage::Format_ARGB32);
    const QImage b = b0.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * a.width() * a.height());
}

// Compares with the stored golden picture. With GLOAMTIDE_UPDATE_GOLDEN=1 in the environment the
// golden picture is written instead (after a deliberate change of the drawing).
inline double against_golden(const QImage& img, const QString& name) {
    const QString path = QStringLiteral(GOLDEN_DIR) + "/" + name + ".png";
    if (qEnvironmentVariableIntValue("GLOAMTIDE_UPDATE_GOLDEN") == 1) {
        QDir().mkpath(QStringLiteral(GOLDEN_DIR));
        img.save(path);
        return 0;
    }
    const QImage golden(path);
    if (golden.isNull()) return 255;
    return difference(img, golden);
}

} // namespace gt::test
