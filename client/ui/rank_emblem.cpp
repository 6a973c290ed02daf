/*
 * Shows a rank as packaged art or, where there is none, as a shield that paint_drawn builds from
 * polygons. The widget paints what lies inside its own rectangle and an overhang layer paints what
 * sticks out, a halo or a crown tip; both read the same rank, dim flag and clock, so the two parts
 * join up. Changes of rank, dimming, size or parent go through update_layer_, which sets the
 * layer's margin from reach() and then repaints. The clock is animated while a legendary emblem is
 * visible and not dimmed.
 */
#include "ui/rank_emblem.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "catalogue/progression.h"
#include "gloamtide/catalogue.h"
#include "ui/deco.h"
#include "ui/overhang.h"
#include "ui/scaled_pictures.h"
#include "ui/sky.h"
#include "ui/ui.h"

namespace gt::ui {

const std::array<QColor, 4> RankEmblem::LEGEND_GLOW = {rgb(0xd4a531), rgb(0x9aa3c7), rgb(0xe8302f),
                                                       rgb(0xfff3c4)};

RankEmblem::RankEmblem(int rank, int d, QWidget* parent)
    : QWidget(parent) {
    // The height follows the 1.15 ratio that paint_drawn fits its shield to, so d = 48 asks for 48
    // by 56.
    setMinimumSize(d, int(std::ceil(1.15 * d)));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    set_rank(rank);
}

void RankEmblem::set_rank(int rank) {
    // The stored rank is clamped here because paint_halo_ uses it, less LEGENDARY_RANK, as an
    // index into LEGEND_GLOW.
    rank_ = catalogue::clamp_rank(rank);
    update_animation_();
    update_layer_();
}

void RankEmblem::set_dim(bool dim) {
    dim_ = dim;
    update_animation_();
    update_layer_();
}

bool RankEmblem::shows_halo_() const {
    return legendary() && !dim_ && !Progression::rank_art(rank_).isNull();
}

QRectF RankEmblem::halo_rect_() const {
    const double s = std::min(width(), height());
    const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
    // A quarter of the side is added all round. In a 48 by 56 control the box starts at (0, 4) and
    // the halo at (-12, -8), so reach() gives 12.
    return box.adjusted(-0.25 * s, -0.25 * s, 0.25 * s, 0.25 * s);
}

int RankEmblem::reach() const {
    if (!legendary()) return 0;
    if (Progression::rank_art(rank_).isNull()) {
        // The crown's tip stands 1.4 s above the shield's centre.
        const double s = std::min(double(width()), height() / 1.15) / 2;
        // The shield's centre is at 0.46 of the height, as in paint_drawn. For 48 by 56, s is 24
        // and the tip stands 33.6 above a centre at 25.76, so 7.84 sticks out; rounding up and one
        // spare pixel give 9.
        return std::max(0, int(std::ceil(1.4 * s - 0.46 * height())) + 1);
    }
    if (!shows_halo_()) return 0;
    const QRectF halo = halo_rect_();
    return std::max(0, int(std::ceil(std::max(-halo.left(), -halo.top()))));
}

void RankEmblem::paint_halo_(QPainter& p) const {
    const QColor glow = LEGEND_GLOW[std::size_t(rank_ - catalogue::LEGENDARY_RANK)];
    // The sine moves the opacity between 0.4 and 0.7.
    p.drawImage(halo_rect_(), PhaseSky::tinted(PhaseSky::glow(), at(glow, 0.55 + 0.15 * std::sin(2 * t_))));
}

void RankEmblem::update_layer_() {
    const int m = reach();
    if (m > 0 && parentWidget()) {
        Overhang::attach(this, m, [this](QPainter& p) {
            // The emblem paints itself inside its own rectangle; the layer adds only what lies beyond.
            const int r = reach();
            QPainterPath outside;
            outside.addRect(QRectF(rect()).adjusted(-r - 1, -r - 1, r + 1, r + 1));
            QPainterPath inside;
            inside.addRect(QRectF(rect()));
            // Clipping to the ring outside the control matters because halo and shadow are
            // translucent: painted by both the widget and the layer, they would come out denser
            // inside.
            p.setClipPath(outside.subtracted(inside));
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (Progression::rank_art(rank_).isNull())
                paint_drawn(p, size(), rank_, dim_, t_);
            else
                paint_halo_(p);
        });
    } else if (Overhang* layer = Overhang::of(this)) {
        // With nothing left to reach out, as after a change to a lower rank, the layer stays but
        // its margin drops to zero.
        layer->set_margin(0);
    }
    redraw_();
}

// Widget and layer each paint a part of the emblem, so both must be updated or the halo would fall
// out of step at the control's edge.
void RankEmblem::redraw_() {
    ++redraws_;
    update();
    if (Overhang* layer = Overhang::of(this); layer && layer->active()) layer->update();
}

void RankEmblem::resizeEvent(QResizeEvent*) {
    update_layer_();
}

bool RankEmblem::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange) update_layer_();
    return QWidget::event(e);
}

bool RankEmblem::legendary() const {
    return rank_ >= catalogue::LEGENDARY_RANK;
}

bool RankEmblem::wants_animation() const {
    return legendary() && !dim_;
}

void RankEmblem::set_clock(double t) {
    t_ = t;
    redraw_();
}

void RankEmblem::advance(double dt) {
    t_ += dt;
    // An emblem scrolled out of its list (a ladder, a board) keeps its clock but costs no painting.
    if (!Overhang::in_view(this)) return;
    redraw_();
}

void RankEmblem::update_animation_() {
    // The emblem is not yet visible when the constructor gets here, so showEvent asks again.
    set_animating(wants_animation() && isVisible());
}

void RankEmblem::showEvent(QShowEvent*) {
    update_animation_();
}

void RankEmblem::hideEvent(QHideEvent*) {
    set_animating(false);
}

int RankEmblem::chevrons_of(int rank) {
    rank = catalogue::clamp_rank(rank);
    // Ranks 0 to 5 carry one to six chevrons.
    return rank <= 5 ? rank + 1 : 0;
}

int RankEmblem::stars_of(int rank) {
    rank = catalogue::clamp_rank(rank);
    // Rank 6 carries two stars and rank 7 three.
    return (rank == 6 || rank == 7) ? rank - 4 : 0;
}

// The outline is built clockwise from the top left in units of s, then scaled and moved to c. The
// sides follow a quarter sine from (0.8, 0.1) to the point at (0, 1.05); halfway, at j = 4, the
// right side is at about (0.4, 0.77). The left loop runs t backwards so that the points go on in
// order.
QPolygonF RankEmblem::shield(QPointF c, double s, double k) {
    QPolygonF u;
    u << QPointF(-0.8, -0.8) << QPointF(0, -0.95) << QPointF(0.8, -0.8) << QPointF(0.8, 0.1);
    for (int j = 1; j <= 7; ++j) {
        const double t = j / 8.0;
        u << QPointF(0.8 * (1 - t), 0.1 + 0.95 * std::sin(t * M_PI / 2));
    }
    u << QPointF(0, 1.05);
    for (int j = 1; j <= 7; ++j) {
        const double t = 1 - j / 8.0;
        u << QPointF(-0.8 * (1 - t), 0.1 + 0.95 * std::sin(t * M_PI / 2));
    }
    u << QPointF(-0.8, 0.1);
    QPolygonF out;
    for (QPointF q : u)
        out << c + q * s * k;
    return out;
}

void RankEmblem::paint_drawn(QPainter& p, QSizeF size, int rank, bool dim, double t) {
    rank = catalogue::clamp_rank(rank);
    auto colors = Progression::rank_colors(rank);
    QColor metal = colors.metal, dark = colors.dark, shine = colors.shine;
    if (dim) {
        // Dimming replaces the metal by its luminance, scaled slightly less in red than in green
        // and blue, which leaves a faintly warm grey.
        const double g = 0.2126 * metal.redF() + 0.7152 * metal.greenF() + 0.0722 * metal.blueF();
        metal = QColor::fromRgbF(float(0.8 * g), float(0.78 * g), float(0.74 * g));
        dark = rgb(0x5f584e);
        shine = rgb(0xd6cfc2);
    }
    const double w = size.width(), h = size.height();
    const QPointF c(w / 2, 0.46 * h);
    const double s = std::min(w, h / 1.15) / 2;
    Deco::fill(p, shield(c, s, 1).translated(1.5, 2.5), at(Qt::black, 0.3));
    Deco::fill(p, shield(c, s, 1), dark);
    const QPolygonF inner = shield(c, s, 0.84);
    Deco::fill(p, inner, metal);
    Deco::stroke(p, inner, at(shine, 0.7), std::max(1.0, 0.05 * s), true);
    if (rank >= catalogue::LEGENDARY_RANK) {
        const QPointF base = c + QPointF(0, -1.02 * s);
        const double q = 0.42 * s;
        QPolygonF crown;
        for (QPointF u : {QPointF(-1, 0.3), QPointF(-1, -0.6), QPointF(-0.5, -0.05), QPointF(0, -0.9),
                          QPointF(0.5, -0.05), QPointF(1, -0.6), QPointF(1, 0.3)})
            crown << base + u * q;
        Deco::fill(p, crown, shine);
        Deco::disc(p, base + QPointF(0, -0.05 * q), 0.2 * q, dim ? dark : rgb(0xb3141b));
        Deco::disc(p, c + QPointF(0, 0.05 * s), 0.3 * s, dark);
        Deco::disc(p, c + QPointF(0, 0.05 * s), 0.22 * s, shine);
        if (!dim) {
            // The sweep repeats every 3.2 units of t, with x going from -0.3 to 1.3. At both ends
            // the slanted band lies wholly beside the shield, so the jump back is not seen.
            const double x = std::fmod(0.5 * t, 1.6) - 0.3;
            QPolygonF band{c + QPointF((x - 0.5) * 2 * s, -s), c + QPointF((x - 0.38) * 2 * s, -s),
                           c + QPointF((x - 0.58) * 2 * s, s), c + QPointF((x - 0.7) * 2 * s, s)};
            QPainterPath band_path, shield_path;
            band_path.addPolygon(band);
            shield_path.addPolygon(inner);
            p.setPen(Qt::NoPen);
            p.setBrush(at(Qt::white, 0.25));
            // Intersecting with the inner outline keeps the shine off the dark rim.
            p.drawPath(band_path.intersected(shield_path));
        }
    } else if (const int n = stars_of(rank); n > 0) {
        for (int k = 0; k < n; ++k)
            Deco::fill(p, Deco::star(c + QPointF((k - (n - 1) / 2.0) * 0.42 * s, 0), 0.2 * s, 0.09 * s),
                       shine);
    } else {
        const int chevrons = chevrons_of(rank);
        for (int k = 0; k < chevrons; ++k) {
            // The stack grows upward: the first chevron is 0.38 s below the centre and each
            // further one 0.24 s higher.
            const double y = c.y() + 0.38 * s - 0.24 * s * k;
            const QPolygonF chevron{
                {c.x() - 0.42 * s, y - 0.12 * s}, {c.x(), y + 0.08 * s}, {c.x() + 0.42 * s, y - 0.12 * s}};
            // The wider dark stroke goes first and remains as an edge around the bright one.
            Deco::stroke(p, chevron, at(dark, 0.9), std::max(1.5, 0.13 * s));
            Deco::stroke(p, chevron, shine, std::max(1.0, 0.07 * s));
        }
    }
}

void RankEmblem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap art = Progression::rank_art(rank_);
    if (art.isNull()) {
        paint_drawn(p, size(), rank_, dim_, t_);
        return;
    }
    const double s = std::min(width(), height());
    const QRectF box((width() - s) / 2, (height() - s) / 2, s, s);
    if (legendary() && !dim_) paint_halo_(p);
    const double aspect = double(art.width()) / std::max(1, art.height());
    // The longer side fills the square and the other keeps the proportions: 200 by 100 art in a 48
    // square becomes 48 by 24.
    const QSizeF fit = aspect >= 1 ? QSizeF(s, s / aspect) : QSizeF(s * aspect, s);
    const QRectF target(box.center().x() - fit.width() / 2, box.center().y() - fit.height() / 2, fit.width(),
                        fit.height());
    if (dim_) {
        QPixmap tinted(art.size());
        tinted.fill(Qt::transparent);
        QPainter tp(&tinted);
        tp.drawPixmap(0, 0, art);
        tp.setCompositionMode(QPainter::CompositionMode_Multiply);
        tp.fillRect(tinted.rect(), QColor::fromRgbF(0.55f, 0.55f, 0.55f));
        // Multiplying an opaque grey also fills the art's transparent pixels, so the art's own
        // alpha is applied again to cut the shape back out.
        tp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        tp.drawPixmap(0, 0, art);
        tp.end();
        p.setOpacity(0.55);
        p.drawPixmap(target, tinted, QRectF(tinted.rect()));
        return;
    }
    // The size is kept to at least one pixel each way, so a control with no room does not ask for
    // an empty picture.
    const QPixmap small = scaled_picture(art, target.size().toSize().expandedTo(QSize(1, 1)), device_ratio(p));
    p.drawPixmap(target, small, QRectF(small.rect()));
}

} // namespace gt::ui
