/*
 * Paints a logo: an emblem and, when text is shown, a gold word with a smaller line beneath it.
 * The setters store one value each and request a repaint, and paintEvent turns those values into
 * geometry and opacity. Sizes follow the widget's height, while its width only centres things. One
 * sweep value moves both the light band over the emblem and the glint along the letters, so the
 * two stay in step.
 */
#include "ui/zembrak_logo.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "catalogue/packaged_pictures.h"
#include "ui/deco.h"
#include "ui/sky.h"
#include "ui/ui.h"

namespace gt::ui {

namespace {

// Drawn when the packaged emblem is missing: a gold seal with a "Z", to the emblem's proportions.
QPixmap drawn_emblem() {
    // Built on the first call and shared afterwards. It is a QPixmap, so that call needs a running
    // GUI application.
    static const QPixmap pic = [] {
        QImage img(200, 200, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c(100, 100);
        QRadialGradient body(c + QPointF(-25, -30), 110);
        body.setColorAt(0, ZembrakLogo::GOLD_HI);
        body.setColorAt(0.45, ZembrakLogo::GOLD);
        body.setColorAt(1, ZembrakLogo::GOLD_MID);
        p.setPen(QPen(ZembrakLogo::GOLD_DARK, 5));
        p.setBrush(body);
        p.drawEllipse(c, 84, 84);
        p.setPen(QPen(ZembrakLogo::GOLD_DARK, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 70, 70);
        // Sets 24 studs 15 degrees apart at radius 77, midway between the rings at 84 and 70.
        for (int k = 0; k < 24; ++k) {
            const double a = 2 * M_PI * k / 24;
            Deco::disc(p, c + QPointF(std::cos(a), std::sin(a)) * 77, 2.2, ZembrakLogo::GOLD_DARK);
        }
        const QPolygonF z{{62, 58},   {140, 58}, {140, 72}, {86, 128}, {140, 128},
                          {140, 142}, {60, 142}, {60, 128}, {114, 72}, {62, 72}};
        // The shadow copy is filled first, so the letter covers all of it but the offset edge.
        Deco::fill(p, z.translated(2, 3), at(ZembrakLogo::GOLD_DARK, 0.6));
        Deco::fill(p, z, rgb(0x3d2a05));
        return QPixmap::fromImage(img);
    }();
    return pic;
}

QPixmap emblem_picture() {
    const QPixmap packaged = gt::Pictures::named("zembrak_emblem");
    return packaged.isNull() ? drawn_emblem() : packaged;
}

} // namespace

ZembrakLogo::ZembrakLogo(QWidget* parent)
    : QWidget(parent) {
    // Clicks pass through to whatever lies below. The direction is set explicitly so that a
    // right-to-left parent does not hand its own down.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayoutDirection(Qt::LeftToRight);
}

void ZembrakLogo::set_sweep(double v) {
    sweep_ = v;
    update();
}
void ZembrakLogo::set_emblem_alpha(double v) {
    emblem_alpha_ = v;
    update();
}
void ZembrakLogo::set_emblem_scale(double v) {
    emblem_scale_ = v;
    update();
}
void ZembrakLogo::set_word_alpha(double v) {
    word_alpha_ = v;
    update();
}
void ZembrakLogo::set_sub_alpha(double v) {
    sub_alpha_ = v;
    update();
}
void ZembrakLogo::set_show_text(bool on) {
    show_text_ = on;
    update();
}
void ZembrakLogo::set_glow_behind(bool on) {
    glow_behind_ = on;
    update();
}

// Brightness falls linearly from 1 at the sweep to 0 at a distance of 0.12: with the sweep at 0.5,
// a letter at 0.56 gets 0.5 and one at 0.62 gets none.
double ZembrakLogo::glint_at(double t, double sweep) {
    return std::clamp(1.0 - std::abs(t - sweep) / 0.12, 0.0, 1.0);
}

QFont ZembrakLogo::heavy_font(int size) {
    // The fonts must be registered before the family is asked for; repeated calls are fine.
    UI::load_fonts();
    return UI::packaged_font("Cinzel Black", size);
}

QFont ZembrakLogo::medium_font(int size) {
    UI::load_fonts();
    return UI::packaged_font("Cinzel Medium", size);
}

void ZembrakLogo::paint_emblem_(QPainter& p, QPointF c, double r, double a) const {
    if (a <= 0) return;
    // 86.5 is the drawn seal's outer radius, 84 plus half its 5-wide pen, so its edge lands at
    // 0.95 r. For r = 86.5 the 200-unit picture is drawn 190 wide.
    const double u = 0.95 * r / 86.5;
    if (glow_behind_) {
        const double side = 3.6 * r;
        p.drawImage(QRectF(c.x() - side / 2, c.y() - side / 2, side, side),
                    PhaseSky::tinted(PhaseSky::glow(), at(GOLD, 0.15 * a)));
    }
    const QPixmap pic = emblem_picture();
    p.save();
    p.setOpacity(std::min(1.0, a));
    const double side = 200 * u;
    p.drawPixmap(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), pic, QRectF(pic.rect()));
    p.restore();
    // A sweep outside 0 to 1 hides the band. Inside it, x0 runs from the left edge of the circle
    // to the right, and the slanted band, 0.2 r wide, is cut to a disc of 0.88 r so no light
    // spills past the emblem.
    if (sweep_ >= 0 && sweep_ <= 1) {
        const double x0 = c.x() - r + 2 * r * sweep_;
        QPainterPath band, disc;
        band.addPolygon(QPolygonF{{x0 - 0.15 * r, c.y() - r},
                                  {x0 + 0.05 * r, c.y() - r},
                                  {x0 - 0.15 * r, c.y() + r},
                                  {x0 - 0.35 * r, c.y() + r}});
        disc.addPolygon(Deco::ellipse(c, 0.88 * r, 0.88 * r, 32));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(1.0f, 0.95f, 0.8f, float(0.3 * a)));
        p.drawPath(band.intersected(disc));
    }
}

void ZembrakLogo::paint_word_(QPainter& p, double eh) const {
    const double w = width(), h = height();
    const int fs = std::max(1, int(0.22 * h));
    const QFont heavy = heavy_font(fs);
    const QFontMetricsF fm(heavy);
    const QString word = QStringLiteral("ZEMBRAK");
    const double g = 0.06 * fs;
    // Seven letters have six gaps; measuring W this way keeps the word centred.
    const double W = fm.horizontalAdvance(word) + 6 * g;
    const double left = (w - W) / 2;
    const double baseline = eh + 0.24 * h;
    double x = left;
    const int outline = std::max(2, fs / 22);
    for (const QChar ch : word) {
        const double cw = fm.horizontalAdvance(ch);
        // The letter's centre as a fraction of the word's width, the same 0 to 1 scale as the
        // sweep.
        const double t = (x + cw / 2 - left) / W;
        const double a = word_alpha_;
        if (a > 0) {
            // The order of layers matters: shadow, outline, mid-gold fill, then a lighter face
            // shifted up by 0.03 fs, which leaves a darker lower edge like a bevel. The fill
            // covers the inner half of the outline stroke. The glint reuses the face's offset to
            // lie exactly over it.
            QPainterPath letter;
            letter.addText(QPointF(x, baseline), heavy, QString(ch));
            p.setPen(Qt::NoPen);
            p.setBrush(at(Qt::black, 0.55 * a));
            p.drawPath(letter.translated(0, 0.05 * fs));
            p.setPen(QPen(at(GOLD_DARK, a), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(letter);
            p.setPen(Qt::NoPen);
            p.setBrush(at(GOLD_MID, a));
            p.drawPath(letter);
            p.setBrush(at(GOLD, 0.75 * a));
            p.drawPath(letter.translated(0, -0.03 * fs));
            const double gl = glint_at(t, sweep_);
            if (gl > 0) {
                p.setBrush(at(GOLD_HI, a * gl));
                p.drawPath(letter.translated(0, -0.03 * fs));
            }
        }
        x += cw + g;
    }
    // The line under the word, letter-spaced, between two short rules.
    const int ss = std::max(8, int(0.06 * h));
    const QFont medium = medium_font(ss);
    const QFontMetricsF mm(medium);
    const QString sub = QStringLiteral("GAME STUDIOS");
    double sw = 0;
    for (const QChar ch : sub)
        sw += mm.horizontalAdvance(ch) + 0.55 * ss;
    // Drops the spacing counted after the last letter, which would otherwise push the line off
    // centre to the left.
    sw -= 0.55 * ss;
    const double sx = (w - sw) / 2;
    const double sub_base = baseline + 0.12 * h;
    const double rule_y = sub_base - 0.35 * ss;
    p.setPen(QPen(at(GOLD_MID, 0.8 * sub_alpha_), 1));
    // Each rule starts 0.6 ss away from the text and is 0.1 h + 0.4 ss long: 24.8 for h = 200 and
    // ss = 12.
    p.drawLine(QPointF(sx - 0.1 * h - ss, rule_y), QPointF(sx - 0.6 * ss, rule_y));
    p.drawLine(QPointF(sx + sw + 0.6 * ss, rule_y), QPointF(sx + sw + 0.1 * h + ss, rule_y));
    p.setFont(medium);
    p.setPen(at(rgb(0xd9bd73), sub_alpha_));
    double lx = sx;
    // Must step by the same advance and spacing as the measuring loop above, or the text drifts
    // from its rules.
    for (const QChar ch : sub) {
        p.drawText(QPointF(lx, sub_base), QString(ch));
        lx += mm.horizontalAdvance(ch) + 0.55 * ss;
    }
}

void ZembrakLogo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double h = height();
    // With text the emblem keeps to the top half: at height 200 and scale 1 its centre is at y =
    // 52 with radius 46, spanning 6 to 98. Without text it uses the full height.
    const double eh = show_text_ ? 0.5 * h : h;
    paint_emblem_(p, QPointF(width() / 2.0, 0.52 * eh), 0.46 * eh * emblem_scale_, emblem_alpha_);
    if (show_text_) paint_word_(p, eh);
}

} // namespace gt::ui
