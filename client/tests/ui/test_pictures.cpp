// The sky, the rank emblem, the role card and the emoji: their rules and a few golden pictures.
#include <QApplication>
#include <QLabel>
#include <QtTest>

#include <QTemporaryDir>

#include "catalogue/progression.h"
#include "loc/strings.h"
#include "test_support.h"
#include "ui/emoji.h"
#include "ui/polaroid.h"
#include "ui/rank_emblem.h"
#include "ui/role_card.h"
#include "ui/sky.h"
#include "ui/studio_brand.h"
#include "ui/ui.h"
#include "ui/zembrak_logo.h"

using namespace gt::ui;

// Checks the painted widgets in three ways: rule functions are asked directly, single pixels of a
// rendered widget are read at worked-out places, and whole renders are compared with golden
// pictures. Rendering and comparing go through the helpers in gt::test. The asset root is state
// shared by the whole process and decides whether a rank or the studio brand shows a picture file
// or its drawn form. Tests that depend on that choice point the root at a temporary folder before
// making their widgets and set it back to ":/" as their last step.
class TestPictures : public QObject {
    Q_OBJECT
    Loc* loc_ = nullptr;

private slots:
    // Qt Test runs this once before the other slots. The Loc is a child of the test object, which
    // deletes it.
    void initTestCase() {
        loc_ = new Loc(this);
        loc_->set_lang_silently("en");
    }

    void sky_lights() {
        for (const QString key : {"menu", "home", "lobby", ""}) {
            const auto l = PhaseSky::light_for(key);
            QCOMPARE(l.base, UI::BG);
            QCOMPARE(l.strength, 0.26);
        }
        PhaseSky night("night");
        night.set_phase("day");
        QCOMPARE(night.light().lamp, QColor("#9fb7ff")); // the light is chosen once
        // Part tiles count as whole ones, or the right and bottom edges would stay bare. With
        // tiles of 256 pixels, 600 / 256 = 2.3 needs 3 and 300 / 256 = 1.2 needs 2.
        QCOMPARE(PhaseSky::grain_tiles(QSize(600, 300)), QSize(3, 2));
    }

    void sky_textures() {
        const QImage& glow = PhaseSky::glow();
        QCOMPARE(glow.size(), QSize(256, 256));
        // A picture of even size has no middle pixel, so (128, 128) lies just off the centre and
        // gets a tolerance of 2. The corner must be fully clear, or the square outline of the glow
        // would show.
        QVERIFY(std::abs(qAlpha(glow.pixel(128, 128)) - 128) <= 2);
        QCOMPARE(qAlpha(glow.pixel(0, 0)), 0);
        const QImage& grain = PhaseSky::grain();
        // It tiles: the left and right columns (and top and bottom rows) are neighbours.
        double edge = 0, inner = 0;
        for (int y = 0; y < 256; ++y) {
            edge += std::abs(qGray(grain.pixel(0, y)) - qGray(grain.pixel(255, y)));
            inner += std::abs(qGray(grain.pixel(100, y)) - qGray(grain.pixel(101, y)));
        }
        // The seam may be 2.5 times as rough as two neighbouring inner columns, plus 256, which is
        // one grey level for each of the 256 rows. The allowance keeps a very smooth grain from
        // failing over tiny differences.
        QVERIFY(edge < inner * 2.5 + 256);
    }

    void sky_fills_its_parent() {
        QWidget parent;
        parent.resize(300, 200);
        auto* sky = new PhaseSky("vote", &parent);
        parent.show();
        QCOMPARE(sky->geometry(), parent.rect());
        // No layout is involved: the sky itself has to follow a later resize of its parent.
        parent.resize(500, 400);
        QCOMPARE(sky->size(), QSize(500, 400));
    }

    void rank_clamps_and_counts_marks() {
        RankEmblem e(15);
        // Ranks run from 0 to 11, and both the constructor and set_rank clamp to that range.
        QCOMPARE(e.rank(), 11);
        e.set_rank(-2);
        QCOMPARE(e.rank(), 0);
        // The checked values fit rank + 1 chevrons up to rank 5, then rank - 4 stars for 6 and 7.
        // Rank 8 has neither mark.
        QCOMPARE(RankEmblem::chevrons_of(0), 1);
        QCOMPARE(RankEmblem::chevrons_of(5), 6);
        QCOMPARE(RankEmblem::stars_of(6), 2);
        QCOMPARE(RankEmblem::stars_of(7), 3);
        QCOMPARE(RankEmblem::chevrons_of(8) + RankEmblem::stars_of(8), 0);
        RankEmblem sized(0, 48);
        QCOMPARE(sized.minimumHeight(), 56); // 55.2, rounded up to whole pixels
    }

    void dim_legendary_stands_still() {
        RankEmblem e(9);
        QVERIFY(e.wants_animation());
        e.set_dim(true);
        QVERIFY(!e.wants_animation());
        // Not being dimmed is not enough: rank 3 stands still even after the dimming is taken
        // away, so both the rank and the dim flag decide.
        e.set_rank(3);
        e.set_dim(false);
        QVERIFY(!e.wants_animation());
        // The sweep moves a legendary shield between two clock values.
        RankEmblem live(10, 70);
        // Setting the clock by hand makes the two renders differ by a known time. The threshold is
        // small because the difference is averaged over the whole picture, most of which may stay
        // the same.
        live.set_clock(0.9);
        const QImage a = gt::test::render(&live, QSize(70, 81));
        live.set_clock(1.9);
        QVERIFY(gt::test::difference(a, gt::test::render(&live, QSize(70, 81))) > 0.05);
    }

    void legendary_halo_reaches_beyond_the_emblem() {
        QTemporaryDir art;
        QDir().mkpath(art.path() + "/assets/sets/ranks2");
        QImage pic(64, 64, QImage::Format_ARGB32);
        pic.fill(Qt::red);
        // Picture files count from 1 and ranks from 0, so rank_10.png belongs to rank 9.
        QVERIFY(pic.save(art.path() + "/assets/sets/ranks2/rank_10.png"));
        gt::Progression::set_asset_root(art.path());
        QWidget desk;
        desk.resize(200, 200);
        auto* emblem = new RankEmblem(9, 70, &desk);
        emblem->setGeometry(60, 50, 70, 81);
        // The halo is the box (70 square, 5.5 down) grown by 0.25 of its side: 17.5 beyond at the sides.
        QCOMPARE(emblem->reach(), 18);
        const QImage img = gt::test::render(&desk, desk.size());
        // The emblem starts at x = 60, so its halo starts at 60 - 17.5 = 42.5: 55 lies inside it
        // and 30 outside. Row 90 is about the middle of the emblem, 50 + 81 / 2.
        QVERIFY(qAlpha(img.pixel(55, 90)) > 0); // left of the emblem, inside the halo
        QCOMPARE(qAlpha(img.pixel(30, 90)), 0); // beyond the halo
        // Dimming takes the halo away, from the reported reach as well as from the pixels.
        emblem->set_dim(true);
        QCOMPARE(emblem->reach(), 0);
        QCOMPARE(qAlpha(gt::test::render(&desk, desk.size()).pixel(55, 90)), 0);
        gt::Progression::set_asset_root(":/");
    }

    void drawn_crown_rises_above_the_emblem() {
        QTemporaryDir empty; // no rank pictures: every rank is drawn
        gt::Progression::set_asset_root(empty.path());
        QWidget desk;
        desk.resize(200, 200);
        auto* crowned = new RankEmblem(8, 70, &desk);
        crowned->setGeometry(20, 60, 70, 81);
        auto* chevrons = new RankEmblem(3, 70, &desk);
        chevrons->setGeometry(110, 60, 70, 81);
        // s = 35, centre 37.3 down: the crown's tip at 1.4 s stands 11.7 above the top edge.
        QCOMPARE(crowned->reach(), 13);
        QCOMPARE(chevrons->reach(), 0);
        const QImage img = gt::test::render(&desk, desk.size());
        // Each column is the middle of its emblem, 20 + 35 and 110 + 35. Six pixels above the top
        // edge is well within the crown's 11.7.
        QVERIFY(qAlpha(img.pixel(55, 60 - 6)) > 0); // the crown above the emblem
        QCOMPARE(qAlpha(img.pixel(145, 60 - 6)), 0);
        gt::Progression::set_asset_root(":/");
    }

    void role_card_roles() {
        RoleCard host("host");
        // A name that is no role falls back to the citizen, colour included.
        QCOMPARE(host.role(), QString("citizen"));
        QCOMPARE(host.color(), QColor("#7FB89A"));
        RoleCard small("mafia", true);
        QCOMPARE(small.minimumSize(), QSize(64, 86));
        small.resize(64, 86);
        // The portrait keeps 6 pixels free at the left, right and top, so it is 64 - 12 = 52 wide.
        // It ends at 78% of the height: 86 x 0.78 = 67.08, less the 6 above, leaves 61.08.
        QCOMPARE(small.portrait_rect(), QRectF(6, 6, 52, 86 * 0.78 - 6));
        RoleCard large("doctor");
        QCOMPARE(large.minimumSize(), QSize(150, 230));
    }

    void role_card_halo_reaches_beyond() {
        QWidget parent;
        parent.resize(200, 280);
        auto* card = new RoleCard("mafia", false, &parent);
        card->setGeometry(25, 25, 150, 230);
        const QImage img = gt::test::render(&parent, QSize(200, 280));
        QVERIFY(qAlpha(img.pixel(100, 25 - 8)) > 0);  // 8 above the card
        QCOMPARE(qAlpha(img.pixel(100, 25 - 13)), 0); // but not 13
    }

    void emoji_index_is_clamped() {
        // Valid indexes are 0 to 6; one beyond either end gives the nearest emoji.
        QCOMPARE(Emoji::char_at(9), Emoji::char_at(6));
        QCOMPARE(Emoji::char_at(-1), Emoji::char_at(0));
        QCOMPARE(Emoji::CHARS.size(), Emoji::COUNT);
    }

    void polaroid_margins_and_cut() {
        Polaroid plain(QPixmap(), "", 0);
        plain.resize(200, 240);
        // The margin is 5% of the width: 10 for 200 here, 5 for the card of 100 in the next test.
        QCOMPARE(plain.side_margin(), 10.0);
        QCOMPARE(plain.bottom_margin(), 10.0);
        plain.set_caption("Rana");
        // A caption widens only the bottom margin, so the photo area loses height but keeps its
        // width of 200 - 2 x 10 = 180.
        QCOMPARE(plain.bottom_margin(), 32.0);
        QCOMPARE(plain.photo_area(), QRectF(10, 10, 180, 240 - 10 - 32));
        QPixmap wide(400, 100), tall(100, 400);
        plain.set_caption("");
        plain.resize(100, 120); // photo area 90 x 100
        plain.set_texture(wide);
        const QRectF w = plain.source_rect();
        QCOMPARE(w.height(), 100.0);
        QVERIFY(std::abs(w.left() - (400 - w.width()) / 2) < 1e-9); // cut equally at both sides
        plain.set_texture(tall);
        const QRectF t = plain.source_rect();
        QCOMPARE(t.width(), 100.0);
        QVERIFY(std::abs(t.top() - 0.15 * (400 - t.height())) < 1e-9); // 15% of the cut taken from above
    }

    void polaroid_paper_frames_the_photo_on_all_sides() {
        QWidget desk;
        desk.resize(200, 200);
        auto* card = new Polaroid(QPixmap(), "", 0, &desk);
        card->set_pin("none");
        card->setGeometry(40, 40, 100, 120); // margins of 5 about a photo area of 90 x 110
        const QImage img = gt::test::render(&desk, desk.size());
        // The card covers x 40 to 139 and y 40 to 159. Its left margin is 40 to 44 with the middle
        // at 42, its right one 135 to 139 with the middle at 137, and the bottom one 155 to 159
        // with the middle at 157.
        const QColor paper("#fbfaf5");
        // The middle of each margin, left, right, top and bottom, is paper, not photograph or shadow.
        for (const QPoint at : {QPoint(42, 100), QPoint(137, 100), QPoint(90, 42), QPoint(90, 157)})
            QCOMPARE(img.pixelColor(at).rgb(), paper.rgb());
        // The pixmap is null, so the photo area shows its plain filling colour.
        QCOMPARE(img.pixelColor(90, 100).rgb(), QColor("#2a2118").rgb());
    }

    void logo_glint() {
        // The glint is 1 where both arguments meet and fades with their distance: still above 0.4
        // at 0.06, and gone at 0.15. A second argument of -1 lies too far off to light anything.
        QCOMPARE(ZembrakLogo::glint_at(0.5, 0.5), 1.0);
        QCOMPARE(ZembrakLogo::glint_at(0.65, 0.5), 0.0);
        QCOMPARE(ZembrakLogo::glint_at(0.2, -1), 0.0);
        QVERIFY(ZembrakLogo::glint_at(0.56, 0.5) > 0.4);
    }

    void studio_brand_without_logo_picture() {
        QTemporaryDir empty;
        gt::Progression::set_asset_root(empty.path());
        StudioBrand brand;
        QVERIFY(!brand.shows_picture());
        QVERIFY(brand.findChild<ZembrakLogo*>());
        QStringList lines;
        for (auto* l : brand.findChildren<QLabel*>())
            lines << l->text();
        // The list is compared whole, so an extra label or a changed order fails too.
        QCOMPARE(lines, (QStringList{StudioBrand::STUDIO, StudioBrand::site()}));
        gt::Progression::set_asset_root(":/");
    }

    void golden_pictures() {
        // Drawn forms only: packaged rank pictures must not stand in for them here.
        QTemporaryDir empty;
        gt::Progression::set_asset_root(empty.path());
        QImage sky(320, 180, QImage::Format_ARGB32_Premultiplied);
        {
            // The inner block ends the painter before the picture is read.
            QPainter p(&sky);
            PhaseSky::paint_sky(p, sky.size(), PhaseSky::light_for("night"));
        }
        // The limit is a mean difference per channel on a scale of 0 to 255, which lets slight
        // changes in edge smoothing pass. A missing golden picture counts as 255 and fails.
        QVERIFY(gt::test::against_golden(sky, "sky_night") < 2.0);
        RankEmblem chevrons(4, 70), stars(7, 70);
        QVERIFY(gt::test::against_golden(gt::test::render(&chevrons, QSize(70, 81)), "rank_4") < 2.0);
        QVERIFY(gt::test::against_golden(gt::test::render(&stars, QSize(70, 81)), "rank_7") < 2.0);
        gt::Progression::set_asset_root(":/");
    }
};

// The .moc file has to be included here because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
