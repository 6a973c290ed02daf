// The screen harness: every screen and overlay of the client in chosen states, rendered offscreen
// from scripted server messages at desktop and phone size, with a contact sheet per screen.
#include "fit_check.h"
#include "screen_rig.h"
#include "ui/animation_clock.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QThreadPool>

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

// Checks that every text of every state fits, at each state's last moment with every animation run
// to its end: no picture is written. Each fault is printed once per language, with the
// first state that shows it and how many more do. Returns the number of faults.
int check_fit(const ScreenRig::Size& size, const QStringList& langs, const QString& only) {
    int faults = 0;
    int checked = 0;
    const StateList states = all_states();
    for (const QString& lang : langs) {
        const FitCheck check(lang);
        QMap<QString, QStringList> seen; // report -> the states that show it
        QStringList order;
        for (const ScreenState& state : states) {
            const QString state_name = state.group + QLatin1Char('/') + state.name;
            if (!only.isEmpty() && !state_name.contains(only)) continue;
            ScreenRig rig(lang, size);
            state.setup(rig);
            const double begun = rig.elapsed();
            rig.advance(std::max(0.0, begun + state.moments.last() - rig.elapsed()));
            // What is still moving in (a screen rising into place, a card on its way) is checked where it
            // stops: animations jump to their ends, and waits before them (timers) run out.
            gt::ui::AnimationClock::shared().set_instant(true);
            rig.advance(0.2);
            gt::ui::AnimationClock::shared().set_instant(false);
            QCoreApplication::sendPostedEvents();
            ++checked;
            const QStringList found = check.reports(rig.window());
            for (const QString& r : QSet<QString>(found.begin(), found.end())) {
                if (!seen.contains(r)) order << r;
                seen[r] << state_name;
            }
        }
        for (const QString& r : order) {
            const QStringList& where = seen[r];
            std::printf("FIT %s %s %s: %s%s\n", qPrintable(size.name), qPrintable(lang), qPrintable(where.first()),
                        qPrintable(r),
                        where.size() > 1 ? qPrintable(QStringLiteral(" (and %1 more states)").arg(where.size() - 1)) : "");
        }
        faults += int(order.size());
    }
    std::printf("screens: %d states checked, %d texts that do not fit (%s)\n", checked, faults, qPrintable(size.name));
    return faults;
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
        const bool fit = args.contains(QStringLiteral("--fit"));
        // One process per size: Qt takes the scale once, before the application exists.
        int total = 0;
        for (const ScreenRig::Size& size : SIZES) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QString::fromLocal8Bit(argv[0]), QStringList(args) << QStringLiteral("--size=") + size.name);
            if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                std::fprintf(stderr, "screens: the %s run %s\n", qPrintable(size.name), fit ? "found texts that do not fit" : "failed");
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
    // Qt spreads large image work over a pool of threads; several harness runs side by side on a
    // small machine then spend their time handing work between threads, not doing it.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    const QStringList langs = arg_value(args, QStringLiteral("--lang"), QStringLiteral("ar,en")).split(QLatin1Char(','));
    if (args.contains(QStringLiteral("--fit"))) return check_fit(*size, langs, arg_value(args, QStringLiteral("--only"))) == 0 ? 0 : 1;
    const int written = render(*size, langs, arg_value(args, QStringLiteral("--only")), out);
    std::printf("screens: %d pictures written (%s)\n", written, qPrintable(size->name));
    return written > 0 ? 0 : 1;
}
