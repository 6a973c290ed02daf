#include "app/interface_scale.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace interface_scale {

double for_phone(QSize screen_px, double platform_ratio) {
    const int short_side = std::min(screen_px.width(), screen_px.height());
    if (short_side <= 0) return 1.0;
    const double fits = double(short_side) / MIN_UNITS_H;
    const double ratio = platform_ratio > 0 ? platform_ratio : fits;
    return std::max(0.5, std::min(ratio, fits));
}

double from_args(const QStringList& args) {
    for (const QString& arg : args) {
        if (!arg.startsWith(QLatin1String("--scale="))) continue;
        bool ok = false;
        const double v = arg.mid(8).toDouble(&ok);
        return ok && v > 0 && v <= 8 ? v : 0.0;
    }
    return 0.0;
}

namespace {
QStringList args_of(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

bool is_phone() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}
} // namespace

double apply_before_app(int argc, char** argv) {
    // An operator's own QT_SCALE_FACTOR wins over ours.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) return qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    double scale = from_args(args_of(argc, argv));
    if (scale <= 0 && is_phone()) {
        // The screen's size in device pixels is only known to a running application: ask a short-lived
        // one, then let the real one start with the factor that fits.
        double ratio = 1.0;
        QSize px;
        {
            QGuiApplication probe(argc, argv);
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                ratio = screen->devicePixelRatio();
                px = screen->size() * ratio;
            }
        }
        // Qt multiplies our factor by the platform's ratio.
        scale = for_phone(px, ratio) / ratio;
    } else if (scale <= 0) {
        scale = DESKTOP;
    }
    qputenv("QT_SCALE_FACTOR", QByteArray::number(scale, 'g', 6));
    return scale;
}

} // namespace interface_scale
