// Avatars: radius, frame shrink, clip and gray rules, the badge threshold, animation and photos.
#include <QApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "catalogue/progression.h"
#include "loc/strings.h"
#include "media/photo_source.h"
#include "test_support.h"
#include "ui/avatar.h"
#include "ui/frame_ticker.h"
#include "ui/overhang.h"
#include "ui/ui.h"

using namespace gt::ui;

namespace {
// A photo cache double: serves photos it has been given, announces them like the real cache.
class FakePhotos : public gt::PhotoSource {
public:
    QHash<QString, QPixmap> photos;
    // Counts lookups, so a test can prove that an avatar did not ask again.
    int asked = 0;
    // An unknown key gives a null pixmap, which stands for a photo that has not arrived.
    QPixmap photo_texture(const QString& account, const QString& version) override {
        ++asked;
        return photos.value(account + "/" + version);
    }
    // The photo is stored before the signal goes out, because a directly connected receiver looks
    // it up during the emit. The signal names the account but not the version.
    void arrive(const QString& account, const QString& version, const QPixmap& pic) {
        photos.insert(account + "/" + version, pic);
        emit photo_ready(account);
    }
};

// Wider than high, so photos in these tests are not already square.
QPixmap solid(QColor c) {
    QPixmap p(40, 30);
    p.fill(c);
    return p;
}
} // namespace

// QtTest runs the private slots as tests, except cleanup, which it calls after each of them, also
// after a failed one.
class TestAvatar : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // One test points the asset root at a temporary directory; without this reset, later tests
    // would look for their frames there.
    void cleanup() { gt::Progression::set_asset_root(":/"); }

    // The radius is half the side less 3: 42 gives 21 - 3 = 18, and 30 gives 15 - 3 = 12. At level
    // 3 the badge shows at radius 18 but not at 12.
    void radius_and_badge_threshold() {
        Avatar a("Rana", false, "f");
        QCOMPARE(a.minimumSize(), QSize(42, 42));
        a.set_level(3);
        a.resize(42, 42);
        QCOMPARE(a.radius(), 18.0);
        QVERIFY(a.shows_level_badge());
        a.setMinimumSize(0, 0); // a caller may place it smaller than its own minimum
        a.resize(30, 30);
        QCOMPARE(a.radius(), 12.0);
        QVERIFY(!a.shows_level_badge());
        // Level 0 has no badge however large the avatar is.
        a.set_level(0);
        a.resize(80, 80);
        QVERIFY(!a.shows_level_badge());
    }

    // Portraits 1 to 15 are accepted; 16 and -1 fall back to 0, which has no texture.
    void settings_are_sanitised() {
        Avatar a;
        a.set_portrait(16);
        QCOMPARE(a.portrait(), 0);
        a.set_portrait(-1);
        QCOMPARE(a.portrait(), 0);
        a.set_portrait(15);
        QCOMPARE(a.portrait(), 15);
        QCOMPARE(Avatar::avatar_gender(15), QString("m"));
        QCOMPARE(Avatar::avatar_gender(2), QString("f"));
        QVERIFY(Avatar::portrait_texture(0).isNull());
        QVERIFY(Avatar::portrait_texture(16).isNull());
    }

    // The second constructor argument is the dead flag. The checks build on each other: the
    // portrait replaces the silhouette, then the photo covers the portrait, and reviving removes
    // the gray while the photo stays.
    void clip_and_gray_rules() {
        Avatar a("Omar", true, "m");
        QVERIFY(a.clips_figure()); // silhouette: cut to the disc
        QVERIFY(!a.grayed());      // silhouettes get the veil, not the gray
        a.set_portrait(3);
        QVERIFY(!a.clips_figure());
        QVERIFY(a.grayed());
        a.show_texture(solid(Qt::red));
        QVERIFY(a.clips_figure()); // a photo is always cut to the disc, even over a portrait
        QVERIFY(a.grayed());
        a.set_dead(false);
        QVERIFY(!a.grayed());
    }

    void dead_photo_is_gray_with_cross() {
        Avatar a("Omar", true, "m");
        a.show_texture(solid(QColor(0, 0, 255)));
        const QImage img = gt::test::render(&a, QSize(80, 80));
        // The centre is (40, 40), so this samples (25, 45). The photo is pure blue, so equal
        // channels prove that it was turned gray.
        const QColor inside = img.pixelColor(40 - 15, 40 + 5); // inside the disc, off the cross
        QCOMPARE(inside.red(), inside.green());
        QCOMPARE(inside.green(), inside.blue());
        // The point (50, 50) lies on a diagonal through the centre, where an arm of the red cross
        // runs.
        const QColor cross = img.pixelColor(40 + 10, 40 + 10);
        QVERIFY(cross.red() > 150 && cross.green() < 60);
    }

    void initial_fades_when_dead() {
        Avatar alive("zed", false, ""), dead("zed", true, "");
        const int a = gt::test::opaque_pixels(gt::test::render(&alive, QSize(80, 80)), QRect(0, 0, 80, 80));
        // Makes sure something was drawn, so the difference below cannot come from a blank
        // picture.
        QVERIFY(a > 1000);
        QVERIFY(gt::test::difference(gt::test::render(&alive, QSize(80, 80)),
                                     gt::test::render(&dead, QSize(80, 80))) > 1);
    }

    // An ornate frame is limited to 2.5 times the full radius. With a hole of 0.22 the shrink is
    // 2.5 * 0.22 / 0.82 = 0.6707, and the picture then reaches 0.82 * 0.6707 / 0.22 = 2.5 radii.
    void frame_shrink_keeps_pictures_within_bounds() {
        QImage ring(100, 100, QImage::Format_ARGB32);
        ring.fill(Qt::yellow);
        QDir().mkpath(dir_.path() + "/assets/sets/frames2");
        QVERIFY(ring.save(dir_.path() + "/assets/sets/frames2/ring.png"));
        QFile f(dir_.path() + "/assets/sets/frames2/layers.json");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"hole": 0.22, "frames": {"gold": [{"file": "ring.png", "spin": 20}]}})");
        // Closing writes out the buffered text, so the layer file is complete before the asset
        // root points at it.
        f.close();
        gt::Progression::set_asset_root(dir_.path());

        Avatar seat("Ali", false, "m");
        seat.resize(100, 100);
        seat.set_frame_id("gold");
        QCOMPARE(seat.frame_shrink(), 1.0);
        // Taken while the shrink is 1, as the reference for the ratios below.
        const double full = seat.radius();
        // Without ornate or compact the picture is 0.82 r / 0.22, about 3.7 times the radius.
        QVERIFY(std::abs(0.82 / 0.22 - 3.727) < 0.01);
        seat.set_ornate(true);
        QVERIFY(std::abs(seat.frame_shrink() - 2.5 * 0.22 / 0.82) < 1e-9);
        QVERIFY(std::abs(seat.radius() / full - 0.6707) < 0.001);
        // The frame picture then spans 2.5 times the unshrunk radius.
        QVERIFY(std::abs(0.82 * seat.radius() / 0.22 - 2.5 * full) < 1e-6);
        // An unknown frame has no picture to fit, so the radius is not reduced even though ornate
        // is still on.
        seat.set_frame_id("not_a_frame");
        QCOMPARE(seat.frame_shrink(), 1.0);
    }

    // Talking, a mythic frame and the highlight are tried one at a time, each after the one before
    // has been switched off or stilled, so every check has a single cause.
    void animation_runs_only_while_something_moves() {
        Avatar a("Ali", false, "m");
        QVERIFY(!a.wants_animation());
        a.set_talking(true);
        QVERIFY(a.wants_animation());
        a.set_talking(false);
        a.set_frame_id("eternal_godfather"); // mythic
        QVERIFY(a.wants_animation());
        a.set_dead(true);
        QVERIFY(!a.wants_animation()); // a dead player's frame stands still
        a.set_frame_id("gold");
        a.set_dead(false);
        QVERIFY(!a.wants_animation()); // drawn gold ring without layers is still
        a.set_highlight(true);
        a.resize(80, 80);
        // Drawn while the clock is still 0, so the comparison further down shows the effect of the
        // 0.75 seconds added since.
        const QImage t0 = gt::test::render(&a, QSize(80, 80));
        QVERIFY(a.animating());
        a.advance(0.5);
        QCOMPARE(a.clock(), 0.5);
        // The shared frame tick advances every animating picture, and only those.
        Avatar still("Still", false, "m");
        still.resize(60, 60);
        still.show();
        // Adds 0.25 to the 0.5 advanced by hand. The other avatar is visible but has nothing
        // moving, so its clock stays at 0.
        gt::ui::FrameTicker::shared().tick(0.25);
        QCOMPARE(a.clock(), 0.75);
        QCOMPARE(still.clock(), 0.0);
        QVERIFY(gt::test::difference(t0, gt::test::render(&a, QSize(80, 80))) > 0.05);
        // The highlight is still on; being hidden is enough to stop the animation.
        a.hide();
        QVERIFY(!a.animating());
    }

    void photo_arrives_later() {
        // Declared before the window, so the avatar inside the window is destroyed while the cache
        // still exists.
        FakePhotos photos;
        QWidget window;
        auto* a = new Avatar("Rana", false, "f", "", &window);
        window.show();
        a->set_photo("acc1", "v2");
        QVERIFY(!a->has_photo());
        // The same version under another account must not be taken for this player's photo.
        photos.arrive("other", "v2", solid(Qt::green));
        QVERIFY(!a->has_photo());
        photos.arrive("acc1", "v2", solid(Qt::green));
        QVERIFY(a->has_photo());
        // A shown texture forgets the account: later announcements leave it alone.
        a->show_texture(solid(Qt::blue));
        // Read after show_texture, so an unchanged count proves that the announcement caused no
        // lookup.
        const int asked = photos.asked;
        photos.arrive("acc1", "v3", solid(Qt::red));
        QCOMPARE(photos.asked, asked);
        // An empty account also clears a texture that was set directly.
        a->set_photo("", "");
        QVERIFY(!a->has_photo());
    }

    void photo_of_another_player_is_not_kept_while_waiting() {
        FakePhotos photos;
        QWidget window;
        auto* a = new Avatar("Rana", false, "f", "", &window);
        window.show();
        // Already in the cache before set_photo, so the avatar has it at once without an
        // announcement.
        photos.arrive("acc1", "v1", solid(Qt::green));
        a->set_photo("acc1", "v1");
        QVERIFY(a->has_photo());
        a->set_photo("acc1", "v2"); // the same player's older photo stays until v2 arrives
        QVERIFY(a->has_photo());
        a->set_photo("acc2", "v1"); // another player: the fallback shows until theirs arrives
        QVERIFY(!a->has_photo());
        photos.arrive("acc2", "v1", solid(Qt::red));
        QVERIFY(a->has_photo());
    }

    // Equal seeds must give equal variants, in the range 0 to 3. Different names may share a
    // variant, so the eight names only have to produce more than one.
    void variant_is_stable_and_follows_name_on_refresh() {
        Avatar a("Rana", false, "", "seed-1"), b("Rana", false, "", "seed-1");
        QCOMPARE(a.variant(), b.variant());
        QVERIFY(a.variant() >= 0 && a.variant() < 4);
        QSet<int> seen;
        for (const QString name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
            a.set_player_name(name);
            a.refresh();
            seen.insert(a.variant());
        }
        QVERIFY(seen.size() > 1);
    }

    void overlay_overhangs_the_control() {
        QWidget parent;
        parent.resize(120, 120);
        auto* a = new Avatar("Sami", false, "m", "", &parent);
        // Covers 39 to 80 with its centre near 60. The highlight at 18 + 5 = 23 from the centre
        // reaches about 37 and 83, outside the square on both sides.
        a->setGeometry(39, 39, 42, 42);
        QCOMPARE(a->overhang(), 0);
        a->set_highlight(true); // dashes at r + 5, beyond the 42 square
        QVERIFY(a->overhang() >= 4);
        const QImage img = gt::test::render(&parent, QSize(120, 120));
        // Some of the dashed ring lies outside the avatar's own rectangle.
        int outside = 0;
        // Row 60 runs through the centre, where the ring sticks out furthest to the left and
        // right.
        for (int x = 0; x < 120; ++x)
            if (qAlpha(img.pixel(x, 60)) > 0 && (x < 39 || x > 80)) ++outside;
        QVERIFY(outside > 0);
        // Switched off first, so the overhang measured next comes from the frame alone.
        a->set_highlight(false);
        a->set_frame_id("golden_empire"); // rays out to r + 1.1 w
        QVERIFY(a->overhang() > 0);
    }

    // The layer is a separate widget beside the avatar under the same parent, so it has to copy
    // every move, hide and change of parent, and must not outlive its avatar.
    void overhang_layer_follows_and_goes_with_its_avatar() {
        QWidget first, second;
        first.resize(200, 200);
        second.resize(200, 200);
        auto* a = new Avatar("Ali", false, "m", "", &first);
        a->setGeometry(50, 50, 60, 60);
        a->set_frame_id("golden_empire");
        first.show();
        second.show();
        auto* layer = Overhang::of(a);
        QVERIFY(layer);
        QCOMPARE(layer->geometry(), a->geometry().adjusted(-layer->margin(), -layer->margin(),
                                                           layer->margin(), layer->margin()));
        a->move(80, 90);
        QCOMPARE(layer->geometry().center(), a->geometry().center());
        a->hide();
        QVERIFY(layer->isHidden());
        a->show();
        a->setParent(&second);
        // setParent hides a widget, so it has to be shown again. The checks below expect the same
        // layer under the new parent, not a second one.
        a->show();
        QCOMPARE(Overhang::of(a), layer);
        QCOMPARE(layer->parentWidget(), &second);
        QPointer<Overhang> watch(layer);
        delete a;
        // Runs pending deleteLater calls now, so the check also holds if the layer is deleted that
        // way.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(watch.isNull());
        // A parent freed with an avatar and its layer inside frees both without trouble.
        auto* doomed = new QWidget;
        auto* b = new Avatar("Bo", false, "f", "", doomed);
        b->set_highlight(true);
        b->resize(42, 42);
        QVERIFY(Overhang::of(b));
        delete doomed;
    }

    void my_avatar_from_profile() {
        const QJsonObject progress{{"frame", "noir"}, {"level", 14}};
        // No parent is passed, so the test owns the avatar and frees it.
        std::unique_ptr<Avatar> me(UI::my_avatar_from("Lina", "f", 6, progress, "acc", ""));
        QCOMPARE(me->player_name(), QString("Lina"));
        QCOMPARE(me->portrait(), 6);
        QCOMPARE(me->frame_id(), QString("noir"));
        QCOMPARE(me->level(), 14);
        QVERIFY(!me->dead());
        // An empty progress object stands for a player without level or frame: both fall back to 0
        // and an empty id.
        std::unique_ptr<Avatar> fresh(UI::my_avatar_from("Lina", "f", 0, QJsonObject{}, "acc", ""));
        QCOMPARE(fresh->level(), 0);
        QCOMPARE(fresh->frame_id(), QString());
    }

    void still_rim_follows_changes() {
        // The still rim is kept as a picture; every setting that shows on it draws it anew.
        Avatar a("Ali", false, "m");
        a.set_level(5);
        const QImage five = gt::test::render(&a, QSize(80, 80));
        a.set_level(12);
        const QImage twelve = gt::test::render(&a, QSize(80, 80));
        QVERIFY(gt::test::difference(five, twelve) > 0.05);
        a.set_ornate(true);
        QVERIFY(gt::test::difference(twelve, gt::test::render(&a, QSize(80, 80))) > 0.05);
        a.set_dead(true);
        const QImage cross = gt::test::render(&a, QSize(80, 80));
        // The point (52, 52) lies on the cross's diagonal, so the cross must show over a rim that
        // was drawn before the player died.
        QVERIFY(cross.pixelColor(40 + 12, 40 + 12).red() > 150);
    }

    void golden_silhouette() {
        // The fixed seed keeps the variant the same on every run, which the comparison with a
        // stored picture needs; small differences below 2.0 are tolerated.
        Avatar a("Karim", false, "m", "golden");
        QVERIFY(gt::test::against_golden(gt::test::render(&a, QSize(64, 64)), "avatar_male") < 2.0);
    }
};

QTEST_MAIN(TestAvatar)
#include "test_avatar.moc"
