#pragma once

#include "app/screen.h"
#include "ui/frame_ticker.h"
#include "ui/particles.h"

#include <QPixmap>

class QLabel;
class LoadingBar;

// The start picture with a slowly drifting, lamp-lit atmosphere and a paper card with the title and
// a progress bar, while the picture and font caches warm up, the connection opens and, for a player
// with a profile, the sign-in arrives. It ends after at most about 7 s even without a server.
class LoadingScreen : public Screen, public gt::ui::Animated {
    Q_OBJECT
public:
    static constexpr double MIN_TIME = 1.2;
    static constexpr double MAX_WAIT = 7.0;
    static constexpr double BAR_SPEED = 1.6;

    // What the bar moves toward and the status it shows, for the state of the start.
    struct Goal {
        double target;
        const char* status;
    };
    static Goal goal_for(bool assets_ok, bool connected, bool signed_in, bool profile_done, double time);

    LoadingScreen();
    Kind kind() const override { return Kind::Loading; }

    void advance(double dt) override;

    double time() const { return time_; }
    double shown() const { return shown_; }
    double target() const { return target_; }
    bool assets_ok() const { return assets_ok_; }
    QString status_key() const { return status_key_; }
    bool done() const { return done_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void warm_up_();
    void place_emitters_();
    void paint_picture_(QPainter& p);
    void paint_lamp_and_sweep_(QPainter& p);

    double time_ = 0;
    double shown_ = 0;
    double target_ = 0;
    bool assets_ok_ = false;
    bool connected_ = false;
    bool signed_in_ = false;
    bool done_ = false;
    QString status_key_;

    QPixmap art_;
    QPixmap art_cache_;
    QImage lamp_;
    gt::ui::ParticleEmitter smoke_;
    gt::ui::ParticleEmitter dust_;
    LoadingBar* bar_ = nullptr;
    QLabel* status_ = nullptr;
};
