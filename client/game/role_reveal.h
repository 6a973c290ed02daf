#pragma once

#include "game/table_layer.h"
#include "ui/frame_ticker.h"

#include <QColor>
#include <QPixmap>

class QLabel;
class QPushButton;

// The card of a role as the reveal shows it: the packaged card picture, or the drawn role card
// when the picture is missing. Painted turned, scaled and faded from a cached picture.
class SpinCard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double angle READ angle WRITE set_angle)
    Q_PROPERTY(double card_scale READ card_scale WRITE set_card_scale)
    Q_PROPERTY(double opacity READ opacity WRITE set_opacity)
public:
    // packaged false draws the role card even when its picture is packaged (the harness shows both).
    explicit SpinCard(const QString& role, bool packaged = true, QWidget* parent = nullptr);
    double angle() const { return angle_; }
    void set_angle(double degrees);
    double card_scale() const { return scale_; }
    void set_card_scale(double s);
    double opacity() const { return opacity_; }
    void set_opacity(double a);
    bool drawn() const { return drawn_; }
    QSize card_size() const { return picture_.size() / picture_.devicePixelRatio(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    bool drawn_ = false;
    double angle_ = 0;
    double scale_ = 1;
    double opacity_ = 1;
};

// The turning rays and rings behind the card, in the role's colour.
class RevealRays : public QWidget, public gt::ui::Animated {
    Q_OBJECT
public:
    RevealRays(const QColor& color, QWidget* parent);
    void advance(double dt) override;
    double time() const { return t_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor color_;
    double t_ = 0;
};

// Shows the player the role the server dealt them: the card spins in under turning rays, then a
// flash in the role's colour; OK closes it at any moment.
class RoleReveal : public TableLayer {
    Q_OBJECT
public:
    RoleReveal(const QString& role, QWidget* parent, bool packaged_art = true);
    const QString& role() const { return role_; }
    SpinCard* card() const { return card_; }
    // Jumps every animation to its end (pictures of the settled card).
    void settle();

private:
    void start_();

    QString role_;
    SpinCard* card_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* ok_ = nullptr;
    bool started_ = false;
};
