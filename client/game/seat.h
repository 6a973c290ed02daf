#pragma once

#include "game/table_rules.h"

#include <QColor>
#include <QRectF>
#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

namespace gt::ui {
class Avatar;
}

// One seat at the table: the player's avatar over a seat card, with the seat number, the mute, role
// and practice marks, the name and a badge. Everything but the avatar is painted from one cached picture,
// rebuilt only when what it shows changes; a new record updates the seat in place. A press and a
// release over the seat is a tap, even when a record arrived in between.
class Seat : public QWidget {
    Q_OBJECT

public:
    // The seat's own size; the widget is padded so that the card's overhang and rings are painted.
    static constexpr int WIDTH = 76;
    static constexpr int HEIGHT = 92;
    static constexpr int PAD = 10;
    static constexpr int AVATAR = 60;
    static constexpr double FLAG_HEIGHT = 10;
    // The mute mark, in the card's top corner opposite the role mark: the avatar's level badge
    // takes the lower corner.
    static constexpr QRectF MUTE_MARK = QRectF(2, 2, 17, 17);
    static constexpr QColor PICK_COLOR = QColor(0xff, 0xd9, 0x6a);
    static constexpr QColor TEAM_COLOR = QColor(0xff, 0x4a, 0x55);
    static constexpr QColor SPEAKER_COLOR = QColor(0xff, 0xe6, 0x9a);

    // The ring drawn outside the card or the portrait: the player's own pick or vote, a choice of
    // the mafia's team, the day's speaker.
    using Ring = table_rules::SeatRing;

    // What the painted parts show.
    struct Look {
        int number = 0;
        QString name;
        bool own = false;
        bool alive = true;
        bool muted = false;
        QString role_mark;     // "" for none
        QString badge;         // the badge's text, "" for none
        bool practice = false; // a practice player: tagged so that nobody takes it for a person
        QString country;       // the flag before the name, "" for none
        Ring ring = Ring::None;
        bool rtl = false;      // the name row runs right to left (the flag after the name)
        bool operator==(const Look&) const = default;
    };

    explicit Seat(const QString& id, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    gt::ui::Avatar* avatar() const { return avatar_; }
    const Look& look() const { return look_; }

    // Takes the entry's portrait fields and the painted parts; only what changed is redrawn.
    void set_entry(const QJsonObject& entry, const Look& look);
    void set_marks(bool highlighted, bool selected);
    void set_pickable(bool on);
    bool pickable() const { return pickable_; }
    void set_talking(bool on);
    // The table's scale: the seat and its parts grow or shrink together.
    void set_scale(double scale);
    double scale() const { return scale_; }
    QSize sizeHint() const override;
    // Times the painted picture was rebuilt (tests and benchmarks check that still seats stay still).
    int renders() const { return renders_; }
    // The mute, role and practice marks, drawn over the avatar.
    void paint_marks(QPainter& p) const;
    // The marks' layer, kept above the avatar's overhang layer (which raises itself when it changes).
    QWidget* marks_layer() const { return marks_; }

signals:
    void tapped(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void place_avatar_();
    void marks_on_top_();
    void render_();
    void paint_ring_(QPainter& p) const;

    QString id_;
    gt::ui::Avatar* avatar_ = nullptr;
    QWidget* marks_ = nullptr;
    QJsonObject portrait_;
    Look look_;
    bool pickable_ = false;
    bool pressed_ = false;
    double scale_ = 1.0;
    QPixmap cache_;
    int renders_ = 0;
};

// An empty place that keeps a short row in line (right to left).
class SeatFiller : public QWidget {
    Q_OBJECT
public:
    explicit SeatFiller(QWidget* parent = nullptr);
    void set_scale(double scale);
    QSize sizeHint() const override;

private:
    double scale_ = 1.0;
};
