/*
 * Checks that a Qt property animation moves by the frame time handed to the shared animation clock
 * and not by real time.
 */
#include "ui/animation_clock.h"
#include "ui/transform_effect.h"

#include <QPropertyAnimation>
#include <QTest>
#include <QWidget>

class AnimationClockTest : public QObject {
    Q_OBJECT
private slots:
    void animations_follow_the_frames_not_the_wall() {
        auto& clock = gt::ui::AnimationClock::shared();
        clock.install_once();
        QWidget w;
        auto* effect = gt::ui::TransformEffect::of(&w);
        auto* a = new QPropertyAnimation(effect, "opacity", &w);
        a->setStartValue(0.0);
        a->setEndValue(1.0);
        a->setDuration(500);
        a->start();
        for (int i = 0; i < 15; ++i) {
            QCoreApplication::processEvents();
            clock.tick(0, 1.0 / 60.0);
        }
        // Fifteen frames of 1/60 s make 250 ms, half of the 500 ms run; 20 ms either way is
        // allowed.
        QVERIFY(a->currentTime() >= 230 && a->currentTime() <= 270);
    }
};

QTEST_MAIN(AnimationClockTest)
#include "test_animation_clock.moc"
