// The game table at 15 seats: one frame painted at the desktop window's 1280 × 720 pixels with
// animated frames on four seats and talking rings on three, and one room record taken in.
#include "table_rig.h"

#include "game/seat_grid.h"
#include "ui/avatar.h"
#include "ui/frame_ticker.h"
#include "ui/ui.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QRegion>

namespace {

QJsonObject fifteen(TableRig& rig, bool muted) {
    QJsonArray seats = TableRig::seats(15, {{"host", true}});
    for (int i : {1, 4, 7, 10}) {
        QJsonObject e = seats[i].toObject();
        e.insert("frame", "eternal_godfather"); // a mythic frame: animated
        seats[i] = e;
    }
    QJsonObject e = seats[2].toObject();
    e.insert("muted", muted);
    seats[2] = e;
    QJsonObject rec = rig.record("day", {{"role", "citizen"}}, seats);
    rec.insert("turn", QJsonObject{{"speaker", "p2"}, {"deadline", rig.wall + 20'000}});
    return rec;
}

// range(0) 1: only what moves is painted (the avatars that animate, with the reach of their rings),
// as the window repaints a frame; 0: the whole table, as after a resize.
void BM_TableFramePaint(benchmark::State& state) {
    TableRig rig;
    rig.room(nullptr, fifteen(rig, false));
    auto screen = rig.screen();
    screen->resize(960, 540);
    for (const QString& id : {QStringLiteral("p3"), QStringLiteral("p6"), QStringLiteral("p9")})
        gt::ui::UI::set_talking(screen->grid()->seat(id)->avatar(), true);
    QImage frame(QSize(1280, 720), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(4.0 / 3.0);
    screen->render(&frame); // the first paint builds the caches
    QRegion moving;
    for (Seat* seat : screen->grid()->seats()) {
        gt::ui::Avatar* avatar = seat->avatar();
        if (!avatar->wants_animation()) continue;
        const int reach = avatar->overhang();
        moving += QRect(avatar->mapTo(screen.get(), QPoint(0, 0)), avatar->size())
                      .adjusted(-reach, -reach, reach, reach);
    }
    const bool only_moving = state.range(0) == 1;
    auto seat_renders = [&screen] {
        int n = 0;
        for (Seat* seat : screen->grid()->seats())
            n += seat->renders();
        return n;
    };
    const int renders_before = seat_renders();
    for (auto _ : state) {
        gt::ui::FrameTicker::shared().tick(1.0 / 60.0);
        if (only_moving)
            screen->render(&frame, QPoint(), moving);
        else
            screen->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["moving_px"] = double(moving.boundingRect().width() * moving.boundingRect().height());
    state.counters["seat_scale"] = screen->grid()->scale();
    // Still seats stay still: their pictures are not rebuilt by a frame.
    state.counters["seat_renders"] = seat_renders() - renders_before;
    state.counters["moving_area"] = [&moving] {
        double area = 0;
        for (const QRect& r : moving)
            area += double(r.width()) * r.height();
        return area;
    }();
}
BENCHMARK(BM_TableFramePaint)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_UpdateRoomFifteenSeats(benchmark::State& state) {
    TableRig rig;
    rig.room(nullptr, fifteen(rig, false));
    auto screen = rig.screen();
    // Records as Net keeps them, alternating a mute mid-turn.
    const QJsonObject a = fifteen(rig, true);
    const QJsonObject b = fifteen(rig, false);
    bool flip = false;
    for (auto _ : state) {
        screen->update_room((flip = !flip) ? a : b);
    }
}
BENCHMARK(BM_UpdateRoomFifteenSeats)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gt::ui::UI::load_fonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
