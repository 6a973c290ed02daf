/*
 * Paints a night-time detective's office as one 1920 x 1080 picture and returns it as a single
 * asset. picture() runs the painting steps from the far wall to the objects on the desk, and each
 * step covers what lies behind it, so their order is part of the composition. The steps share one
 * painter and hand it on with no pen set and no transform or clip left over. Steps that need
 * scatter create their own generator with a fixed seed, so changing one step's draws leaves the
 * others alone. Finishing passes then work on the whole image.
 */
#include "scene.h"

#include <QtMath>

#include <cmath>

namespace paint {
namespace {

// The objects are placed in absolute pixels for this frame size. Changing it would stretch the
// full-width fills but leave the objects where they are.
constexpr int W = 1920, H = 1080;

QPainterPath rounded(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void wall(QPainter& p) {
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, QColor(0x1e, 0x18, 0x12));
    g.setColorAt(0.6, QColor(0x2e, 0x22, 0x16));
    g.setColorAt(1, QColor(0x14, 0x0e, 0x0a));
    p.fillRect(0, 0, W, H, g);
    // Wallpaper stripes.
    for (int x = 0; x < W; x += 48)
        p.fillRect(QRectF(x, 0, 18, H), with_alpha(QColor(0x3a, 0x2c, 0x1c), 0.35));
    // Dado rail.
    p.fillRect(QRectF(0, 560, W, 14), QColor(0x24, 0x18, 0x10));
    // A thin light line along the upper edge makes the flat strip read as a raised rail. The same
    // trick returns on the window sill and the desk's front line.
    p.fillRect(QRectF(0, 560, W, 3), with_alpha(QColor(0xc8, 0x9a, 0x60), 0.25));
}

void city_window(QPainter& p) {
    const QRectF win(440, 70, 760, 500);
    p.save();
    // Buildings, clouds and rain are allowed to run past the window's edges; this clip cuts them
    // off at the glass.
    p.setClipRect(win);
    QLinearGradient sky(win.topLeft(), win.bottomLeft());
    sky.setColorAt(0, QColor(0x06, 0x0a, 0x1a));
    sky.setColorAt(0.6, QColor(0x1a, 0x22, 0x3e));
    sky.setColorAt(1, QColor(0x4a, 0x2a, 0x30));
    p.fillRect(win, sky);
    const QPointF moon(win.left() + 560, win.top() + 110);
    glow(p, moon, 200, with_alpha(QColor(0xe0, 0xe4, 0xf4), 0.25));
    p.fillPath(ellipse(moon, 42, 42), QColor(0xe8, 0xe6, 0xda));
    // Clouds, buildings, rain and drops all draw from this one generator in turn. Adding or
    // removing a draw changes everything random that follows it in this window.
    Rng rng(7);
    // Clouds across the moon.
    for (int i = 0; i < 14; ++i) {
        const QPointF c(win.left() + rng.range(200, 760), win.top() + rng.range(60, 170));
        p.fillPath(ellipse(c, rng.range(60, 140), rng.range(10, 24)),
                   with_alpha(QColor(0x2a, 0x30, 0x4a), rng.range(0.35, 0.7)));
    }
    // Rows go from far to near: tall and bluish first, low and almost black last, so that nearer
    // roofs cover the feet of the farther ones.
    for (int row = 0; row < 3; ++row) {
        // Starts 20 pixels outside the glass so that the left edge falls within a building's span
        // or close to it, and not on a neat wall at the frame.
        double x = win.left() - 20;
        const QColor wall_c = row == 0   ? QColor(0x2a, 0x2e, 0x48)
                              : row == 1 ? QColor(0x16, 0x18, 0x2a)
                                         : QColor(0x0a, 0x0a, 0x12);
        while (x < win.right()) {
            const double bw = rng.range(50, 130);
            const double bh = row == 0   ? rng.range(180, 300)
                              : row == 1 ? rng.range(120, 250)
                                         : rng.range(60, 150);
            const QRectF b(x, win.bottom() - bh, bw, bh);
            p.fillRect(b, wall_c);
            if (rng.unit() < 0.25) { // a spire or water tower
                p.fillPath(polygon({{b.center().x() - 8, b.top()},
                                    {b.center().x() + 8, b.top()},
                                    {b.center().x(), b.top() - rng.range(20, 60)}}),
                           wall_c);
            }
            // Lit panes lie on a 13 by 16 pixel grid. The margins keep the 6 pixel wide panes
            // inside the side walls, since wx stays below right - 8. Nearer rows are lit more
            // often: the chance is 0.2, 0.3 and 0.4 for rows 0, 1 and 2.
            for (double wy = b.top() + 10; wy < b.bottom() - 6; wy += 16)
                for (double wx = b.left() + 6; wx < b.right() - 8; wx += 13)
                    if (rng.unit() < 0.2 + 0.1 * row)
                        p.fillRect(QRectF(wx, wy, 6, 8),
                                   with_alpha(QColor(0xff, 0xcc, 0x70), rng.range(0.4, 0.95)));
            // The gap of 2 to 12 pixels lets the sky or a farther row show between buildings. It
            // also keeps x growing, which ends the loop.
            x += bw + rng.range(2, 12);
        }
    }
    // A crimson neon glow down the street.
    glow(p, QPointF(win.left() + 170, win.bottom() - 70), 120, with_alpha(QColor(0xff, 0x30, 0x40), 0.4));
    p.fillRect(QRectF(win.left() + 150, win.bottom() - 150, 26, 120), QColor(0xff, 0x5a, 0x60));
    // Rain on the glass.
    for (int i = 0; i < 420; ++i) {
        const QPointF d(rng.range(win.left(), win.right()), rng.range(win.top(), win.bottom()));
        p.setPen(QPen(with_alpha(QColor(0xc8, 0xd4, 0xe8), rng.range(0.1, 0.35)), rng.range(0.8, 1.8)));
        // The fixed step of 3 pixels to the left over a fall of 10 to 28 gives the streaks a
        // common slant, steeper for longer ones.
        p.drawLine(d, d + QPointF(-3, rng.range(10, 28)));
    }
    for (int i = 0; i < 120; ++i) {
        const QPointF d(rng.range(win.left(), win.right()), rng.range(win.top(), win.bottom()));
        p.setPen(Qt::NoPen);
        p.fillPath(ellipse(d, 2.5, 3.2), with_alpha(QColor(0xd8, 0xe0, 0xf0), 0.3));
    }
    // Venetian blinds pulled half down.
    for (int i = 0; i < 9; ++i) {
        // Slats are 14 pixels high at a pitch of 19, so 5 pixel gaps let the view through. The
        // ninth ends 8 * 19 + 14 = 166 pixels below the top, and the moon is seen in strips behind
        // them.
        const double y = win.top() + i * 19;
        QLinearGradient slat(0, y, 0, y + 14);
        slat.setColorAt(0, QColor(0x6a, 0x5a, 0x44));
        slat.setColorAt(1, QColor(0x2a, 0x20, 0x16));
        p.fillRect(QRectF(win.left(), y, win.width(), 14), slat);
    }
    // Ends the clip, without which the frame and sill outside the glass would not appear.
    p.restore();
    // Frame and mullions.
    p.setPen(Qt::NoPen);
    const QColor wood(0x3a, 0x26, 0x16);
    // Subtracting the glass area leaves a ring 26 pixels wide, so the view painted before stays
    // visible.
    p.fillPath(rounded(win.adjusted(-26, -26, 26, 26), 4).subtracted(rounded(win, 1)), wood);
    p.fillRect(QRectF(win.center().x() - 9, win.top(), 18, win.height()), wood);
    p.fillRect(QRectF(win.left(), win.top() + 250, win.width(), 16), wood);
    // The sill starts 20 pixels below the glass and so overlaps the last 6 pixels of the frame,
    // leaving no gap between them. It sticks out 46 pixels on either side, past the frame's 26.
    p.fillRect(QRectF(win.left() - 46, win.bottom() + 20, win.width() + 92, 24), QColor(0x4a, 0x32, 0x1e));
    p.fillRect(QRectF(win.left() - 46, win.bottom() + 20, win.width() + 92, 4),
               with_alpha(QColor(0xe8, 0xb0, 0x70), 0.3));
    // The window's light falls in bars across the room.
    for (int i = 0; i < 6; ++i) {
        // Each bar lies 64 pixels lower and its right end moves out faster than its left, 60
        // pixels against 30, so the bars widen as they come nearer. The very low alpha tints the
        // wall without hiding it.
        const double y = 620 + i * 64;
        p.fillPath(polygon({{380.0 + i * 30, y},
                            {1260.0 + i * 60, y - 10},
                            {1300.0 + i * 60, y + 22},
                            {360.0 + i * 30, y + 30}}),
                   with_alpha(QColor(0x9a, 0xb0, 0xe0), 0.05));
    }
}

void evidence_board(QPainter& p) {
    // A cork board on the wall: pinned photographs and notes joined by red string.
    const QRectF board(1290, 96, 500, 320);
    p.fillRect(board.translated(8, 12), with_alpha(Qt::black, 0.45));
    p.fillRect(board.adjusted(-14, -14, 14, 14), QColor(0x3a, 0x24, 0x12));
    QLinearGradient cork(board.topLeft(), board.bottomRight());
    cork.setColorAt(0, QColor(0x9a, 0x6e, 0x40));
    cork.setColorAt(1, QColor(0x6a, 0x46, 0x24));
    p.fillRect(board, cork);
    // The specks and the lengths of the note lines share this generator. Changing the number of
    // specks therefore changes the notes as well.
    Rng rng(31);
    for (int i = 0; i < 900; ++i)
        p.fillRect(QRectF(rng.range(board.left(), board.right() - 3),
                          rng.range(board.top(), board.bottom() - 3), 3, 3),
                   with_alpha(rng.unit() < 0.5 ? QColor(0x4a, 0x30, 0x16) : QColor(0xc0, 0x90, 0x58), 0.4));
    struct Pin {
        // The point the card turns about, not the pin's head. The head and the string are placed
        // 30 pixels above it.
        QPointF at;
        bool photo;
        // Degrees, clockwise when positive.
        double turn;
    };
    const Pin pins[] = {{{1370, 170}, true, -5},  {{1520, 150}, false, 4}, {{1680, 180}, true, 6},
                        {{1420, 320}, false, -3}, {{1600, 320}, true, -7}, {{1730, 330}, false, 8}};
    for (const Pin& pin : pins) {
        p.save();
        // Moves the origin to the card, so that the shapes below are given around its own middle
        // and tilt with it.
        p.translate(pin.at);
        p.rotate(pin.turn);
        if (pin.photo) {
            p.fillRect(QRectF(-44, -34, 88, 100).translated(3, 4), with_alpha(Qt::black, 0.35));
            p.fillRect(QRectF(-44, -34, 88, 100), QColor(0xf2, 0xec, 0xdc));
            p.fillRect(QRectF(-38, -28, 76, 70), QColor(0x3a, 0x38, 0x36));
            p.fillPath(ellipse(QPointF(0, 0), 14, 17), QColor(0x14, 0x12, 0x12));
            p.fillPath(ellipse(QPointF(0, -14), 26, 5), QColor(0x0a, 0x0a, 0x0a));
            p.fillPath(polygon({{-32, 42}, {-24, 22}, {24, 22}, {32, 42}}), QColor(0x0a, 0x0a, 0x0a));
        } else {
            p.fillRect(QRectF(-40, -30, 80, 64).translated(3, 4), with_alpha(Qt::black, 0.35));
            p.fillRect(QRectF(-40, -30, 80, 64), colors::PAPER_LIGHT);
            for (int l = 0; l < 4; ++l)
                p.fillRect(QRectF(-30, -16 + l * 12, rng.range(30, 58), 4), with_alpha(colors::DESK, 0.6));
        }
        p.restore();
    }
    // Red string from pin to pin, then the pins on top.
    p.setPen(QPen(with_alpha(QColor(0xd0, 0x18, 0x20), 0.9), 2.5));
    // Indexes into pins, in the order the string visits them. The first seven entries make a
    // closed loop, 0 1 2 5 4 3 0, and the last two add the crossings 0 to 4 and 4 to 1.
    const int order[] = {0, 1, 2, 5, 4, 3, 0, 4, 1};
    // The 9 is the length of order and must change with it; nine stops give eight stretches of
    // string.
    for (int i = 0; i + 1 < 9; ++i)
        p.drawLine(pins[order[i]].at + QPointF(0, -30), pins[order[i + 1]].at + QPointF(0, -30));
    p.setPen(Qt::NoPen);
    for (const Pin& pin : pins) {
        // Drawn after the string so the heads cover its ends. The offset ignores the card's tilt:
        // at 8 degrees the head sits about 4 pixels beside the spot that turned with the card.
        p.fillPath(ellipse(pin.at + QPointF(1, -28), 7, 7), with_alpha(Qt::black, 0.4));
        p.fillPath(ellipse(pin.at + QPointF(0, -30), 6.5, 6.5), colors::CRIMSON);
        p.fillPath(ellipse(pin.at + QPointF(-2, -32), 2.2, 2.2), with_alpha(Qt::white, 0.7));
    }
    // It hangs in the room's half-light, dimmer than the desk under the lamp.
    QLinearGradient dusk(board.topLeft(), board.bottomLeft());
    dusk.setColorAt(0, with_alpha(Qt::black, 0.35));
    dusk.setColorAt(1, with_alpha(Qt::black, 0.2));
    // Uses the same 14 pixel margin as the wooden frame, so that the frame is dimmed together with
    // the cork and the pins.
    p.fillRect(board.adjusted(-14, -14, 14, 14), dusk);
}

void cabinet(QPainter& p) {
    // A filing cabinet on the left, an ashtray with a burning cigarette on top.
    const QRectF cab(40, 400, 330, 680);
    QLinearGradient steel(cab.topLeft(), cab.topRight());
    steel.setColorAt(0, QColor(0x3a, 0x3a, 0x34));
    steel.setColorAt(1, QColor(0x1a, 0x1a, 0x18));
    p.fillRect(cab, steel);
    p.fillRect(QRectF(cab.left(), cab.top(), cab.width(), 8), QColor(0x5a, 0x58, 0x50));
    for (int i = 0; i < 3; ++i) {
        // Drawers are 180 pixels high at a pitch of 200, which leaves 20 pixels of steel between
        // them. desk() later covers the cabinet from y = 700 down.
        const QRectF drawer(cab.left() + 20, cab.top() + 30 + i * 200, cab.width() - 40, 180);
        p.fillRect(drawer, QColor(0x2c, 0x2c, 0x28));
        p.fillRect(QRectF(drawer.center().x() - 40, drawer.top() + 30, 80, 16), QColor(0x8a, 0x80, 0x6a));
        p.fillRect(QRectF(drawer.center().x() - 30, drawer.top() + 60, 60, 26), QColor(0xd8, 0xc8, 0xa0));
    }
    const QPointF tray(221, 395);
    p.fillPath(ellipse(tray, 62, 16), QColor(0x20, 0x1c, 0x1a));
    p.fillPath(ellipse(tray + QPointF(0, -4), 58, 12), QColor(0x6a, 0x64, 0x5a));
    p.fillPath(ellipse(tray + QPointF(0, -4), 44, 8), QColor(0x2a, 0x24, 0x20));
    p.setPen(QPen(QColor(0xee, 0xe8, 0xdc), 8, Qt::SolidLine, Qt::FlatCap));
    // The flat cap makes the line stop exactly at its end point, tray + (-2, -12), which is (219,
    // 383).
    p.drawLine(tray + QPointF(-60, -6), tray + QPointF(-2, -12)); // ends near 11.5% of the width
    p.setPen(Qt::NoPen);
    // The ember is written out as the cigarette's end point and does not follow tray. Moving the
    // tray means changing both this glow and the dot below.
    glow(p, QPointF(219, 383), 22, QColor(0xff, 0x70, 0x20, 230));
    p.fillPath(ellipse(QPointF(219, 383), 5, 5), QColor(0xff, 0xc0, 0x60));
    // A hat on the cabinet and a coat hanging beside it.
    const QPointF hat(100, 388);
    p.fillPath(ellipse(hat, 70, 14), QColor(0x16, 0x12, 0x10));
    QPainterPath crown;
    crown.moveTo(hat + QPointF(-42, 0));
    // The two curves are mirror images that meet at -44, lower than their control points at -58,
    // which leaves the dent in the top of the crown.
    crown.cubicTo(hat + QPointF(-46, -50), hat + QPointF(-10, -58), hat + QPointF(0, -44));
    crown.cubicTo(hat + QPointF(10, -58), hat + QPointF(46, -50), hat + QPointF(42, 0));
    crown.closeSubpath();
    p.fillPath(crown, QColor(0x22, 0x1c, 0x18));
    // The band is 84 pixels wide, matching the crown's foot from -42 to 42.
    p.fillRect(QRectF(hat.x() - 42, hat.y() - 16, 84, 10), QColor(0x5a, 0x14, 0x18));
    // Moonlight from the window catches the hat's crown and brim.
    p.strokePath(crown, QPen(with_alpha(QColor(0x9a, 0xb0, 0xe0), 0.35), 3));
    p.strokePath(ellipse(hat, 70, 14), QPen(with_alpha(QColor(0x9a, 0xb0, 0xe0), 0.25), 2));
}

void lamp(QPainter& p) {
    // A brass desk lamp on the right with a green shade, lighting the desk.
    const QPointF base(1560, 860);
    // Laid down before the lamp itself, so that it brightens the room and desk behind but does not
    // wash out the brass and the shade.
    glow(p, QPointF(1500, 760), 700, with_alpha(QColor(0xff, 0xc8, 0x78), 0.28));
    p.fillPath(ellipse(base, 120, 26), QColor(0x4a, 0x32, 0x10));
    p.fillPath(ellipse(base + QPointF(0, -8), 110, 20), colors::GOLD_MID);
    // The post runs from 480 to 852, the middle of the upper base plate. Its top ends up hidden,
    // because the shade painted next reaches up to about 462 at the centre.
    p.fillRect(QRectF(base.x() - 8, 480, 16, 372), colors::GOLD_DARK);
    p.fillRect(QRectF(base.x() - 4, 480, 4, 372), with_alpha(colors::GOLD_HI, 0.5));
    QPainterPath shade;
    shade.moveTo(1390, 560);
    // A curve touches only its end points. With both controls at 430 it peaks three quarters of
    // the way up from 560, at about 462.
    shade.cubicTo(1400, 430, 1720, 430, 1730, 560);
    shade.closeSubpath();
    QLinearGradient green(1390, 440, 1730, 560);
    green.setColorAt(0, QColor(0x3a, 0x6a, 0x44));
    green.setColorAt(0.5, QColor(0x1a, 0x3a, 0x22));
    green.setColorAt(1, QColor(0x08, 0x14, 0x0a));
    p.fillPath(shade, green);
    p.fillRect(QRectF(1388, 556, 344, 10), colors::GOLD_MID);
    // The bright underside of the shade.
    p.fillPath(ellipse(QPointF(1560, 566), 168, 16), QColor(0xff, 0xe8, 0xb0));
    // The upper corners match the ends of the bright ellipse, 1560 - 168 = 1392 and 1560 + 168 =
    // 1728, so the beam seems to leave the shade's opening. It spreads down to the bottom of the
    // picture.
    QPainterPath cone = polygon({{1392, 566}, {1728, 566}, {1900, 1080}, {1100, 1080}});
    QLinearGradient light(0, 566, 0, 1080);
    light.setColorAt(0, with_alpha(QColor(0xff, 0xe0, 0xa0), 0.2));
    light.setColorAt(1, with_alpha(QColor(0xff, 0xe0, 0xa0), 0.03));
    p.fillPath(cone, light);
}

void desk(QPainter& p) {
    const double top = 700;
    QLinearGradient wood(0, top, 0, H);
    wood.setColorAt(0, QColor(0x4a, 0x2c, 0x16));
    wood.setColorAt(1, QColor(0x1e, 0x10, 0x08));
    // These colours are opaque, so the fill hides whatever earlier steps painted below y = 700,
    // including the lower part of the cabinet. It has to come before the lamp and the objects that
    // stand on the desk.
    p.fillRect(QRectF(0, top, W, H - top), wood);
    Rng rng(11);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) { // grain lines
        const double y = rng.range(top, H);
        p.fillRect(QRectF(0, y, W, rng.range(1, 3)),
                   with_alpha(QColor(0x14, 0x0a, 0x04), rng.range(0.15, 0.4)));
    }
    p.fillRect(QRectF(0, top, W, 6), with_alpha(QColor(0xf0, 0xb8, 0x70), 0.35));
    // The lamp's pool of light on the desk.
    QRadialGradient pool(QPointF(1380, 930), 620);
    pool.setColorAt(0, with_alpha(QColor(0xff, 0xd8, 0x98), 0.35));
    // Fading to full transparency leaves no visible edge. Beyond the radius of 620, which on the
    // left means x below 760, the desk keeps its own colour.
    pool.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, top, W, H - top), pool);
}

void papers(QPainter& p) {
    // An open manila folder with a typed report, a photograph clipped to it, a red stamp.
    p.save();
    // From here to the last restore, coordinates are relative to the folder's fold, and the sheet,
    // stamp and photograph all tilt with it.
    p.translate(980, 900);
    p.rotate(-6);
    p.fillPath(rounded(QRectF(-430, -150, 860, 330).translated(8, 12), 6), with_alpha(Qt::black, 0.4));
    p.fillPath(rounded(QRectF(-430, -150, 860, 330), 6), colors::MANILA);
    // The tab reaches from -172 to -132, so its lower 18 pixels lie on the folder in the same
    // colour. That hides its lower rounded corners and leaves 22 pixels sticking out.
    p.fillPath(rounded(QRectF(-430, -172, 200, 40), 6), colors::MANILA);
    p.fillRect(QRectF(-2, -150, 4, 330), with_alpha(QColor(0x8a, 0x70, 0x40), 0.6));
    // Report sheet on the right half.
    p.fillRect(QRectF(30, -135, 380, 300), colors::PAPER_LIGHT);
    Rng rng(23);
    for (int line = 0; line < 12; ++line) {
        double x = 60;
        const double y = -100 + line * 21;
        while (x < 380) {
            const double wlen = rng.range(18, 60);
            // A word that would pass the right margin ends the line and is dropped, which gives
            // the ragged edge of typed text. With x at 340 and a width of 45 the word would end at
            // 385, so the line stops there.
            if (x + wlen > 380) break;
            p.fillRect(QRectF(x, y, wlen, 5), with_alpha(QColor(0x2a, 0x21, 0x18), 0.7));
            x += wlen + 9;
        }
    }
    // Red stamp frame.
    p.save();
    // Nested inside the folder's transform, so the stamp's own -9 degrees add to the folder's -6.
    p.translate(260, 110);
    p.rotate(-9);
    p.setPen(QPen(with_alpha(colors::CRIMSON, 0.85), 5));
    // drawRect fills with the current brush; with none, only the frame is drawn and the report
    // shows through.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(-80, -24, 160, 48));
    p.setPen(Qt::NoPen);
    // Five blocks stand in for letters. They run from -64 to -64 + 4 * 27 + 20 = 64, so they are
    // centred in the frame.
    for (int i = 0; i < 5; ++i)
        p.fillRect(QRectF(-64 + i * 27, -9, 20, 18), with_alpha(colors::CRIMSON, 0.75));
    p.restore();
    // Photograph with a paper clip.
    p.save();
    // Back in the folder's coordinates, since the stamp's own transform has been undone. The 4
    // degrees against the folder's -6 leave the print tilted by -2 on the desk.
    p.translate(-220, 0);
    p.rotate(4);
    p.fillRect(QRectF(-150, -130, 300, 270).translated(5, 8), with_alpha(Qt::black, 0.35));
    p.fillRect(QRectF(-150, -130, 300, 270), QColor(0xf4, 0xee, 0xe0));
    QLinearGradient photo(0, -115, 0, 90);
    photo.setColorAt(0, QColor(0x5a, 0x58, 0x54));
    photo.setColorAt(1, QColor(0x1a, 0x18, 0x16));
    // Leaves a pale margin of 15 pixels at the top and sides and 50 at the bottom. The shoulders
    // below end at y = 90, exactly on the picture's lower edge.
    p.fillRect(QRectF(-135, -115, 270, 205), photo);
    // A man in a hat, in grey.
    p.fillPath(ellipse(QPointF(0, -20), 36, 44), QColor(0x12, 0x10, 0x10));
    p.fillPath(ellipse(QPointF(0, -52), 70, 12), QColor(0x0a, 0x08, 0x08));
    p.fillPath(polygon({{-40, -52}, {-34, -96}, {34, -96}, {40, -52}}), QColor(0x0a, 0x08, 0x08));
    p.fillPath(polygon({{-110, 90}, {-90, 30}, {-30, 16}, {30, 16}, {90, 30}, {110, 90}}),
               QColor(0x0a, 0x08, 0x08));
    p.setPen(QPen(with_alpha(colors::CRIMSON, 0.9), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(0, -30), 80, 80); // circled in red ink
    p.setPen(QPen(QColor(0xb0, 0xb4, 0xb8), 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Starts at -150, 20 pixels above the print's upper edge, so the clip appears to grip it from
    // outside.
    p.drawRoundedRect(QRectF(-20, -150, 40, 70), 18, 18);
    p.setPen(Qt::NoPen);
    p.restore();
    p.restore();
}

void props(QPainter& p) {
    // A glass of whisky.
    const QPointF glass(1640, 930);
    // The glass is built from translucent layers, and their order decides how they mix: shadow,
    // body, whisky, ice, rim and a streak of light on top.
    p.fillPath(ellipse(glass + QPointF(0, 95), 76, 16), with_alpha(Qt::black, 0.4));
    p.fillPath(rounded(QRectF(glass.x() - 62, glass.y() - 40, 124, 140), 12),
               with_alpha(QColor(0xe8, 0xe4, 0xdc), 0.25));
    p.fillPath(rounded(QRectF(glass.x() - 58, glass.y() + 20, 116, 76), 10),
               with_alpha(QColor(0xc8, 0x7a, 0x20), 0.8));
    // The cube begins 10 pixels above the whisky's surface at glass.y() + 20, so it looks afloat.
    p.fillPath(rounded(QRectF(glass.x() - 30, glass.y() + 10, 40, 36), 6),
               with_alpha(QColor(0xf0, 0xf4, 0xf8), 0.5));
    p.fillPath(ellipse(glass + QPointF(0, -40), 62, 10), with_alpha(QColor(0xf0, 0xf0, 0xea), 0.3));
    p.fillRect(QRectF(glass.x() - 54, glass.y() - 30, 8, 120), with_alpha(Qt::white, 0.35));
    // A revolver lying at the front left, lit along its top by the lamp.
    p.save();
    // Origin at the rear end of the barrel, which points along positive x. The turn of -12 degrees
    // lifts the muzzle towards the upper right.
    p.translate(420, 940);
    p.rotate(-12);
    const QColor steel(0x16, 0x16, 0x1a);
    const QColor shine = with_alpha(QColor(0xe8, 0xd8, 0xc0), 0.55);
    p.fillPath(rounded(QRectF(0, -34, 250, 22), 5), steel);   // barrel
    p.fillPath(rounded(QRectF(236, -40, 14, 8), 2), steel);   // front sight
    p.fillPath(rounded(QRectF(-30, -38, 40, 34), 4), steel);  // frame
    p.fillPath(rounded(QRectF(-86, -50, 70, 56), 16), steel); // cylinder
    for (int f = 0; f < 3; ++f)
        p.fillRect(QRectF(-78 + f * 20, -44, 6, 44), with_alpha(QColor(0x3a, 0x3a, 0x44), 0.9));
    p.fillPath(polygon({{-92, -44}, {-118, -66}, {-108, -72}, {-80, -50}}), steel); // hammer
    QPainterPath grip;
    grip.moveTo(-96, -10);
    grip.cubicTo(-140, 10, -176, 58, -170, 104);
    grip.lineTo(-112, 112);
    grip.cubicTo(-110, 64, -88, 30, -56, 8);
    grip.closeSubpath();
    QLinearGradient walnut(-170, 0, -60, 0);
    walnut.setColorAt(0, QColor(0x2a, 0x14, 0x0a));
    walnut.setColorAt(1, QColor(0x6a, 0x3a, 0x1c));
    p.fillPath(grip, walnut);
    p.strokePath(grip, QPen(steel, 4));
    p.strokePath(ellipse(QPointF(-46, 26), 26, 20), QPen(steel, 7)); // trigger guard
    // The light strips come after the steel shapes and follow the upper edges of barrel and
    // cylinder. They turn with the gun, as they share its transform.
    p.fillRect(QRectF(0, -34, 246, 4), shine);
    p.fillRect(QRectF(-84, -50, 66, 4), shine);
    p.restore();
    // A black telephone at the left, its dial lit at the edge.
    const QPointF phone(190, 860);
    p.fillPath(ellipse(phone + QPointF(0, 70), 150, 26), with_alpha(Qt::black, 0.45));
    QPainterPath base;
    base.moveTo(phone + QPointF(-130, 70));
    base.cubicTo(phone + QPointF(-120, -10), phone + QPointF(120, -10), phone + QPointF(130, 70));
    base.closeSubpath();
    p.fillPath(base, QColor(0x10, 0x0e, 0x0e));
    p.strokePath(base, QPen(with_alpha(QColor(0xff, 0xd0, 0x90), 0.25), 2.5));
    p.fillPath(ellipse(phone + QPointF(0, 30), 48, 30), QColor(0x1e, 0x1a, 0x18));
    p.strokePath(ellipse(phone + QPointF(0, 30), 48, 30), QPen(with_alpha(colors::GOLD_MID, 0.6), 3));
    for (int h = 0; h < 10; ++h) {
        // Ten holes at 30 degree steps from 27 to 297 degrees, running clockwise on screen because
        // y grows downward. The remaining 90 degrees at the right stay empty, like the gap by a
        // dial's finger stop. The radii 34 and 20 flatten the ring to suit the oval dial.
        const double a = M_PI * (0.15 + 1.5 * h / 9.0);
        p.fillPath(ellipse(phone + QPointF(std::cos(a) * 34, 30 + std::sin(a) * 20), 6, 4),
                   QColor(0x40, 0x3a, 0x34));
    }
    p.fillPath(ellipse(phone + QPointF(0, 30), 14, 9), QColor(0xd8, 0xc8, 0xa0));
    QPainterPath handset;
    handset.moveTo(phone + QPointF(-150, -20));
    handset.cubicTo(phone + QPointF(-130, -60), phone + QPointF(130, -60), phone + QPointF(150, -20));
    handset.lineTo(phone + QPointF(120, -10));
    handset.cubicTo(phone + QPointF(80, -34), phone + QPointF(-80, -34), phone + QPointF(-120, -10));
    handset.closeSubpath();
    p.fillPath(handset, QColor(0x0c, 0x0a, 0x0a));
    p.strokePath(handset, QPen(with_alpha(QColor(0xff, 0xd0, 0x90), 0.22), 2));
    // The two end pieces go on after the handset's light outline and cover it at the tips.
    for (double sgn : {-1.0, 1.0})
        p.fillPath(ellipse(phone + QPointF(sgn * 140, -14), 34, 22), QColor(0x0c, 0x0a, 0x0a));
    // Scattered playing cards in the four role colours, face down.
    const QColor role_colors[] = {QColor(0xE0, 0x28, 0x3F), QColor(0xE0, 0xB4, 0x57),
                                  QColor(0x3F, 0xA2, 0xFF), QColor(0x7F, 0xB8, 0x9A)};
    // The limit matches the four entries of role_colors. The turns are -20, -8, 4 and 16 degrees,
    // and each card moves right and slightly up, so they fan out with the later ones on top.
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(1250 + i * 46, 1010 - i * 8);
        p.rotate(-20 + i * 12);
        p.fillPath(rounded(QRectF(-52, -76, 104, 152).translated(4, 6), 8), with_alpha(Qt::black, 0.4));
        p.fillPath(rounded(QRectF(-52, -76, 104, 152), 8), QColor(0x16, 0x0e, 0x0a));
        // The two borders are set in by 6 and 12 pixels from the card's edge, which is at 52 and
        // 76 from its middle.
        p.strokePath(rounded(QRectF(-46, -70, 92, 140), 6), QPen(role_colors[i], 3));
        p.strokePath(rounded(QRectF(-40, -64, 80, 128), 4), QPen(colors::GOLD_MID, 1.5));
        p.fillPath(ellipse(QPointF(0, 0), 18, 18), with_alpha(role_colors[i], 0.85));
        p.restore();
    }
}

QImage picture() {
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is given a solid base before painting starts.
    img.fill(Qt::black);
    QPainter p(&img);
    prepare(p);
    p.setPen(Qt::NoPen);
    wall(p);
    city_window(p);
    evidence_board(p);
    cabinet(p);
    desk(p);
    lamp(p);
    papers(p);
    props(p);
    vignette(p, QRectF(0, 0, W, H), 0.75);
    // The passes below change the image directly, so the painter has to let go of it first. The
    // vignette still needs the painter and therefore comes before this.
    p.end();
    brush_pass(img, 501, 26000, 18, 5, 0.22, -0.3, 0.4);
    // Comes last so that the brush pass does not work over the grain.
    grain(img, 502, 0.03);
    return img;
}

} // namespace

QList<Asset> scene() {
    return {{"assets/art/bg_start.webp", picture(), {}}};
}

} // namespace paint
