/*
 * Drives DragScroll with synthetic mouse input on real windows and checks what the list does: how
 * far it scrolls, whether a row is clicked, whether a release turns into a fling and when the
 * indicator shows. Two clocks are run by hand. Pointer moves are timed by now_ms, while flings and
 * the indicator advance with the ticks of the shared FrameTicker, so a gesture followed by
 * frames() plays out the same on a slow machine. initTestCase sets both up before the tests run.
 */
#include "ui/drag_scroll.h"
#include "ui/frame_ticker.h"
#include "ui/overlay.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using gt::ui::DragScroll;

namespace {

// Milliseconds that DragScroll reads through set_clock. The test functions share it and it only
// grows, so a new gesture never starts earlier than the one before it.
qint64 now_ms = 0;

// A window with a list of tall buttons in a scroll area.
struct ListWindow {
    // Owns the widget tree; the pointers below refer into it, so they are valid only while the
    // area lives.
    QWidget window;
    QScrollArea* area = nullptr;
    QPushButton* first = nullptr;
    int clicks = 0;
    DragScroll* drag = nullptr;

    // Thirty rows of at least 40 px need 1200 px or more in a window 300 px high, so the default
    // list can scroll.
    explicit ListWindow(int rows = 30, Qt::LayoutDirection direction = Qt::LeftToRight) {
        window.setLayoutDirection(direction);
        window.resize(400, 300);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        area = new QScrollArea;
        area->setWidget(list(rows));
        area->setWidgetResizable(true);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        outer->addWidget(area);
        drag = DragScroll::attach(area);
        window.show();
        QVERIFY_EXPOSED();
        QCoreApplication::processEvents();
    }
    void QVERIFY_EXPOSED() { (void)QTest::qWaitForWindowExposed(&window); }
    QWidget* list(int rows) {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        for (int i = 0; i < rows; ++i) {
            auto* b = new QPushButton(QStringLiteral("row %1").arg(i));
            b->setMinimumHeight(40);
            col->addWidget(b);
            // Only the first row counts its clicks. The lambda keeps this, so the struct must stay
            // where it was built.
            if (!first) {
                first = b;
                QObject::connect(b, &QPushButton::clicked, [this] { ++clicks; });
            }
        }
        return content;
    }
    // The native window exists once the constructor has shown the widget. Input sent to it is
    // routed by Qt to whatever lies under the point, so covers and nested lists are hit as a real
    // pointer would hit them.
    QWindow* handle() { return window.windowHandle(); }
    int offset() const { return area->verticalScrollBar()->value(); }
    // Worked out afresh on every call, so it follows the row when the list scrolls. drag_by gets
    // the point by value, and its path stays fixed in the window while the row moves.
    QPoint on_first() const { return first->mapTo(&window, first->rect().center()); }
    // Press, move in steps of `step` pixels every `ms` milliseconds, release.
    void drag_by(QPoint from, int dy, int steps, int ms, int hold_ms = 0) {
        QTest::mousePress(handle(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= steps; ++i) {
            now_ms += ms;
            // Counted from the start point and not from the last step, so rounding cannot add up:
            // -30 in 3 steps gives -10, -20 and -30.
            QTest::mouseMove(handle(), from + QPoint(0, dy * i / steps));
        }
        // Time passes here without a move, which is what a pointer held still before the release
        // looks like.
        now_ms += hold_ms;
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, from + QPoint(0, dy));
    }
    // Ticks in steps of 1/60 s until the time is covered. Neither real time nor now_ms moves.
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0)
            gt::ui::FrameTicker::shared().tick(1.0 / 60.0);
    }
};

} // namespace

class DragScrollTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        gt::ui::FrameTicker::shared().follow_external_clock();
        DragScroll::set_clock([] { return now_ms; });
    }

    void a_tap_presses_the_button_and_a_drag_scrolls_without_firing_it() {
        ListWindow w;
        QTest::mousePress(w.handle(), Qt::LeftButton, {}, w.on_first());
        now_ms += 20;
        // Eight pixels stay inside the dead zone, so the gesture still counts as a tap and the
        // list must not move.
        QTest::mouseMove(w.handle(), w.on_first() + QPoint(0, -8));
        QTest::mouseRelease(w.handle(), Qt::LeftButton, {}, w.on_first() + QPoint(0, -8));
        QCOMPARE(w.clicks, 1);
        QCOMPARE(w.offset(), 0);
        // Up by 30 from the press: the content follows by 30, the dead zone not subtracted.
        QTest::qWait(300);
        // 10 px every 200 ms is 50 px/s, too slow to fling, so the offset is the drag alone.
        w.drag_by(w.on_first(), -30, 3, 200);
        QCOMPARE(w.offset(), 30);
        QCOMPARE(w.clicks, 1);
        // The row was pressed before the drag took over, and it must not be left looking held
        // down.
        QVERIFY(!w.first->isDown());
    }

    void a_flick_flings_and_slows_to_a_stop_and_a_touch_stops_it() {
        ListWindow w;
        // About 1000 px/s: 16 px every 16 ms.
        w.drag_by(w.on_first(), -160, 10, 16);
        QVERIFY(w.drag->flinging());
        const int released_at = w.offset();
        w.frames(0.2);
        QVERIFY(w.offset() > released_at);
        // Below the speed of about 1000 px/s at the release, so the fling is losing speed while it
        // still moves.
        QVERIFY(std::abs(w.drag->velocity()) < 1000);
        w.frames(3.0);
        QVERIFY(!w.drag->flinging());
        // Again, and a touch ends the fling at once.
        w.area->verticalScrollBar()->setValue(0);
        // The list was set back to the top first, so it has room to run and the first row is
        // inside the window to be pressed.
        w.drag_by(w.on_first(), -160, 10, 16);
        QVERIFY(w.drag->flinging());
        QTest::mousePress(w.handle(), Qt::LeftButton, {}, QPoint(200, 150));
        w.frames(0.05);
        // Read after the touch, so that movement in the next 0.3 s would show as a difference.
        const int held = w.offset();
        w.frames(0.3);
        QCOMPARE(w.offset(), held);
        QTest::mouseRelease(w.handle(), Qt::LeftButton, {}, QPoint(200, 150));
    }

    void slow_or_held_releases_do_not_fling() {
        {
            ListWindow w; // 50 px/s
            w.drag_by(w.on_first(), -40, 8, 100);
            QCOMPARE(w.offset(), 40);
            QVERIFY(!w.drag->flinging());
        }
        {
            ListWindow w; // fast, then held still for 100 ms before letting go
            // The moves run at the same 1000 px/s as the flick above; the pause before the release
            // alone must prevent the fling.
            w.drag_by(w.on_first(), -160, 10, 16, 100);
            QCOMPARE(w.offset(), 160);
            QVERIFY(!w.drag->flinging());
        }
    }

    void a_list_that_fits_neither_drags_nor_shows_the_bar() {
        // Two rows of 40 px fit in the 300 px window, so there is nothing to scroll.
        ListWindow w(2);
        QVERIFY(!w.drag->can_scroll());
        w.drag_by(QPoint(200, 150), -60, 6, 16);
        QCOMPARE(w.offset(), 0);
        QCOMPARE(w.drag->bar_time(), 0.0);
    }

    void an_overlay_over_the_list_keeps_it_still() {
        ListWindow w;
        auto* cover = new gt::ui::Overlay(&w.window);
        cover->show();
        cover->raise();
        QCoreApplication::processEvents();
        // The list itself could scroll here, so an offset of 0 shows that the cover kept the
        // gesture from it.
        w.drag_by(QPoint(200, 150), -60, 6, 16);
        QCOMPARE(w.offset(), 0);
    }

    void an_inner_list_moves_alone_and_the_page_outside_it() {
        QWidget window;
        window.resize(400, 300);
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* page_content = new QWidget;
        auto* page_col = new QVBoxLayout(page_content);
        auto* inner = new QScrollArea;
        auto* inner_content = new QWidget;
        auto* inner_col = new QVBoxLayout(inner_content);
        for (int i = 0; i < 20; ++i) inner_col->addWidget(new QPushButton(QStringLiteral("inner %1").arg(i)));
        inner->setWidget(inner_content);
        inner->setWidgetResizable(true);
        inner->setFixedHeight(150);
        page_col->addWidget(inner);
        for (int i = 0; i < 20; ++i) page_col->addWidget(new QPushButton(QStringLiteral("page %1").arg(i)));
        auto* page = new QScrollArea;
        page->setWidget(page_content);
        page->setWidgetResizable(true);
        outer->addWidget(page);
        DragScroll::attach(page);
        DragScroll::attach(inner);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        QWindow* handle = window.windowHandle();
        // A point in the inner list lies in the page as well, so both scrollers could claim the
        // press; the inner one must take it alone.
        const QPoint in_inner = inner->mapTo(&window, inner->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, in_inner);
        for (int i = 1; i <= 5; ++i) {
            now_ms += 30;
            QTest::mouseMove(handle, in_inner + QPoint(0, -8 * i));
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, in_inner + QPoint(0, -40));
        QCOMPARE(inner->verticalScrollBar()->value(), 40);
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        // 40 px below the inner list, among the page's own buttons. It is worked out while the
        // page still stands at 0.
        const QPoint below = inner->mapTo(&window, QPoint(inner->width() / 2, inner->height() + 40));
        QTest::qWait(300);
        QTest::mousePress(handle, Qt::LeftButton, {}, below);
        for (int i = 1; i <= 5; ++i) {
            now_ms += 30;
            QTest::mouseMove(handle, below + QPoint(0, -8 * i));
        }
        QTest::mouseRelease(handle, Qt::LeftButton, {}, below + QPoint(0, -40));
        QCOMPARE(page->verticalScrollBar()->value(), 40);
        // Still 40 from the first drag: moving the page must not move the list inside it.
        QCOMPARE(inner->verticalScrollBar()->value(), 40);
    }

    void the_indicator_stands_at_the_reading_end_and_is_never_shorter_than_24() {
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            // 400 rows are at least 16000 px high. A bar in true proportion to a 300 px view would
            // be under 6 px, so the minimum of 24 has to take effect.
            ListWindow w(400, direction);
            QCoreApplication::processEvents();
            // Setting the value, with no drag at all, must be enough to show the indicator.
            w.area->verticalScrollBar()->setValue(100);
            QWidget* bar = w.drag->indicator();
            QVERIFY(bar);
            QVERIFY(w.drag->bar_time() > 0);
            if (direction == Qt::LeftToRight)
                QCOMPARE(bar->x(), w.area->width() - 2 - DragScroll::BAR_W);
            else
                QCOMPARE(bar->x(), 2);
            // The bar is drawn into a clear image and the painted pixels of one column are
            // counted, because the widget may be taller than what it paints.
            QImage picture(bar->size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            bar->render(&picture);
            int painted = 0;
            for (int y = 0; y < picture.height(); ++y)
                painted += qAlpha(picture.pixel(1, y)) > 0 ? 1 : 0;
            QVERIFY2(painted >= 24, qPrintable(QString::number(painted)));
            w.frames(1.0);
            QCOMPARE(w.drag->bar_time(), 0.0);
        }
    }

    void a_list_freed_under_the_pointer_goes_with_its_scroller() {
        // Tapping a row leaves the pointer over it; freeing the list then moves the pointer
        // synthetically over what lies under it, the dying area among them (a sanitized build
        // reports any look at that area as the scroll area it no longer is).
        ListWindow w;
        QTest::mouseClick(w.handle(), Qt::LeftButton, {}, w.on_first());
        QCOMPARE(w.clicks, 1);
        // A QPointer turns null when its object is destroyed. After the delete, w.area and w.drag
        // dangle and must not be used; the window's destructor needs neither.
        QPointer<DragScroll> drag = w.drag;
        delete w.area;
        QVERIFY(!drag);
    }

    void attaching_twice_gives_the_same_scroller() {
        ListWindow w;
        // Compares addresses: the constructor has already attached a scroller, and the second call
        // must hand back that one.
        QCOMPARE(DragScroll::attach(w.area), w.drag);
    }
};

QTEST_MAIN(DragScrollTest)
#include "test_drag_scroll.moc"
