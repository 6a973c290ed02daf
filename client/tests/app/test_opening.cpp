/*
 * Tests what the player meets first: the intro's timeline, the loading bar, the interface scale
 * and the particles. Values that depend only on their arguments, such as light_at, goal_for and
 * for_phone, are checked directly without a screen. The screens run inside a ShellRig, whose time
 * moves by the seconds given to advance(), and their end is seen by counting the finished signal.
 * The rig's first argument says whether the player already has a profile.
 */
#include "shell_rig.h"

#include "app/interface_scale.h"
#include "app/intro_screen.h"
#include "app/loading_screen.h"
#include "ui/particles.h"

#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class OpeningTest : public QObject {
    Q_OBJECT
private slots:
    void skip_finishes_the_intro_once_and_the_timeline_then_does_nothing() {
        ShellRig rig(true);
        auto* intro = qobject_cast<IntroScreen*>(rig.shell->current_screen());
        QVERIFY(intro);
        QSignalSpy finished(intro, &Screen::finished);
        QVERIFY(intro->skip_button()->property("silent").toBool());
        intro->advance(2.0);
        intro->skip_button()->click();
        QCOMPARE(finished.count(), 1);
        // Brings the time to 5 s, past the end of the fade at 4.5 s. A timeline still running
        // after the skip would emit finished a second time.
        intro->advance(3.0);
        QCOMPARE(finished.count(), 1);
    }

    void the_intro_lights_the_emblem_then_the_lettering_then_fades() {
        const auto at = IntroScreen::light_at;
        QCOMPARE(at(0.4).symbol_light, 0.0);
        // The emblem is about half lit at 1 s, so its light grows gradually and does not switch
        // on.
        QVERIFY(at(1.0).symbol_light > 0.4 && at(1.0).symbol_light < 0.6);
        QCOMPARE(at(1.5).symbol_light, 1.0);
        // At 1.5 s the emblem is fully lit and the lettering still dark, which fixes their order.
        QCOMPARE(at(1.5).text_light, 0.0);
        QCOMPARE(at(2.5).text_light, 1.0);
        QCOMPARE(at(3.5).fade, 1.0);
        QCOMPARE(at(4.5).fade, 0.0);
        QCOMPARE(at(1.4).skip_opacity, 1.0);
        QCOMPARE(at(4.1).skip_opacity, 0.0);
    }

    void the_loading_goal_follows_the_start() {
        struct Case {
            bool assets, connected, signed_in, profile;
            double time, target;
            const char* status;
        };
        // The first step still missing sets the goal: 0.15 for the assets, 0.35 for the
        // connection, 0.7 for the sign-in, and 1.0 when none is left. Without a profile no sign-in
        // is awaited, as the fourth row shows. The rows at 7.1 s have waited too long: the target
        // is full although a step is missing, and the status still names that step.
        const Case cases[] = {
            {false, false, false, true, 0.5, 0.15, "loading_assets"},
            {true, false, false, true, 0.5, 0.35, "loading_connect"},
            {true, true, false, true, 2.0, 0.7, "loading_sign_in"},
            {true, true, false, false, 0.5, 1.0, "loading_ready"},
            {true, true, true, true, 0.5, 1.0, "loading_ready"},
            {true, true, false, true, 7.1, 1.0, "loading_sign_in"},
            {true, false, false, false, 7.1, 1.0, "loading_connect"},
        };
        for (const Case& c : cases) {
            const auto goal = LoadingScreen::goal_for(c.assets, c.connected, c.signed_in, c.profile, c.time);
            QCOMPARE(goal.target, c.target);
            QCOMPARE(QString::fromLatin1(goal.status), QString::fromLatin1(c.status));
        }
    }

    void without_a_profile_a_connected_loading_screen_ends_after_its_minimum_time() {
        ShellRig rig(false);
        rig.open();
        rig.shell->show_loading();
        auto* loading = qobject_cast<LoadingScreen*>(rig.shell->current_screen());
        QSignalSpy finished(loading, &Screen::finished);
        rig.advance(1.1);
        QCOMPARE(finished.count(), 0);
        // 1.3 s in all. Nothing is left to wait for here, so the minimum time lies between 1.1 and
        // 1.3 s.
        rig.advance(0.2);
        QCOMPARE(finished.count(), 1);
    }

    void a_missing_sign_in_holds_the_bar_until_the_wait_runs_out() {
        ShellRig rig(true);
        // The wire is open but no "me" record is sent, so the sign-in stays missing.
        rig.wire().state = Socket::State::Open;
        rig.frame();
        rig.shell->show_loading();
        auto* loading = qobject_cast<LoadingScreen*>(rig.shell->current_screen());
        QSignalSpy finished(loading, &Screen::finished);
        rig.advance(6.5);
        QCOMPARE(loading->status_key(), QStringLiteral("loading_sign_in"));
        QCOMPARE(loading->shown(), 0.7);
        // 7.1 s in all. The goal is already full at this time, as the table above shows, yet the
        // screen has not finished; that follows by 7.4 s.
        rig.advance(0.6);
        QCOMPARE(finished.count(), 0);
        rig.advance(0.3);
        QCOMPARE(finished.count(), 1);
    }

    void a_sign_in_before_the_loading_screen_counts() {
        ShellRig rig(true);
        rig.open();
        // Arrives before the loading screen exists, so the screen has to learn of it from kept
        // state. If it were missed, the screen would hold for about 7 s instead of 1.3 s.
        rig.say({{"t", "me"}, {"tag", 7}, {"progress", QJsonObject{{"level", 1}}}});
        rig.shell->show_loading();
        auto* loading = qobject_cast<LoadingScreen*>(rig.shell->current_screen());
        QSignalSpy finished(loading, &Screen::finished);
        rig.advance(1.3);
        QCOMPARE(finished.count(), 1);
    }

    void the_scale_shows_at_least_540_units() {
        // The short side decides: 1080 / 540 = 2.0, which is below the density of 2.625.
        QCOMPARE(interface_scale::for_phone(QSize(2340, 1080), 2.625), 2.0);
        QCOMPARE(interface_scale::for_phone(QSize(1080, 2340), 2.625), 2.0); // held upright
        // 1600 / 540 is about 2.96, so here the density of 2.0 is the smaller limit.
        QCOMPARE(interface_scale::for_phone(QSize(2560, 1600), 2.0), 2.0);
        QVERIFY(interface_scale::for_phone(QSize(1280, 720), 2.0) <= 720.0 / 540.0);
        QCOMPARE(interface_scale::from_args({"--scale=1.5"}), 1.5);
        // 0.0 stands for no usable scale, whether the value is not a number, is negative or is
        // absent.
        QCOMPARE(interface_scale::from_args({"--scale=nothing"}), 0.0);
        QCOMPARE(interface_scale::from_args({"--scale=-2"}), 0.0);
        QCOMPARE(interface_scale::from_args({}), 0.0);
        QCOMPARE(1280 / interface_scale::DESKTOP, 960.0);
    }

    void particles_rise_fade_in_and_out_and_repeat_with_their_seed() {
        QCOMPARE(gt::ui::ParticleEmitter::fade_at(0.0), 0.0);
        QCOMPARE(gt::ui::ParticleEmitter::fade_at(0.3), 1.0);
        QCOMPARE(gt::ui::ParticleEmitter::fade_at(1.0), 0.0);
        // Two emitters with equal arguments; given the same frames they must paint the same
        // picture.
        auto a = IntroScreen::particles(14, 6.0, QPointF(6, -14), 0.5, 1.4, Qt::white, 64, QSizeF(10, 4));
        auto b = IntroScreen::particles(14, 6.0, QPointF(6, -14), 0.5, 1.4, Qt::white, 64, QSizeF(10, 4));
        QCOMPARE(a.alive(), 0); // made idle
        a.set_emitting(true);
        b.set_emitting(true);
        // Four seconds in all, with both emitters advanced in step.
        for (int i = 0; i < 240; ++i) {
            a.advance(1.0 / 60.0);
            b.advance(1.0 / 60.0);
        }
        QVERIFY(a.alive() > 0 && a.alive() <= 14);
        QImage pa(200, 200, QImage::Format_ARGB32_Premultiplied), pb(200, 200, QImage::Format_ARGB32_Premultiplied);
        pa.fill(Qt::transparent);
        pb.fill(Qt::transparent);
        a.set_position(QPointF(100, 150));
        b.set_position(QPointF(100, 150));
        {
            // The block ends the painter before the image is read; a QPainter must be done with
            // its device by then.
            QPainter p(&pa);
            a.paint(p);
        }
        {
            QPainter p(&pb);
            b.paint(p);
        }
        QCOMPARE(pa, pb);
        // They rose: the smoke's weight lies above where it starts.
        double weight = 0, weighted_y = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                weight += qAlpha(pa.pixel(x, y));
                weighted_y += y * double(qAlpha(pa.pixel(x, y)));
            }
        // Shows that something was painted at all, and keeps the division below from dividing by
        // zero.
        QVERIFY(weight > 0);
        // The average height, weighted by alpha. The emitter stands at y = 150 and y grows
        // downwards, so below 140 means more than 10 px above it.
        QVERIFY2(weighted_y / weight < 140, qPrintable(QString::number(weighted_y / weight)));
    }
};

QTEST_MAIN(OpeningTest)
#include "test_opening.moc"
