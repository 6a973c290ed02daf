// Draws every packaged picture of the client and its frame data files.
//
//   paint_assets --fonts DIR --out DIR [--sheet FILE] [--check]
//
// --out is the assets root (client/assets): files land at their resource paths below it.
// --check writes nothing: it compares what it would write with the files there (bytes for
// PNG and JSON, pixels for WebP, whose encoder need not repeat itself) and fails on any
// difference. --sheet also writes one overview picture of everything (for review only).
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QMap>

#include <cstdio>

#include "brand.h"
#include "canvas.h"
#include "cards.h"
#include "frames.h"
#include "medals.h"
#include "portraits.h"
#include "ranks.h"
#include "scene.h"

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "paint_assets: %s\n", qPrintable(message));
    return 1;
}

QByteArray encode(const paint::Asset& asset) {
    if (asset.image.isNull()) return asset.bytes;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    const bool webp = asset.path.endsWith(".webp");
    // PNG at the strongest compression; WebP lossy at a quality that keeps the grain.
    asset.image.convertToFormat(QImage::Format_ARGB32).save(&buffer, webp ? "WEBP" : "PNG", webp ? 88 : 0);
    return data;
}

bool same_pixels(const QByteArray& a, const QByteArray& b) {
    const QImage x = QImage::fromData(a).convertToFormat(QImage::Format_ARGB32);
    const QImage y = QImage::fromData(b).convertToFormat(QImage::Format_ARGB32);
    return !x.isNull() && x == y;
}

// Frames worn over portraits the way the avatar draws them: the portrait 2.08 r across, a
// frame picture 0.82 r / hole across, layered frames with all their layers at rest.
QImage frame_previews(const QList<paint::Asset>& assets, int width) {
    constexpr double R = 44;
    constexpr int CELL = 200;
    QList<const QImage*> faces;
    QList<QList<const QImage*>> worn; // each: the layers of one frame, bottom first
    QMap<QString, int> layered;
    for (const auto& a : assets) {
        if (a.image.isNull()) continue;
        if (a.path.contains("/avatars/")) faces.append(&a.image);
        if (a.path.contains("/frames/")) worn.append(QList<const QImage*>{&a.image});
        if (a.path.contains("/frames2/")) {
            const QString frame = QFileInfo(a.path).baseName().section('_', 0, -2);
            if (!layered.contains(frame)) {
                layered.insert(frame, static_cast<int>(worn.size()));
                worn.append(QList<const QImage*>());
            }
            worn[layered.value(frame)].append(&a.image);
        }
    }
    QImage row(width, CELL, QImage::Format_ARGB32_Premultiplied);
    row.fill(QColor(0x1c, 0x13, 0x0c));
    QPainter p(&row);
    paint::prepare(p);
    for (int i = 0; i < worn.size() && !faces.isEmpty(); ++i) {
        const QPointF c(CELL / 2.0 + i * (CELL - 30), CELL / 2.0);
        const double hole = worn[i].size() > 1 ? 0.22 : 0.30;
        const double face = 2.08 * R, side = 0.82 * R / hole;
        p.drawImage(QRectF(c.x() - face / 2, c.y() - face / 2, face, face), *faces[i % faces.size()]);
        for (const QImage* layer : worn[i])
            p.drawImage(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), *layer);
    }
    return row;
}

// All pictures on a dark desk, each scaled into a cell of its own, in order.
QImage contact_sheet(const QList<paint::Asset>& assets) {
    constexpr int CELL = 220, COLS = 8, PAD = 10;
    QList<const paint::Asset*> pictures;
    for (const auto& a : assets)
        if (!a.image.isNull()) pictures.append(&a);
    const int rows = (static_cast<int>(pictures.size()) + COLS - 1) / COLS;
    constexpr int SMALL = 40; // portraits at their seat size, to judge readability
    const int width = COLS * (CELL + PAD) + PAD;
    const QImage previews = frame_previews(assets, width);
    QImage sheet(width, rows * (CELL + PAD + 14) + PAD + SMALL + PAD + previews.height(),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x1c, 0x13, 0x0c));
    QPainter p(&sheet);
    paint::prepare(p);
    QFont label("Special Elite");
    label.setPixelSize(11);
    p.setFont(label);
    for (int i = 0; i < pictures.size(); ++i) {
        const QRect cell(PAD + (i % COLS) * (CELL + PAD), PAD + (i / COLS) * (CELL + PAD + 14), CELL, CELL);
        p.fillRect(cell, QColor(0x2a, 0x1e, 0x14));
        const QImage& img = pictures[i]->image;
        const QSize fit = img.size().scaled(cell.size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(cell.center() - QPoint(fit.width() / 2, fit.height() / 2), fit), img);
        p.setPen(QColor(0xf1, 0xe4, 0xc4));
        p.drawText(QRect(cell.left(), cell.bottom() + 1, CELL, 14), Qt::AlignCenter,
                   QFileInfo(pictures[i]->path).fileName());
    }
    int x = PAD;
    for (const auto* a : pictures) {
        if (!a->path.contains("/avatars/")) continue;
        p.drawImage(QRect(x, sheet.height() - previews.height() - SMALL - PAD, SMALL, SMALL),
                    a->image.scaled(SMALL, SMALL, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        x += SMALL + PAD;
    }
    p.drawImage(0, sheet.height() - previews.height(), previews);
    return sheet;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString fonts, out, sheet;
    bool check = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--check")
            check = true;
        else if (i + 1 < args.size() && args[i] == "--fonts")
            fonts = args[++i];
        else if (i + 1 < args.size() && args[i] == "--out")
            out = args[++i];
        else if (i + 1 < args.size() && args[i] == "--sheet")
            sheet = args[++i];
        else
            return fail("usage: paint_assets --fonts DIR --out DIR [--sheet FILE] [--check]");
    }
    if (fonts.isEmpty() || out.isEmpty()) return fail("--fonts and --out are needed");
    // The pictures' lettering uses the packaged faces, never a system font, so the output
    // does not depend on the machine.
    for (const char* face :
         {"Cinzel-Black.ttf", "Cinzel-Medium.ttf", "SpecialElite-Regular.ttf", "Rakkas-Regular.ttf"})
        if (QFontDatabase::addApplicationFont(QDir(fonts).filePath(face)) < 0)
            return fail(QString("cannot load font ") + face);

    QList<paint::Asset> assets;
    for (auto&& part : {paint::portraits(), paint::cards(), paint::brand(), paint::scene(), paint::frames(),
                        paint::medals(), paint::ranks()})
        assets.append(part);

    const QDir root(out);
    int differences = 0;
    for (const auto& asset : assets) {
        const QByteArray data = encode(asset);
        const QString path = root.filePath(asset.path);
        if (check) {
            QFile file(path);
            const QByteArray old = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            const bool same = old == data || (asset.path.endsWith(".webp") && same_pixels(old, data));
            if (!same) {
                std::fprintf(stderr, "differs: %s\n", qPrintable(asset.path));
                ++differences;
            }
            continue;
        }
        if (!root.mkpath(QFileInfo(asset.path).path())) return fail("cannot create the folder of " + path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
            return fail("cannot write " + path);
    }
    if (!sheet.isEmpty() && !contact_sheet(assets).save(sheet)) return fail("cannot write " + sheet);
    std::printf("paint_assets: %d files %s\n", static_cast<int>(assets.size()),
                check ? (differences ? "checked, some differ" : "checked, all the same") : "written");
    return differences ? 1 : 0;
}
