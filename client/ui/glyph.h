#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include "ui/palette.h"

class QPainter;

namespace gt::ui {

// One named icon in one colour, drawn from lines, arcs, dots and filled shapes, scaled to its size.
class Glyph : public QWidget {
    Q_OBJECT
public:
    explicit Glyph(const QString& kind = "", int px = 40, QWidget* parent = nullptr);

    QString kind() const { return kind_; }
    void set_kind(const QString& kind);
    QColor color() const { return color_; }
    void set_color(const QColor& color);

    static QString for_role(const QString& role);
    static QString for_phase(const QString& phase);

    // Every name the table knows.
    static const QStringList& names();
    static bool knows(const QString& kind);
    // Stroke width for a glyph whose shorter side is s.
    static double stroke_width(double s);
    // The square a glyph is drawn in: centred, its side the shorter side of `area`.
    static QRectF square_in(const QRectF& area);
    // Draws `kind` into `area` with the glyph rules; an unknown name draws nothing.
    static void paint(QPainter& p, const QRectF& area, const QString& kind, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int reach() const;
    // Draws this glyph into its own rectangle (from its paint handler or its overhang layer).
    void paint_own_(QPainter& p) const;
    void follow_overhang_();

    QString kind_;
    QColor color_;
};

} // namespace gt::ui
