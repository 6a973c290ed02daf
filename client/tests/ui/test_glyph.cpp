// Glyphs: stroke rule, square fitting, every name drawable, unknown names empty, fixed colours.
#include <QApplication>
#include <QtTest>

#include "catalogue/packaged_pictures.h"
#include "test_support.h"
#include "ui/glyph.h"
#include "ui/ui.h"

using namespace gt::ui;

// Builds glyphs in several kinds, sizes and colours, renders them into images and judges them by
// counting opaque pixels, sampling single pixels or comparing pictures. Sizing and lookup rules
// are checked directly through static functions. Each slot makes its own glyphs and shares no
// state, so the slots can run in any order.
class TestGlyph : public QObject {
    Q_OBJECT
private slots:
    void stroke_width_has_a_floor() {
        // At 40 the width is 3.0, or 0.075 of the side; the same share of 16 would be 1.2, so the
        // floor of 1.3 applies.
        QCOMPARE(Glyph::stroke_width(16), 1.3);
        QCOMPARE(Glyph::stroke_width(40), 3.0);
    }

    void non_square_draws_in_centred_square() {
        QCOMPARE(Glyph::square_in(QRectF(0, 0, 60, 20)), QRectF(20, 0, 20, 20));
        Glyph g("cross", 20);
        const QImage img = gt::test::render(&g, QSize(60, 20));
        QVERIFY(gt::test::opaque_pixels(img, QRect(20, 0, 20, 20)) > 40);
        // The square covers columns 20 to 39. The empty strips end at 18 and begin at 41, leaving
        // one column on each side for soft edges.
        QCOMPARE(gt::test::opaque_pixels(img, QRect(0, 0, 19, 20)), 0);
        QCOMPARE(gt::test::opaque_pixels(img, QRect(41, 0, 19, 20)), 0);
    }

    void every_name_draws_inside_its_box() {
        QVERIFY(Glyph::names().size() >= 60);
        for (const QString& name : Glyph::names()) {
            if (name == "private") continue; // a packaged picture, drawn only when packaged
            QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels, so without this the count of opaque ones would
            // mean nothing.
            img.fill(Qt::transparent);
            QPainter p(&img);
            Glyph::paint(p, QRectF(0, 0, 40, 40), name, UI::ACCENT);
            p.end();
            QVERIFY2(gt::test::opaque_pixels(img, img.rect()) > 20, qPrintable(name));
        }
    }

    void unknown_names_draw_nothing() {
        // "HAT" is here because lookup is case-sensitive: "hat" is a real glyph.
        for (const QString name : {"", "no_such_glyph", "HAT"}) {
            Glyph g(name, 40);
            QCOMPARE(gt::test::opaque_pixels(gt::test::render(&g, QSize(40, 40)), QRect(0, 0, 40, 40)), 0);
        }
        QCOMPARE(Glyph::for_role("host"), QString());
        QCOMPARE(Glyph::for_phase("lobby"), QString());
        QCOMPARE(Glyph::for_role("mafia"), QString("hat"));
        QCOMPARE(Glyph::for_phase("ended"), QString("crown"));
    }

    void fixed_colours_whatever_the_glyph_colour() {
        // "mic_off" always carries a crimson slash: its top-left end lies outside the microphone.
        Glyph mic("mic_off", 60);
        mic.set_color(QColor(0, 0, 255));
        const QImage img = gt::test::render(&mic, QSize(60, 60));
        // This samples pixel (12, 9): 30 - 18 = 12, and 30 - 20.4 = 9.6, cut to 9. The glyph
        // colour is pure blue, so low blue shows the slash ignored it.
        const QColor corner = img.pixelColor(int(30 - 0.30 * 60), int(30 - 0.34 * 60));
        QVERIFY(corner.red() > 120 && corner.blue() < 60);
        // "lock" always has a paper keyhole.
        Glyph lock("lock", 60);
        lock.set_color(Qt::black);
        // Pixel (30, 39), from 30 + 9.6 cut down. With a black glyph, light here can only come
        // from the keyhole.
        const QColor hole = gt::test::render(&lock, QSize(60, 60)).pixelColor(30, int(30 + 0.16 * 60));
        QVERIFY(hole.red() > 200 && hole.green() > 200);
    }

    void padlock_overhangs_its_box() {
        if (gt::Pictures::named("padlock").isNull()) QSKIP("no packaged padlock in this build");
        QWidget parent;
        parent.resize(100, 100);
        auto* g = new Glyph("private", 40, &parent);
        g->setGeometry(30, 30, 40, 40);
        // Rendering the parent, not the glyph, makes the overhang around the 40 by 40 box visible.
        const QImage img = gt::test::render(&parent, QSize(100, 100));
        QVERIFY(gt::test::opaque_pixels(img, QRect(30, 30, 40, 40)) > 200);
        // 1.3 times the side: the picture reaches 6 beyond the box on every side.
        QVERIFY(gt::test::opaque_pixels(img, QRect(24, 30, 6, 40)) +
                    gt::test::opaque_pixels(img, QRect(30, 24, 40, 6)) +
                    gt::test::opaque_pixels(img, QRect(30, 70, 40, 6)) >
                0);
        QCOMPARE(gt::test::opaque_pixels(img, QRect(0, 0, 22, 100)), 0);
    }

    void changes_redraw_at_once() {
        Glyph g("sun", 40);
        const QImage before = gt::test::render(&g, QSize(40, 40));
        g.set_color(QColor(0, 128, 0));
        const QImage recoloured = gt::test::render(&g, QSize(40, 40));
        QVERIFY(gt::test::difference(before, recoloured) > 1);
        g.set_kind("moon");
        QVERIFY(gt::test::difference(recoloured, gt::test::render(&g, QSize(40, 40))) > 1);
    }

    void golden_glyphs() {
        for (const QString name : {"hat", "lens", "ballot", "gear"}) {
            Glyph g(name, 48);
            QVERIFY2(gt::test::against_golden(gt::test::render(&g, QSize(48, 48)), "glyph_" + name) < 2.0,
                     qPrintable(name));
        }
    }
};

QTEST_MAIN(TestGlyph)
#include "test_glyph.moc"
