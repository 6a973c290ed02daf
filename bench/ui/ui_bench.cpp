// Per-frame and full-repaint costs of the avatar and the phase sky, drawn offscreen.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "ui/avatar.h"
#include "ui/sky.h"

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60.0;

QImage canvas(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// One seat avatar wearing a layered frame that spins and pulses: advance the clock, draw it again.
void BM_AvatarLayeredFrame(benchmark::State& state) {
    gt::ui::Avatar avatar("Layla", false, "f", "p1");
    avatar.resize(96, 96);
    avatar.set_portrait(4);
    avatar.set_level(12);
    avatar.set_frame_id("eternal_godfather");
    QImage img = canvas(avatar.size());
    avatar.render(&img); // the cached portrait is built once, as on screen
    for (auto _ : state) {
        avatar.set_clock(avatar.clock() + FRAME_SECONDS);
        img.fill(Qt::transparent);
        avatar.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetLabel(avatar.wants_animation() ? "animated" : "still");
}
BENCHMARK(BM_AvatarLayeredFrame)->Unit(benchmark::kMicrosecond);

// Fifteen seat avatars of different looks repainted from scratch, as after a new room record.
void BM_FifteenSeatsFullRepaint(benchmark::State& state) {
    const QStringList frames{
        "", "gold", "noir", "elite", "shadow_king", "season_star", "golden_empire", "bloodline"};
    std::vector<std::unique_ptr<gt::ui::Avatar>> seats;
    for (int i = 0; i < 15; ++i) {
        auto a = std::make_unique<gt::ui::Avatar>(QStringLiteral("Player %1").arg(i), i % 5 == 4,
                                                  i % 3 == 0 ? "" : (i % 2 ? "f" : "m"),
                                                  QStringLiteral("p%1").arg(i));
        a->resize(72, 72);
        if (i % 4 == 1) a->set_portrait(i % 15 + 1);
        a->set_frame_id(frames[i % frames.size()]);
        a->set_ornate(i % 2 == 0);
        a->set_level(i + 1);
        seats.push_back(std::move(a));
    }
    QImage img = canvas(QSize(72, 72));
    for (auto _ : state) {
        for (auto& a : seats) {
            a->refresh(); // drops the cached portrait, so every layer is drawn again
            img.fill(Qt::transparent);
            a->render(&img);
        }
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_FifteenSeatsFullRepaint)->Unit(benchmark::kMicrosecond);

// The whole backdrop painted from nothing, the cost of a resize.
void BM_SkyFullPaint(benchmark::State& state) {
    const QSize size(1080, 1920);
    const gt::ui::PhaseSky::Light light = gt::ui::PhaseSky::light_for("night");
    QImage img = canvas(size);
    gt::ui::PhaseSky::glow(); // shared textures are built once per run, not per paint
    gt::ui::PhaseSky::grain();
    for (auto _ : state) {
        QPainter p(&img);
        gt::ui::PhaseSky::paint_sky(p, size, light);
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_SkyFullPaint)->Unit(benchmark::kMillisecond);

// A repaint of an unchanged sky, which only puts its cached picture back.
void BM_SkyCachedRepaint(benchmark::State& state) {
    gt::ui::PhaseSky sky("night");
    sky.resize(1080, 1920);
    QImage img = canvas(sky.size());
    sky.render(&img); // fills the cache
    for (auto _ : state) {
        sky.render(&img);
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_SkyCachedRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
