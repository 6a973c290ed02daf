// The client's start: the whole program to its first painted intro frame, and one intro frame's
// paint at the desktop window's 1280 × 720 pixels.
#include "app/intro_screen.h"
#include "loc/strings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void BM_ColdStartToFirstIntroFrame(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir home;
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        client.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        // Port 9 on loopback: nothing answers, so the start does not wait for a server.
        client.start(QStringLiteral(GLOAMTIDE_CLIENT_PROGRAM),
                     {QStringLiteral("--quit-after-first-frame"), QStringLiteral("--server=ws://127.0.0.1:9/ws")});
        if (!client.waitForFinished(30000) || client.exitCode() != 0) {
            state.SkipWithError("the client did not start and quit");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_ColdStartToFirstIntroFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_IntroFramePaint(benchmark::State& state) {
    const double at = double(state.range(0)) / 10.0;
    IntroScreen intro;
    intro.resize(960, 540);
    intro.advance(at);
    const qreal ratio = intro.devicePixelRatioF();
    QImage frame(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    intro.render(&frame); // the first paint scales the lockup once
    for (auto _ : state) {
        intro.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
// 2.0 s: emblem and lettering lit; 3.0 s: the shimmer crossing them (the dearest moment).
BENCHMARK(BM_IntroFramePaint)->Arg(20)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The desktop scale, so the intro paints 1280 × 720 device pixels for its 960 × 540 units.
    qputenv("QT_SCALE_FACTOR", "1.33333333");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Loc loc;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
