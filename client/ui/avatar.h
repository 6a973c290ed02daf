#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>

#include "ui/frame_ticker.h"

namespace gt {
class PhotoSource;
}

namespace gt::ui {

// One player: a round portrait (photo, packaged portrait, drawn silhouette or initial) with the
// state rings, the worn frame, the level badge and the dead cross. The portrait layers are kept as
// a cached picture, so only the overlay is drawn again while something on it moves.
class Avatar : public QWidget, public Animated {
    Q_OBJECT
public:
    static constexpr QColor SKIN = QColor(0x05, 0x07, 0x0c);
    static const std::array<QColor, 4> BACKS;
    static const std::array<QColor, 4> ACCENTS;
    static constexpr int AVATAR_COUNT = 15;
    static constexpr double SEAT_FRAME_MAX = 2.5;
    static constexpr int MIN_SIZE = 42;
    // Pixels of overlay that may be cut at the control's edge before an overhang layer paints it.
    static constexpr int CLIP_TOLERANCE = 2;

    explicit Avatar(const QString& name = "", bool dead = false, const QString& gender = "",
                    const QString& seed = "", QWidget* parent = nullptr);

    static QString avatar_gender(int n);
    static QPixmap portrait_texture(int n);

    // Settings.
    QString player_name() const { return name_; }
    void set_player_name(const QString& name);
    QString gender() const { return gender_; }
    void set_gender(const QString& g);
    bool dead() const { return dead_; }
    void set_dead(bool d);
    bool talking() const { return talking_; }
    void set_talking(bool on);
    bool highlight() const { return highlight_; }
    void set_highlight(bool on);
    bool selected() const { return selected_; }
    void set_selected(bool on);
    int portrait() const { return portrait_; }
    void set_portrait(int n);
    QString frame_id() const { return frame_id_; }
    void set_frame_id(const QString& id);
    bool ornate() const { return ornate_; }
    void set_ornate(bool on);
    bool compact() const { return compact_; }
    void set_compact(bool on);
    int level() const { return level_; }
    void set_level(int level);

    void set_photo(const QString& account, const QString& version);
    void show_texture(const QPixmap& picture);
    void refresh();

    // Computed rules, for layout and tests.
    int variant() const { return variant_; }
    bool has_photo() const { return !photo_.isNull(); }
    const QString& photo_version() const { return photo_version_; }
    double frame_shrink() const;
    double radius() const;
    bool clips_figure() const;
    bool grayed() const;
    bool shows_level_badge() const;
    bool wants_animation() const;
    // How far the overlay is painted beyond the control's edges.
    int overhang() const;
    double clock() const { return t_; }
    void set_clock(double t);
    // How many times the avatar asked to be painted again; lets tests see what the ticker costs.
    int redraws() const { return redraws_; }

    void advance(double dt) override;

    // Paints the overlay's frame (ring, pictures or ornaments) about c; shared with the frame preview.
    static void paint_frame(QPainter& p, QPointF c, double r, const QString& frame_id, bool dead, double t);
    static void paint_gold_ring(QPainter& p, QPointF c, double r, bool dead);
    static void paint_level_badge(QPainter& p, QPointF c, double r, int level);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    static int variant_of(const QString& text);
    void update_animation_();
    // How far from the centre the overlay reaches; beyond the control it is painted as an overhang.
    double overlay_extent_() const;
    void update_overhang_();
    bool overlay_in_layer_() const;
    void redraw_();
    void invalidate_portrait_();
    QPixmap render_portrait_() const;
    void paint_back_(QPainter& p, QPointF c, double r) const;
    void paint_figure_(QPainter& p, QPointF c, double r) const;
    void paint_overlay_(QPainter& p, QPointF c, double r) const;
    void paint_rim_(QPainter& p, QPointF c, double r) const;
    void on_photo_ready_(const QString& account);

    QString name_;
    QString gender_;
    bool dead_ = false;
    bool talking_ = false;
    bool highlight_ = false;
    bool selected_ = false;
    int portrait_ = 0;
    QString frame_id_;
    bool ornate_ = false;
    bool compact_ = false;
    int level_ = 0;

    QString photo_account_;
    QString photo_version_;
    QPixmap photo_;
    QPointer<PhotoSource> waiting_on_;
    int variant_ = 0;
    double t_ = 0;
    int redraws_ = 0;
    mutable QPixmap portrait_cache_;
    mutable QPixmap rim_cache_;
};

} // namespace gt::ui
