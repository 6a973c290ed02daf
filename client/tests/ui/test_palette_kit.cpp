// Colour operations, the kit's factories and their computed rules.
#include <QAnimationDriver>
#include <QApplication>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtTest>

#include "loc/strings.h"
#include "ui/avatar.h"
#include "ui/badge.h"
#include "ui/button.h"
#include "ui/deco.h"
#include "ui/deco_frame.h"
#include "ui/elided_label.h"
#include "ui/fill_parent.h"
#include "ui/glyph.h"
#include "ui/kit_field.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"
#include "ui/wrap_label.h"

using namespace gt::ui;

namespace {
bool near(const QColor& a, const QColor& b, double tol = 1.0 / 255) {
    return std::abs(a.redF() - b.redF()) <= tol && std::abs(a.greenF() - b.greenF()) <= tol &&
           std::abs(a.blueF() - b.blueF()) <= tol && std::abs(a.alphaF() - b.alphaF()) <= tol;
}
} // namespace

// Drives Qt's animations by hand, so that a test steps through them without waiting.
class ManualAnimationDriver : public QAnimationDriver {
public:
    // Virtual time in milliseconds. It moves only in step(), so an animation's progress depends on
    // the steps taken and not on the machine's speed.
    qint64 now = 0;
    qint64 elapsed() const override { return now; }
    void step(int ms) {
        // This must come before the clock moves: an animation started just now would otherwise not
        // be registered yet and would miss this step.
        QCoreApplication::processEvents(); // animations register with the timer through the event loop
        now += ms;
        // advance() makes Qt read elapsed() again, so `now` has to be raised first.
        advance();
    }
};

// Exercises the kit at three levels: pure colour and geometry functions, widgets fresh from their
// factories, and widgets laid out in a window and rendered to pixels. Slots build their own
// widgets and share only the Loc object made in initTestCase, so they don't depend on each other's
// order. Changes that Qt delivers through posted events, such as layout requests and deferred
// deletes, are flushed by hand before the result is read. Animations run on a manual driver that
// is installed before they start and uninstalled at the end of the slot.
class TestPaletteKit : public QObject {
    Q_OBJECT
    Loc* loc_ = nullptr;

private slots:
    // Qt Test runs this once before the other slots, so the language is already "en" when they
    // build widgets. Loc is a child of the test object and is deleted with it.
    void initTestCase() {
        loc_ = new Loc(this);
        loc_->set_lang_silently("en");
    }

    void colour_operations() {
        QVERIFY(near(at(UI::ACCENT, 0.5), QColor(0xa3, 0x19, 0x1f, 128), 0.003));
        // CRIMSON darkened by 0.15 is the danger button's pressed body.
        QVERIFY(near(darkened(UI::CRIMSON, 0.15), rgb(0x981117), 0.003));
        // Darkening by 1.0 takes the colour to black but keeps the alpha: 0.3 of 255 is 76.5, near
        // enough to 77.
        QVERIFY(near(darkened(at(UI::TEXT, 0.3), 1.0), QColor(0, 0, 0, 77), 0.003));
        QVERIFY(near(lightened(QColor(0, 0, 0), 0.25), QColor(64, 64, 64), 0.003));
        QVERIFY(near(lightened(QColor(255, 255, 255), 0.5), QColor(255, 255, 255)));
        // Channels are averaged plainly, without weighting by alpha: transparent black and opaque
        // white meet at grey 128 with alpha 128. A premultiplied mix would have stayed white.
        QVERIFY(near(mixed(QColor(0, 0, 0, 0), QColor(255, 255, 255, 255), 0.5), QColor(128, 128, 128, 128),
                     0.003));
        // The weight counts towards the second colour, so 0.0 returns the first one unchanged.
        QVERIFY(near(mixed(UI::GLASS, UI::MANILA, 0.0), UI::GLASS));
        // MANILA darkened by 0.12 is the folder band.
        QVERIFY(near(darkened(UI::MANILA, 0.12), rgb(0xc2a979), 0.003));
    }

    void labels_split_overlong_words() {
        std::unique_ptr<QLabel> l(UI::label("short words " + QString(80, 'M'), 14));
        auto* wrap = qobject_cast<WrapLabel*>(l.get());
        QVERIFY(wrap);
        const QStringList lines = wrap->lines_at(120);
        // The short words keep a line to themselves and the run of 80 letters needs at least two
        // more, so it is split inside the word.
        QVERIFY(lines.size() >= 3);
        QCOMPARE(lines.first().trimmed(), QString("short words"));
        // Lines are trimmed before measuring, so a space left at a break doesn't count against the
        // 120.
        for (const QString& line : lines)
            QVERIFY(QFontMetrics(l->font()).horizontalAdvance(line.trimmed()) <= 120);
        QVERIFY(l->heightForWidth(120) > l->heightForWidth(2000));
    }

    // A wrapping label starts its lines where the layout direction starts, as a plain QLabel does.
    void wrapping_labels_follow_the_layout_direction() {
        for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
            std::unique_ptr<QLabel> l(UI::label("text", 14, Qt::black));
            l->setLayoutDirection(dir);
            l->resize(300, 30);
            QImage img(l->size(), QImage::Format_ARGB32);
            img.fill(Qt::white);
            l->render(&img);
            int first_ink = -1;
            // Scans columns from the left for the first dark pixel. The inner break leaves only
            // the column; the outer loop then stops because first_ink is no longer negative.
            // Pixels lighter than mid-grey are skipped as soft edges.
            for (int x = 0; x < img.width() && first_ink < 0; ++x)
                for (int y = 0; y < img.height(); ++y)
                    if (qGray(img.pixel(x, y)) < 128) {
                        first_ink = x;
                        break;
                    }
            QVERIFY(first_ink >= 0);
            // The image is 300 wide and the text short, so ink that first appears right of 150
            // means the line starts at the right.
            QCOMPARE(first_ink > 150, dir == Qt::RightToLeft);
        }
    }

    void short_name_elides() {
        std::unique_ptr<QLabel> l(UI::short_name("A rather long player name", 13, UI::TEXT, 60));
        l->resize(60, 20);
        auto* e = qobject_cast<ElidedLabel*>(l.get());
        QVERIFY(e);
        QVERIFY(e->shown_text().endsWith(QChar(0x2026)));
        // The name lets mouse events through, so a click on it reaches the widget beneath.
        QVERIFY(l->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(l->minimumWidth(), 60);
    }

    void badge_caps_and_hides() {
        QWidget parent;
        parent.resize(60, 40);
        auto* zero = static_cast<Badge*>(UI::badge(0));
        zero->setParent(&parent);
        QVERIFY(zero->isHidden());
        auto* big = static_cast<Badge*>(UI::badge(250));
        big->setParent(&parent);
        QCOMPARE(big->shown_text(), QString("99"));
        QVERIFY(!big->isHidden());
        // It sits on its parent's top-right corner.
        QCOMPARE(big->geometry().right(), parent.width() - 1);
        QCOMPARE(big->geometry().top(), 0);
        big->set_count(0);
        QVERIFY(big->isHidden());
    }

    void badge_straddles_its_anchors_corner() {
        QWidget screen;
        screen.setAttribute(Qt::WA_DontShowOnScreen);
        screen.resize(300, 200);
        screen.show(); // Qt delivers moves of a hidden window's controls only once it is shown
        auto* button = new QWidget(&screen);
        button->setGeometry(100, 50, 60, 40);
        button->show();
        auto* badge = static_cast<Badge*>(UI::badge(3));
        badge->setParent(button);
        // The button stays the anchor although the geometry checked next is in the screen's
        // coordinates. The badge has to live beside the button, not in it, because a child would
        // be clipped at the button's edges.
        QCOMPARE(badge->anchor(), button);
        // 12 inside the right edge to 8 outside it, 8 above the top to 12 below it.
        QCOMPARE(badge->geometry(), QRect(100 + 60 - 12, 50 - 8, 20, 20));
        badge->set_count(250); // wider text grows leftwards from the same right edge
        QCOMPARE(badge->geometry().right(), 100 + 60 + 8 - 1);
        QVERIFY(badge->geometry().width() >= 20);
        button->move(10, 20);
        // After the move the right edge is 10 + 68 - 1 = 77 and the top is 12. The badge has to
        // follow moves itself, as does hiding and showing below.
        QCOMPARE(badge->geometry().topRight(), QPoint(10 + 60 + 8 - 1, 20 - 8));
        button->hide();
        QVERIFY(badge->isHidden());
        button->show();
        QVERIFY(!badge->isHidden());
        QPointer<Badge> gone(badge);
        delete button;
        // A widget released with deleteLater() goes only when its deferred delete is handled, so
        // those events are sent explicitly before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull()); // it goes with its anchor
    }

    void button_kinds_letter_as_told() {
        std::unique_ptr<KitButton> ghost(UI::button("a", "ghost"));
        std::unique_ptr<KitButton> primary(UI::button("a"));
        std::unique_ptr<KitButton> danger(UI::button("a", "danger"));
        std::unique_ptr<KitButton> other(UI::button("a", "whatever"));
        QCOMPARE(ghost->look().ink, UI::TEXT);
        QCOMPARE(ghost->look().normal.fill, UI::GLASS_LIGHT);
        QCOMPARE(primary->look().ink, UI::INK);
        QCOMPARE(danger->look().ink, UI::INK);
        QCOMPARE(danger->look().normal.fill, UI::CRIMSON);
        QCOMPARE(other->look().ink, UI::TEXT);
        // An unknown kind gets the primary body but TEXT lettering, so it is not the same as
        // leaving the kind out.
        QCOMPARE(other->look().normal.fill, primary->look().normal.fill);
        QVERIFY(primary->minimumHeight() >= 46);
        QCOMPARE(primary->focusPolicy(), Qt::NoFocus);
        primary->setEnabled(false);
        // The disabled look has its own body, and the lettering turns to a faded MUTED.
        QCOMPARE(primary->current_box().fill, rgb(0xe9e0cb));
        QVERIFY(near(primary->current_ink(), at(UI::MUTED, 0.7), 0.003));
        primary->setEnabled(true);
        // setDown() changes the state without emitting pressed(), so this reads the pressed look
        // without starting the press animation.
        primary->setDown(true);
        QCOMPARE(primary->current_box().fill, rgb(0x3d2a1a));
        QCOMPARE(primary->current_ink(), UI::INK);
    }

    void press_scales_and_comes_back() {
        ManualAnimationDriver driver;
        // The driver replaces Qt's own clock for this thread, so it must be installed before the
        // first animation starts.
        driver.install();
        std::unique_ptr<KitButton> b(UI::button("Go"));
        QVERIFY(!b->graphicsEffect()); // an idle button paints without an effect
        // The signals are emitted directly, since the animation hangs on pressed() and released()
        // and no mouse is needed.
        emit b->pressed();
        auto* effect = qobject_cast<TransformEffect*>(b->graphicsEffect());
        QVERIFY(effect);
        for (int i = 0; i < 10; ++i)
            driver.step(10);
        // Ten steps of 10 make 100 ms, by which time the button has shrunk fully to 0.96.
        QVERIFY(std::abs(effect->scale() - 0.96) < 1e-6);
        emit b->released();
        for (int i = 0; i < 20; ++i)
            driver.step(10);
        // The effect is dropped once the button is back at full size, 200 ms at the latest.
        // `effect` points to a removed object from here on and must not be read.
        QVERIFY(!b->graphicsEffect());
        driver.uninstall();
    }

    void pop_in_fades_and_grows_then_rests() {
        ManualAnimationDriver driver;
        driver.install();
        QWidget w;
        UI::pop_in(&w);
        auto* effect = qobject_cast<TransformEffect*>(w.graphicsEffect());
        QVERIFY(effect);
        // The starting values are set by pop_in itself, before any step, so the widget can't flash
        // at full size first.
        QCOMPARE(effect->opacity(), 0.0);
        QCOMPARE(effect->scale(), 0.92);
        driver.step(100);
        driver.step(100);
        QVERIFY(effect->opacity() > 0.5);
        QVERIFY(effect->scale() > 0.92);
        // Another 400 ms, 600 in all, carries the animation past its end, where the effect is
        // removed again.
        for (int i = 0; i < 20; ++i)
            driver.step(20);
        QVERIFY(!w.graphicsEffect());
        driver.uninstall();
    }

    void compact_touches_only_that_button() {
        std::unique_ptr<KitButton> a(UI::button("a", "ghost"));
        std::unique_ptr<KitButton> b(UI::button("b", "ghost"));
        UI::compact(a.get(), QSize(40, 40));
        QCOMPARE(a->look().normal.margins.top(), 1);
        QCOMPARE(a->look().pressed.margins.bottom(), 1);
        QCOMPARE(a->look().normal.shadow_size, 1.0);
        // The second button keeps its margin of 10 and shadow of 3, so compact() must change a
        // look owned by one button and not one shared by its kind.
        QCOMPARE(b->look().normal.margins.top(), 10);
        QCOMPARE(b->look().normal.shadow_size, 3.0);
        QCOMPARE(a->minimumSize(), QSize(40, 40));
    }

    void icon_button_keeps_label_reference() {
        std::unique_ptr<KitButton> bare(UI::icon_button("gear"));
        std::unique_ptr<KitButton> texted(UI::icon_button("play", "Play", "primary"));
        // The object name "label" marks the main content whichever it is: the glyph when there is
        // no text, the text label when there is. Code that looks it up by name has to cast to the
        // right type.
        auto* g = qobject_cast<Glyph*>(bare->findChild<QWidget*>("label"));
        QVERIFY(g);
        QCOMPARE(g->color(), UI::TEXT);
        auto* l = qobject_cast<QLabel*>(texted->findChild<QWidget*>("label"));
        QVERIFY(l);
        QCOMPARE(l->text(), QString("Play"));
        QCOMPARE(texted->findChild<Glyph*>()->color(), UI::INK);
    }

    void flat_icon_button_follows_its_text() {
        std::unique_ptr<KitButton> b(UI::flat_icon_button("flag", "Report"));
        const int before = b->minimumWidth();
        QCOMPARE(b->minimumHeight(), 36);
        auto* l = qobject_cast<QLabel*>(b->findChild<QWidget*>("label"));
        QVERIFY(l);
        // Its glyph, the gap of 6 and its text, plus 8.
        QCOMPARE(before, 16 + 6 + l->minimumSizeHint().width() + 8);
        l->setText("Report this message to the moderators");
        // Changing the text only posts a layout request; the button's minimum width follows when
        // that is delivered.
        QApplication::sendPostedEvents();
        QVERIFY(b->minimumWidth() > before);
    }

    void theme_panels_inset_their_content() {
        QWidget window;
        UI::install_theme(&window, QFont());
        QCOMPARE(window.font().pixelSize(), 16);
        auto* panel = new QFrame(&window);
        // The property has to be set before polishing, since that is when the style looks at it.
        panel->setProperty("kit_panel", true);
        panel->resize(200, 100);
        // The panel is never shown, so its style must be applied by hand before contentsRect() can
        // include it.
        panel->ensurePolished();
        // A 1-wide border and a margin of 12 on every side.
        QCOMPARE(panel->contentsRect(), QRect(13, 13, 200 - 26, 100 - 26));
    }

    void field_box_draws_only_a_writing_line() {
        QImage img(60, 30, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before
            // pixels are read.
            QPainter p(&img);
            paint_box(p, QRectF(img.rect()), UI::field_box(UI::ACCENT));
        }
        // The line is 2 thick: rows 28 and 29 of the 30 are ACCENT and row 27 is already the
        // field's paper.
        QCOMPARE(img.pixelColor(30, 29).rgb(), UI::ACCENT.rgb()); // the line along the bottom edge
        QCOMPARE(img.pixelColor(30, 28).rgb(), UI::ACCENT.rgb());
        QCOMPARE(img.pixelColor(30, 27).rgb(), QColor("#fbf7ec").rgb());
        QCOMPARE(img.pixelColor(1, 15).rgb(), QColor("#fbf7ec").rgb()); // no border at the sides or top
        QCOMPARE(img.pixelColor(30, 0).rgb(), QColor("#fbf7ec").rgb());
    }

    void field_caret_is_crimson() {
        QWidget window;
        window.resize(300, 80);
        auto* box = new QVBoxLayout(&window);
        auto* f = qobject_cast<KitField*>(UI::field("Code"));
        QVERIFY(f);
        box->addWidget(f);
        window.show();
        // The caret depends on keyboard focus, which a widget gets only in an active window, so
        // the window is shown and activated before setFocus().
        QApplication::setActiveWindow(&window);
        f->setFocus();
        f->setText("AB12");
        QApplication::processEvents();
        QVERIFY(f->hasFocus());
        QVERIFY(f->caret_shown());
        QImage img(window.size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            window.render(&p);
        }
        // This is the whole field's rectangle within the window, so the loop below scans all of
        // the field.
        const QRect caret = f->geometry();
        int crimson = 0;
        for (int y = caret.top(); y <= caret.bottom(); ++y)
            for (int x = caret.left(); x <= caret.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // ACCENT is (163, 25, 31); the limits leave room for blending with the paper but
                // shut out dark text and the paper itself.
                if (c.red() > 140 && c.green() < 60 && c.blue() < 60) ++crimson;
            }
        QVERIFY(crimson >= 10); // a caret of about 2 by the line's height, in ACCENT
        f->clearFocus();
        QVERIFY(!f->caret_shown());
    }

    void header_title_size() {
        const QFont base = QApplication::font();
        QCOMPARE(UI::header_title_size("Hi", 22, base), 22);
        // Sixty wide letters don't fit at any size, so the result stops at the floor of 15.
        QCOMPARE(UI::header_title_size(QString(60, 'W'), 22, base), 15);
        // In between: the first size at which the text fits.
        const QString mid = "Friends and rivals";
        const int s = UI::header_title_size(mid, 22, base);
        QFont f = base;
        f.setPixelSize(s);
        // The answer depends on the installed font, so the rule is tested instead of a number: the
        // size fits, and one size larger would not. At 15 the text may still be too wide, as that
        // is the floor.
        QVERIFY(s == 15 || QFontMetrics(f).horizontalAdvance(mid) <= UI::TITLE_TEXT_MAX);
        if (s < 22) {
            f.setPixelSize(s + 1);
            QVERIFY(QFontMetrics(f).horizontalAdvance(mid) > UI::TITLE_TEXT_MAX);
        }
    }

    void back_buttons_stand_at_the_start_and_point_back() {
        for (const Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
            QWidget window;
            window.setLayoutDirection(dir);
            window.resize(360, 160);
            auto* col = new QVBoxLayout(&window);
            col->addWidget(UI::header("Amis", [] {}));
            col->addWidget(UI::back_button([] {}));
            window.show();
            QApplication::processEvents();
            const QList<KitButton*> backs = window.findChildren<KitButton*>();
            // One button comes from the header and one from back_button().
            QCOMPARE(backs.size(), 2);
            for (KitButton* back : backs) {
                const int left = back->mapTo(&window, QPoint(0, 0)).x();
                if (dir == Qt::LeftToRight)
                    QVERIFY2(left < 20, qPrintable(QString::number(left)));
                else
                    QVERIFY2(left + back->width() > window.width() - 20, qPrintable(QString::number(left)));
                // The arrow's tip, the column with the most ink across the glyph's middle, is on the
                // start side.
                auto* glyph = back->findChild<gt::ui::Glyph*>();
                QVERIFY(glyph);
                // The whole window: a glyph may be drawn by a layer above it.
                const QImage shot = window.grab().toImage();
                const QRect at(glyph->mapTo(&window, QPoint(0, 0)), glyph->size());
                // The grab is in device pixels while widget positions are logical, so the
                // rectangle is scaled: at a ratio of 2, a glyph at x 10 and 20 wide is cut from 20
                // to 59.
                const QImage img = shot.copy(QRect(at.topLeft() * shot.devicePixelRatio(), at.size() * shot.devicePixelRatio()));
                int tip_x = -1, best = -1;
                for (int x = 0; x < img.width(); ++x) {
                    int col_ink = 0;
                    // Only the middle fifth of the rows counts, for a height of 20 rows 8 to 11,
                    // where the arrow's tip lies and the ends of its strokes don't.
                    for (int y = img.height() * 2 / 5; y < img.height() * 3 / 5; ++y)
                        col_ink += 255 - qGray(img.pixel(x, y));
                    // Starting from -1 lets column 0 be taken, and the strict comparison keeps the
                    // leftmost of equal columns.
                    if (col_ink > best) best = col_ink, tip_x = x;
                }
                if (dir == Qt::LeftToRight)
                    QVERIFY2(tip_x < img.width() / 2, "the back arrow points left");
                else
                    QVERIFY2(tip_x > img.width() / 2, "the back arrow points right in a right-to-left interface");
            }
        }
    }

    void fit_scroll_follows_window() {
        auto* content = new QWidget;
        content->setMinimumHeight(1000);
        std::unique_ptr<QScrollArea> area(UI::fit_scroll(content, 300));
        // Outside a window the height is reckoned from 540, giving 476.
        QCOMPARE(area->minimumSize(), QSize(300, 540 - 64));
        QWidget window;
        window.resize(400, 700);
        auto* box = new QVBoxLayout(&window);
        // The layout hands the area to the window, which will delete it, so the unique_ptr has to
        // let go.
        box->addWidget(area.release());
        window.show();
        auto* placed = window.findChild<QScrollArea*>();
        // The minimum height is the smaller of the content's height and the window's less 64: here
        // 636, as the content wants 1000. Once the content needs only 200, that wins.
        QCOMPARE(placed->minimumHeight(), 700 - 64);
        content->setMinimumHeight(200);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QCOMPARE(placed->minimumHeight(), 200);
    }

    void host_outside_tree_is_parent() {
        QWidget parent;
        auto* child = new QWidget(&parent);
        QCOMPARE(UI::host(child), &parent);
        // With the shell present, the current screen is the host.
        QWidget root;
        auto* main = new QWidget(&root);
        main->setObjectName("Main");
        auto* screen = new QWidget(main);
        // The explicit type matters: the variant must hold a QWidget*, or reading it back as one
        // could fail.
        main->setProperty("current", QVariant::fromValue<QWidget*>(screen));
        auto* deep = new QWidget(screen);
        QCOMPARE(UI::host(deep), screen);
    }

    void deco_frame_fill_rule() {
        DecoFrame f;
        f.set_fill(at(UI::ACCENT, 0.22));
        // The face is not the fill that was passed: this translucent accent yields GLASS taken
        // 0.55 of the way to MANILA.
        QCOMPARE(f.face_color(), mixed(UI::GLASS, UI::MANILA, 0.55));
        f.set_strength(0.35);
        // Lowering the strength alone recomputes the face, with no second set_fill(), and also
        // drops the band.
        QCOMPARE(f.face_color(), UI::GLASS);
        QVERIFY(!f.has_band());
        f.set_strength(1.0);
        QVERIFY(f.has_band());
        f.set_line(UI::CLEAR);
        QVERIFY(!f.has_outline());
        f.set_line(Qt::blue);
        QVERIFY(f.has_outline());
    }

    void rule_points_at_text_in_both_directions() {
        Rule before(false), after(true);
        // The diamond sits on the side next to the text: right for a rule before it, left for one
        // after it. A right-to-left layout swaps both.
        QVERIFY(before.diamond_at_right());
        QVERIFY(!after.diamond_at_right());
        before.setLayoutDirection(Qt::RightToLeft);
        after.setLayoutDirection(Qt::RightToLeft);
        QVERIFY(!before.diamond_at_right());
        QVERIFY(after.diamond_at_right());
    }

    void shapes() {
        const QPolygonF e = Deco::ellipse(QPointF(10, 10), 4, 2, 8);
        // Eight points for eight asked: the first is not repeated at the end to close the shape.
        QCOMPARE(e.size(), 8);
        QCOMPARE(e[0], QPointF(14, 10)); // starts at the rightmost point
        const QPolygonF o = Deco::octagon(QRectF(0, 0, 20, 10), 3);
        QCOMPARE(o.size(), 8);
        // The outline starts on the top edge, 3 in from the corner, and ends on the left edge 3
        // down, so the closing side is the top-left cut.
        QCOMPARE(o[0], QPointF(3, 0));
        QCOMPARE(o[7], QPointF(0, 3));
        QCOMPARE(Deco::crescent_points(QPointF(0, 0), 10, 0).size(), 50);
    }

    void player_avatar_from_entry() {
        std::unique_ptr<Avatar> alive(UI::player_avatar(QJsonObject{{"id", "p1"}, {"name", "Rana"}}));
        // An entry without "alive" counts as living, and one without "level" gets 0; only the id
        // and name are given here.
        QVERIFY(!alive->dead());
        QCOMPARE(alive->level(), 0);
        std::unique_ptr<Avatar> dead(UI::player_avatar(QJsonObject{{"id", "p2"},
                                                                   {"name", "Omar"},
                                                                   {"alive", false},
                                                                   {"avatar", 4},
                                                                   {"frame", "gold"},
                                                                   {"level", 9}}));
        QVERIFY(dead->dead());
        QCOMPARE(dead->portrait(), 4);
        QCOMPARE(dead->frame_id(), QString("gold"));
        QCOMPARE(dead->level(), 9);
    }

    void a_filling_control_covers_its_parent_through_resizes_and_a_new_parent() {
        QWidget first, second;
        first.resize(300, 200);
        second.resize(120, 80);
        // A hidden widget's resize is only told when it is shown.
        first.show();
        second.show();
        auto* layer = new QWidget(&first);
        auto* fill = new gt::ui::FillParent(layer);
        // The helper fits the layer as soon as it is made, without waiting for a resize.
        QCOMPARE(layer->geometry(), QRect(0, 0, 300, 200));
        first.resize(640, 360);
        QCOMPARE(layer->geometry(), QRect(0, 0, 640, 360));
        layer->setParent(&second);
        // A new parent is noticed at once: the layer takes its size and follows it from then on.
        QCOMPARE(layer->geometry(), QRect(0, 0, 120, 80));
        first.resize(50, 50); // the old parent no longer moves it
        QCOMPARE(layer->geometry(), QRect(0, 0, 120, 80));
        delete fill; // and without the helper the layer keeps its place
        second.resize(400, 300);
        QCOMPARE(layer->geometry(), QRect(0, 0, 120, 80));
    }
};

QTEST_MAIN(TestPaletteKit)
#include "test_palette_kit.moc"
