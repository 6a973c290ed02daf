#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace gt::ui {

// The backdrop behind every screen: a dark warm room lit by one lamp from above, with film grain,
// a red glow in the lower right, shadow in the lower left and darkened edges. Repaints only on resize.
class PhaseSky : public QWidget {
    Q_OBJECT
public:
    struct Light {
        QColor lamp;
        double strength;
        QColor base;
    };
    static const Light DEFAULT_LIGHT;
    // The light of a key: a phase of the game, or DEFAULT_LIGHT for a screen's own key.
    static Light light_for(const QString& key);

    explicit PhaseSky(const QString& key = "", QWidget* parent = nullptr);

    QString phase() const { return phase_; }
    // Kept for callers; the light was chosen at construction and stays.
    void set_phase(const QString& phase) { phase_ = phase; }
    const Light& light() const { return light_; }
    double darken() const { return darken_; }
    void set_darken(double v) { darken_ = v; }
    double top_shade() const { return top_shade_; }
    void set_top_shade(double v) { top_shade_ = v; }

    // Shared textures: a soft white radial glow and a seamlessly tiling grain, both 256 by 256.
    static const QImage& glow();
    static const QImage& grain();
    // A copy of `texture` coloured `color`, keeping the texture's own opacity times the colour's.
    static QImage tinted(const QImage& texture, const QColor& color);
    // The number of grain tiles across and down for a sky of that size.
    static QSize grain_tiles(QSize size);

    static void paint_sky(QPainter& p, QSize size, const Light& light);
    // The glow light, tinted, in the square of side 2 × radius about centre.
    static void paint_glow(QPainter& p, QPointF centre, double radius, const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString phase_;
    Light light_;
    double darken_ = 0;
    double top_shade_ = 0;
    QPixmap cache_;
};

} // namespace gt::ui
