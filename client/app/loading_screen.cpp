/*
 * Runs the start-up screen frame by frame. advance() moves the clock and the particles, asks
 * goal_for how far the start has come, moves shown_ toward that target and emits finished() once.
 * The facts behind the goal come from warm_up_, which runs from the event loop, and from Net's
 * signals. Painting only reads this state, and LoadingBar reads shown() and time() back from the
 * screen that owns it.
 */
#include "app/loading_screen.h"

#include "app/intro_screen.h"
#include "assets/asset_paths.h"
#include "gloamtide/protocol.h"
#include "loc/strings.h"
#include "net/message.h"
#include "net/net.h"
#include "net/protocol_names.h"
#include "ui/avatar.h"
#include "ui/box.h"
#include "ui/sky.h"
#include "ui/studio_brand.h"
#include "ui/ui.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using gt::ui::UI;

// The card's progress bar: a thin track, the crimson fill and a glint running along it.
class LoadingBar : public QWidget {
public:
    explicit LoadingBar(const LoadingScreen* screen)
        : screen_(screen) {
        setFixedHeight(12);
        setMinimumWidth(240);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The track takes the middle 70% of the widget: at 240 px it is 168 px long and starts at
        // 36.
        const double w = 0.7 * width();
        const double left = (width() - w) / 2;
        const double y = 6;
        p.setPen(QPen(gt::ui::at(UI::LINE, 0.5), 2));
        p.drawLine(QPointF(left, y), QPointF(left + w, y));
        const double f = w * std::clamp(screen_->shown(), 0.0, 1.0);
        if (f <= 0) return;
        p.setPen(QPen(UI::CRIMSON, 4, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(left, y), QPointF(left + f, y));
        if (f > 12) {
            // The phase runs from 0 to 1.4 in about 2.3 s, carrying the glint from 0.2 f before
            // the fill to beyond its end. Clipping to the fill hides it for part of each round.
            // With f = 100 and phase 0.1 it spans -10 to 8 from the left end, so only 0 to 8 is
            // drawn.
            const double sx = left + std::fmod(screen_->time() * 0.6, 1.4) * f - 0.2 * f;
            const double a = std::max(sx, left);
            const double b = std::min(sx + 0.18 * f, left + f);
            if (b > a) {
                p.setPen(QPen(QColor::fromRgbF(1.0f, 0.88f, 0.58f, 0.75f), 4, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(QPointF(a, y), QPointF(b, y));
            }
        }
    }

private:
    const LoadingScreen* screen_;
};

namespace {

// The paper card at the bottom centre.
class PaperCard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        gt::ui::BoxStyle style = UI::card_box(QColor::fromRgbF(0xf6 / 255.0f, 0xef / 255.0f, 0xdf / 255.0f, 0.95f),
                                              gt::ui::rgb(0xc9a24a));
        gt::ui::paint_box(p, QRectF(rect()).adjusted(3, 2, -3, -5), style);
    }
};

// Holds Latin and Arabic letters, digits and a dash, so that measuring it makes Qt prepare glyphs
// for both scripts.
constexpr const char* FONT_SAMPLE = "Gloamtide غلومتايد 0123 — مدينة";

} // namespace

// Later assignments override earlier ones, so their order matters. Without assets the target stays
// 0.15 even when connected. Assets alone give 0.35, and a connection raises that to 0.7 for a
// player whose profile is done but who is not signed in. A sign-in, or having no finished profile,
// gives 1.0.
LoadingScreen::Goal LoadingScreen::goal_for(bool assets_ok, bool connected, bool signed_in, bool profile_done,
                                            double time) {
    Goal g{0.15, "loading_assets"};
    if (assets_ok) g = {0.35, "loading_connect"};
    if (assets_ok && connected) g = profile_done ? Goal{0.7, "loading_sign_in"} : Goal{1.0, "loading_ready"};
    if (assets_ok && connected && (signed_in || !profile_done)) g = {1.0, "loading_ready"};
    // Only the target is overridden. After 7 s without a connection the bar fills while the status
    // still names the step being waited for.
    if (time > MAX_WAIT) g.target = 1.0;
    return g;
}

LoadingScreen::LoadingScreen()
    : smoke_(IntroScreen::particles(14, 6.0, QPointF(6, -14), 0.5, 1.4, QColor::fromRgbF(0.85f, 0.82f, 0.76f, 0.14f),
                                    64, QSizeF(10, 4)))
    , dust_(IntroScreen::particles(36, 9.0, QPointF(-3, -6), 0.06, 0.16, QColor::fromRgbF(1.0f, 0.85f, 0.5f, 0.7f), 16,
                                   QSizeF(420, 220))) {
    setObjectName(QStringLiteral("loading"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    art_.load(QString::fromLatin1(gt::assets::START_PICTURE));
    lamp_ = gt::ui::PhaseSky::tinted(gt::ui::PhaseSky::glow(), QColor::fromRgbF(1.0f, 0.82f, 0.5f, 0.8f));
    smoke_.set_emitting(true);
    dust_.set_emitting(true);
    dust_.prewarm();

    const Net& net = Net::instance();
    // Both facts are read once here as well as followed by signals, because either may have come
    // true before this screen existed.
    connected_ = net.connected();
    signed_in_ = !net.progress().isEmpty();
    connect(&net, &Net::connection_changed, this, [this](bool ok) {
        // Only ever set, so a connection lost during the start does not pull the bar back.
        if (ok) connected_ = true;
    });
    connect(&net, &Net::message, this, [this](const QJsonObject& m) {
        if (gt::msg::is(Msg::type(m), gt::msg::ME)) signed_in_ = true;
    });

    const Loc& loc = Loc::instance();
    auto* card = new PaperCard;
    card->setParent(this);
    card->setObjectName(QStringLiteral("loading_card"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(22, 14, 22, 18);
    col->setSpacing(4);
    QLabel* file_no = UI::typed_label(loc.t(QStringLiteral("case_file_no")), 11, UI::SILVER);
    file_no->setAlignment(Qt::AlignCenter);
    col->addWidget(file_no);
    QLabel* title = UI::title_label(loc.t(QStringLiteral("title")), 36, UI::TEXT);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    bar_ = new LoadingBar(this);
    col->addWidget(bar_);
    // The same key as the first goal, so advance() leaves the label alone until the goal changes.
    status_key_ = QStringLiteral("loading_assets");
    status_ = UI::typed_label(loc.t(status_key_), 11, UI::MUTED);
    status_->setObjectName(QStringLiteral("loading_status"));
    status_->setAlignment(Qt::AlignCenter);
    col->addWidget(status_);

    auto* brand = new gt::ui::StudioBrand(true, 10, this);
    brand->setObjectName(QStringLiteral("studio_brand"));

    QPointer<LoadingScreen> self(this);
    // Deferred to the event loop, so the constructor returns before the portraits are requested.
    QTimer::singleShot(0, this, [self] {
        if (self) self->warm_up_();
    });
    set_animating(true);
}

// Asks for every portrait, numbered from 1, and measures the sample in two fonts. The results are
// thrown away; the calls matter for the caches they fill.
void LoadingScreen::warm_up_() {
    for (int n = 1; n <= gt::ui::Avatar::AVATAR_COUNT; ++n)
        gt::ui::Avatar::portrait_texture(n);
    const QString sample = QString::fromUtf8(FONT_SAMPLE);
    QFontMetrics(UI::typed_font(20)).horizontalAdvance(sample);
    QFontMetrics(UI::hand_font(20)).horizontalAdvance(sample);
    QPointer<LoadingScreen> self(this);
    // A second zero timer gives the event loop a turn before the goal moves on.
    QTimer::singleShot(0, this, [self] {
        if (self) self->assets_ok_ = true;
    });
}

void LoadingScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    // The cached picture was scaled for the old size; a null pixmap makes paint_picture_ build it
    // again.
    art_cache_ = QPixmap();
    place_emitters_();
    if (auto* card = findChild<QWidget*>(QStringLiteral("loading_card"))) {
        const QSize hint = card->sizeHint().expandedTo(QSize(290, 0));
        // The window limit wins over the 320 px minimum: in a 300 px window the card is 276 px
        // wide.
        const int w = std::min(width() - 24, std::max(hint.width(), 320));
        card->setGeometry((width() - w) / 2, height() - 18 - hint.height(), w, hint.height());
    }
    if (auto* brand = findChild<QWidget*>(QStringLiteral("studio_brand"))) {
        const QSize s = brand->sizeHint();
        brand->setGeometry(width() - s.width() - 14, height() - s.height() - 10, s.width(), s.height());
    }
}

void LoadingScreen::place_emitters_() {
    smoke_.set_position(QPointF(0.115 * width(), 0.34 * height()));
    dust_.set_position(QPointF(0.55 * width(), 0.5 * height()));
}

void LoadingScreen::advance(double dt) {
    time_ += dt;
    smoke_.advance(dt);
    dust_.advance(dt);
    // Repainting the screen also repaints the child widgets lying on it, so the bar needs no
    // update call of its own.
    update();
    // Once done, the atmosphere keeps moving, but the bar stands still and finished() is not
    // emitted again.
    if (done_) return;
    const Goal g = goal_for(assets_ok_, connected_, signed_in_, Net::instance().profile_done(), time_);
    target_ = g.target;
    const QString key = QString::fromLatin1(g.status);
    if (key != status_key_) {
        status_key_ = key;
        status_->setText(Loc::instance().t(key));
    }
    const double step = BAR_SPEED * dt;
    // Moves by at most one step and lands exactly on the target, which the test for 1.0 below
    // relies on. A full run takes at least 1 / 1.6 = 0.625 s. The downward branch serves a target
    // that drops, as when the profile becomes done before the sign-in and 1.0 turns into 0.7.
    shown_ = shown_ < target_ ? std::min(target_, shown_ + step) : std::max(target_, shown_ - step);
    // MIN_TIME keeps a start that is ready at once on screen for 1.2 s.
    if (shown_ >= 1.0 && time_ >= MIN_TIME) {
        done_ = true;
        emit finished();
    }
}

void LoadingScreen::paint_picture_(QPainter& p) {
    if (art_.isNull()) return;
    const double t = time_;
    const qreal dpr = devicePixelRatioF();
    // The picture covers the window at scale 1.05; it is scaled once and moved a little each frame.
    if (art_cache_.isNull()) {
        const QSizeF cover = QSizeF(art_.size()).scaled(QSizeF(size()) * 1.06, Qt::KeepAspectRatioByExpanding);
        // Scaled in device pixels and then tagged with the ratio, so the picture stays sharp on
        // high-density displays.
        art_cache_ = art_.scaled((cover * dpr).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        art_cache_.setDevicePixelRatio(dpr);
    }
    const QSizeF drawn = QSizeF(art_cache_.size()) / dpr;
    // The zoom grows from 1.05 to 1.11 in 20 s. Dividing by the 1.06 already in the cache gives
    // 0.991 at the start and 1.047 at the end. In a 1280 px window the overhang is at least 32 px
    // a side, against a drift of at most 4.2 px.
    const double scale = (1.05 + 0.003 * std::min(t, 20.0)) / 1.06;
    const QPointF drift(3 * std::sin(0.9 * t) + 1.2 * std::sin(2.3 * t), 2.4 * std::cos(0.7 * t) + 1.0 * std::sin(1.9 * t));
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the window's centre makes the tilt and the zoom turn about that point.
    p.translate(QPointF(width() / 2.0, height() / 2.0) + drift);
    p.rotate(0.18 * std::sin(0.5 * t));
    p.scale(scale, scale);
    p.drawPixmap(QPointF(-drawn.width() / 2, -drawn.height() / 2), art_cache_);
    p.restore();
}

void LoadingScreen::paint_lamp_and_sweep_(QPainter& p) {
    const double t = time_;
    const double w = width();
    const double h = height();
    // The product of two sines gives an uneven flicker between 0.63 and 0.87, with 0.1 added for
    // the first 0.08 s of every 3.7 s.
    double lamp = 0.75 + 0.12 * std::sin(7.3 * t) * std::sin(2.1 * t);
    if (std::fmod(t, 3.7) < 0.08) lamp += 0.1;
    p.setOpacity(std::clamp(lamp, 0.0, 1.0));
    p.drawImage(QRectF(0.62 * w, -0.25 * h, 0.46 * w, 0.70 * h), lamp_);
    p.setOpacity(1.0);
    // The sweep: a slanted band of warm light moving right.
    const double x = std::fmod(60.0 * t, w + 600.0) - 600.0;
    // x runs from -600 to w at 60 px/s, so a 1280 px window is crossed in about 31 s. The band
    // covers x + 60 to x + 260, which lies outside the window at both ends, so the jump back is
    // not seen.
    QPolygonF band;
    band << QPointF(x + 160, 0) << QPointF(x + 260, 0) << QPointF(x + 160, h) << QPointF(x + 60, h);
    QLinearGradient g(QPointF(x + 60, 0), QPointF(x + 260, 0));
    g.setColorAt(0, QColor::fromRgbF(1.0f, 0.9f, 0.7f, 0.0f));
    g.setColorAt(1, QColor::fromRgbF(1.0f, 0.9f, 0.7f, 0.07f));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(band);
}

void LoadingScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // WA_OpaquePaintEvent promises Qt that every pixel gets painted, and the picture may be null,
    // so this fill has to stay.
    p.fillRect(rect(), QColor(0x14, 0x0d, 0x08));
    paint_picture_(p);
    QLinearGradient shade(QPointF(0, height() / 2.0), QPointF(0, height()));
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.6f));
    p.fillRect(QRectF(0, height() / 2.0, width(), height() / 2.0), shade);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    smoke_.paint(p);
    dust_.paint(p);
    p.setLayoutDirection(Qt::LeftToRight);
    paint_lamp_and_sweep_(p);
    // A dark veil over everything, its opacity swinging between 0.072 and 0.126 about every 10.5
    // s.
    p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, float(0.18 * (0.55 + 0.15 * std::sin(0.6 * time_)))));
}
