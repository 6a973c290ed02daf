// The screen harness: every screen and overlay of the client in chosen states, rendered offscreen
// from scripted server messages at desktop and phone size, with a contact sheet per screen.
#include "screen_rig.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>

#include <cstdio>

namespace {

const QList<ScreenRig::Size> SIZES = {
    {QStringLiteral("desktop"), 1280, 720, 4.0 / 3.0},
    {QStringLiteral("phone"), 2340, 1080, 2.0},
};

QString arg_value(const QStringList& args, const QString& name, const QString& fallback = {}) {
    for (const QString& a : args)
        if (a.startsWith(name + QLatin1Char('='))) return a.mid(name.size() + 1);
    return fallback;
}

StateList all_states() {
    StateList states;
    shell_states(states);
    app_states(states);
    rooms_states(states);
    social_states(states);
    progression_states(states);
    game_states(states);
    return states;
}

QImage contact_sheet(const QList<QPair<QString, QImage>>& pictures) {
    constexpr int TILE_W = 480;
    constexpr int LABEL = 22;
    constexpr int COLS = 3;
    int tile_h = 0;
    for (const auto& [name, img] : pictures)
        tile_h = std::max(tile_h, img.height() * TILE_W / std::max(1, img.width()));
    const int rows = int((pictures.size() + COLS - 1) / COLS);
    QImage sheet(COLS * (TILE_W + 8) + 8, rows * (tile_h + LABEL + 8) + 8, QImage::Format_RGB32);
    sheet.fill(QColor(0x30, 0x30, 0x30));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont f;
    f.setPixelSize(14);
    p.setFont(f);
    for (int i = 0; i < pictures.size(); ++i) {
        const int x = 8 + (i % COLS) * (TILE_W + 8);
        const int y = 8 + (i / COLS) * (tile_h + LABEL + 8);
        const QImage& img = pictures[i].second;
        const int h = img.height() * TILE_W / std::max(1, img.width());
        p.drawImage(QRect(x, y, TILE_W, h), img);
        p.setPen(Qt::white);
        p.drawText(QRect(x, y + tile_h + 2, TILE_W, LABEL), Qt::AlignLeft | Qt::AlignVCenter, pictures[i].first);
    }
    return sheet;
}

int render(const ScreenRig::Size& size, const QStringList& langs, const QString& only, const QString& out) {
    int written = 0;
    const StateList states = all_states();
    QMap<QString, QList<QPair<QString, QImage>>> sheets;
    for (const ScreenState& state : states) {
        if (!only.isEmpty() && !(state.group + QLatin1Char('/') + state.name).contains(only)) continue;
        QStringList state_langs = langs;
        for (const QString& l : state.extra_langs)
            if (!state_langs.contains(l)) state_langs << l;
        for (const QString& lang : state_langs) {
            ScreenRig rig(lang, size);
            state.setup(rig);
            const double begun = rig.elapsed();
            for (double moment : state.moments) {
                rig.advance(std::max(0.0, begun + moment - rig.elapsed()));
                const QImage img = rig.grab();
                const QString dir = QStringLiteral("%1/%2/%3/%4").arg(out, size.name, lang, state.group);
                QDir().mkpath(dir);
                const QString name = QStringLiteral("%1@%2").arg(state.name).arg(moment, 0, 'f', 2);
                img.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
                sheets[dir].append({name, img});
                ++written;
            }
        }
    }
    for (auto it = sheets.cbegin(); it != sheets.cend(); ++it)
        contact_sheet(it.value()).save(it.key() + QStringLiteral("/contact_sheet.png"));
    return written;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString size_name = arg_value(args, QStringLiteral("--size"));
    const QString out = arg_value(args, QStringLiteral("--out"), QStringLiteral("screens_out"));
    if (size_name.isEmpty()) {
        // One process per size: Qt takes the scale once, before the application exists.
        int total = 0;
        for (const ScreenRig::Size& size : SIZES) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QString::fromLocal8Bit(argv[0]), QStringList(args) << QStringLiteral("--size=") + size.name);
            if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                std::fprintf(stderr, "screens: the %s run failed\n", qPrintable(size.name));
                return 1;
            }
            ++total;
        }
        std::printf("screens: %d sizes rendered into %s\n", total, qPrintable(out));
        return 0;
    }
    const auto size = std::find_if(SIZES.begin(), SIZES.end(), [&](const ScreenRig::Size& s) { return s.name == size_name; });
    if (size == SIZES.end()) {
        std::fprintf(stderr, "screens: unknown size %s (desktop, phone)\n", qPrintable(size_name));
        return 2;
    }
    qputenv("QT_SCALE_FACTOR", QByteArray::number(size->scale, 'g', 8));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList langs = arg_value(args, QStringLiteral("--lang"), QStringLiteral("ar,en")).split(QLatin1Char(','));
    const int written = render(*size, langs, arg_value(args, QStringLiteral("--only")), out);
    std::printf("screens: %d pictures written (%s)\n", written, qPrintable(size->name));
    return written > 0 ? 0 : 1;
}
