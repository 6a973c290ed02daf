/*
 * Lets the player move and zoom a picture behind a round frame, then emits the chosen square as a
 * JPEG and as an image. CropWindow holds the picture and a CropMath, and mouse, wheel and touch
 * all change that one object before repainting. The slider is a second way to set the same zoom,
 * so the two are linked in both directions without answering each other. finish reads the final
 * position from the window's math, so what is cut follows what was last shown.
 */
#include "social/photo_crop.h"

#include "loc/strings.h"
#include "loc/text.h"
#include "media/lanczos.h"
#include "media/picture_decoding.h"
#include "ui/button.h"
#include "ui/deco_frame.h"
#include "ui/palette.h"
#include "ui/sky.h"
#include "ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTouchEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using gt::text;
using gt::ui::UI;
namespace pictures = gt::pictures;

namespace {

constexpr int SLIDER_STEPS = 100; // hundredths of the zoom
constexpr double VEIL_REACH = 195;
constexpr int RING_SEGMENTS = 48;

// The zoom slider's metrics: the handle answers a finger over HANDLE × HANDLE, while the knob drawn
// in its middle is smaller; a press anywhere on the track moves the handle there.
class ZoomSliderStyle : public QProxyStyle {
public:
    static constexpr int HANDLE = 44;

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        switch (metric) {
        // All three give the handle's square the full touch size, which hit testing and
        // handle_rect then share.
        case PM_SliderLength:
        case PM_SliderThickness:
        case PM_SliderControlThickness:
            return HANDLE;
        case PM_SliderTickmarkOffset:
            return 0;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        // Gives the left button to jumping straight to the pressed spot; the next line takes it
        // away from stepping by pages.
        if (hint == SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        if (hint == SH_Slider_PageSetButtons) return Qt::NoButton;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The zoom slider in the kit's look: a paper groove with a crimson run up to a cream knob ringed
// in crimson, on the same lines as the kit's fields and buttons.
class ZoomSlider : public QSlider {
public:
    static constexpr double KNOB = 26;
    static constexpr double GROOVE = 6;

    ZoomSlider()
        : QSlider(Qt::Horizontal) {
        auto* style = new ZoomSliderStyle;
        // setStyle doesn't take ownership, so the slider becomes the style's parent and deletes
        // it.
        style->setParent(this);
        setStyle(style);
        setMinimumHeight(ZoomSliderStyle::HANDLE);
        setFocusPolicy(Qt::NoFocus);
    }

    // Asks the style for the handle, so the knob is painted in the middle of the area that really
    // answers presses.
    QRect handle_rect() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF handle = handle_rect();
        const double half = ZoomSliderStyle::HANDLE / 2.0;
        const double mid = height() / 2.0;
        // Inset by half a handle at each end, because the handle's centre can't go further. In a
        // slider 300 wide the groove runs from 22 to 278.
        const QRectF groove(half, mid - GROOVE / 2, width() - 2 * half, GROOVE);
        p.setPen(QPen(gt::ui::at(UI::LINE, 0.8), 1));
        p.setBrush(UI::GLASS_LIGHT);
        p.drawRoundedRect(groove, GROOVE / 2, GROOVE / 2);
        QRectF run = groove;
        run.setRight(handle.center().x());
        p.setPen(Qt::NoPen);
        p.setBrush(UI::ACCENT);
        p.drawRoundedRect(run, GROOVE / 2, GROOVE / 2);
        const QPointF c = handle.center();
        // The radius grows from 13 to 14 while the knob is held.
        const double r = (isSliderDown() ? KNOB + 2 : KNOB) / 2;
        p.setBrush(gt::ui::at(Qt::black, 0.28));
        p.drawEllipse(c + QPointF(0, 2), r, r);
        p.setPen(QPen(UI::ACCENT, 2.5));
        p.setBrush(UI::INK);
        p.drawEllipse(c, r, r);
        p.setPen(Qt::NoPen);
        p.setBrush(UI::ACCENT);
        p.drawEllipse(c, r * 0.3, r * 0.3);
    }
};

} // namespace

CropWindow::CropWindow(const QImage& picture, QWidget* parent)
    : QWidget(parent)
    , picture_(picture)
    , math_(QSizeF(picture.size())) {
    setObjectName(QStringLiteral("crop_window"));
    setFixedSize(CropMath::VIEW, CropMath::VIEW);
    // Without this attribute Qt doesn't deliver touch events to the widget, and pinching needs
    // both fingers' positions.
    setAttribute(Qt::WA_AcceptTouchEvents);
    setLayoutDirection(Qt::LeftToRight);
}

// `scale` is the wanted scale itself, not a factor. The signal carries the zoom that the math
// reports afterwards, so the slider shows the actual result.
void CropWindow::zoom_around(QPointF p, double scale) {
    math_.zoom_around(p, scale);
    update();
    emit zoomed(math_.zoom());
}

void CropWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), Qt::black);
    const QPointF o = math_.offset();
    // The math's offset and scale are in window coordinates, so drawing needs no further
    // conversion.
    p.drawImage(QRectF(o, QSizeF(picture_.size()) * math_.scale()), picture_);
    const QPointF c(CropMath::VIEW / 2.0, CropMath::VIEW / 2.0);
    const double r = CropMath::VIEW / 2.0 - 4;
    QPainterPath veil;
    veil.addEllipse(c, VEIL_REACH, VEIL_REACH);
    QPainterPath hole;
    hole.addEllipse(c, r, r);
    // Darkens only what lies outside the round frame: a larger disc with the frame's circle cut
    // out of it.
    p.fillPath(veil.subtracted(hole), QColor(0, 0, 0, 140));
    QPolygonF ring;
    // Runs to 48 inclusive, which is 49 points 7.5 degrees apart; the last falls on the first and
    // closes the ring.
    for (int i = 0; i <= RING_SEGMENTS; ++i) {
        const double a = 2 * M_PI * i / RING_SEGMENTS;
        ring << c + QPointF(std::cos(a), std::sin(a)) * r;
    }
    p.setPen(QPen(UI::ACCENT, 2));
    p.drawPolyline(ring);
}

void CropWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    last_ = event->position();
}

void CropWindow::mouseMoveEvent(QMouseEvent* event) {
    // With two fingers down the pinch moves the picture, and dragging as well would shift it
    // twice.
    if (!dragging_ || touches_.size() >= 2) return;
    // Moves by the distance since the previous event, so last_ has to be renewed after each move.
    math_.move_by(event->position() - last_);
    last_ = event->position();
    update();
}

void CropWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void CropWindow::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120. A delta of 240 gives 2 steps and a factor of 1.21, -120 gives 0.9,
    // and anything under a full notch rounds to 0 and is ignored.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    zoom_around(event->position(), math_.scale() * std::pow(steps > 0 ? 1.1 : 0.9, std::abs(steps)));
    event->accept();
}

bool CropWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        on_touch_(static_cast<QTouchEvent*>(event));
        // Accepting the begin event is what makes Qt send the updates that follow it.
        return true;
    default:
        return QWidget::event(event);
    }
}

// Keeps the last position of each finger by its id. One finger drags and two pinch; with three or
// more nothing moves.
void CropWindow::on_touch_(QTouchEvent* event) {
    const int before = int(touches_.size());
    QPointF single_from, single_to;
    bool single_moved = false;
    for (const QEventPoint& point : event->points()) {
        if (point.state() == QEventPoint::Released) {
            touches_.remove(point.id());
        } else {
            // Must come before the insert below, which overwrites the old position the drag is
            // measured from. A finger that has just landed has no old position and moves nothing.
            if (point.state() == QEventPoint::Updated && touches_.contains(point.id()) && touches_.size() == 1) {
                single_from = touches_.value(point.id());
                single_to = point.position();
                single_moved = true;
            }
            touches_.insert(point.id(), point.position());
        }
    }
    if (event->type() == QEvent::TouchCancel) touches_.clear();
    const QList<QPointF> down = touches_.values();
    // When the count has just become two, distance and scale are only noted as the start of the
    // pinch, so the picture doesn't jump.
    if (int(touches_.size()) != before && down.size() == 2) {
        pinch_distance_ = QLineF(down[0], down[1]).length();
        pinch_scale_ = math_.scale();
    } else if (down.size() == 2 && pinch_distance_ > 10) {
        const double distance = QLineF(down[0], down[1]).length();
        // Measured from the start of the pinch, not from the last event, so rounding doesn't add
        // up: fingers going from 100 to 150 apart give 1.5 times the starting scale. The point
        // between them is the centre of the zoom.
        zoom_around((down[0] + down[1]) / 2.0, pinch_scale_ * distance / pinch_distance_);
    } else if (single_moved) {
        math_.move_by(single_to - single_from);
        update();
    }
}

PhotoCrop::PhotoCrop(const QImage& picked, QWidget* parent)
    : Overlay(parent) {
    setObjectName(QStringLiteral("photo_crop"));
    new gt::ui::PhaseSky(QStringLiteral("menu"), this);
    auto* outer = new QVBoxLayout(this);
    auto* card = new gt::ui::DecoFrame(20);
    outer->addWidget(card, 0, Qt::AlignCenter);
    auto* col = new QVBoxLayout(card);
    col->setSpacing(8);
    col->addWidget(UI::title_label(text("crop_title"), 24), 0, Qt::AlignHCenter);
    col->addWidget(UI::label(text("crop_hint"), 13, UI::MUTED, true));

    window_ = new CropWindow(CropMath::prepare(picked));
    col->addWidget(window_, 0, Qt::AlignHCenter);

    slider_ = new ZoomSlider;
    slider_->setObjectName(QStringLiteral("crop_zoom"));
    slider_->setLayoutDirection(Qt::LeftToRight);
    // Starts at 100, which is zoom 1; a value of 150 means 1.5.
    slider_->setRange(SLIDER_STEPS, int(CropMath::MAX_ZOOM * SLIDER_STEPS));
    slider_->setValue(SLIDER_STEPS);
    slider_->setFixedWidth(CropMath::VIEW);
    col->addWidget(slider_, 0, Qt::AlignHCenter);
    connect(slider_, &QSlider::valueChanged, window_, [this](int value) {
        // A value the window itself set leaves the zoom alone.
        if (std::lround(window_->math().zoom() * SLIDER_STEPS) == value) return;
        window_->math().zoom_to(double(value) / SLIDER_STEPS);
        window_->update();
    });
    connect(window_, &CropWindow::zoomed, slider_, [this](double zoom) {
        // Without the blocker a pinch to 1.234 would set the slider to 123, and its signal could
        // pull the zoom back to 1.23.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(int(std::lround(zoom * SLIDER_STEPS)));
    });

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    gt::ui::KitButton* cancel = UI::button(text("cancel"), QStringLiteral("ghost"));
    cancel->setObjectName(QStringLiteral("crop_cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { close_overlay(); });
    gt::ui::KitButton* use = UI::button(text("use_photo"), QStringLiteral("primary"));
    use->setObjectName(QStringLiteral("use_photo"));
    connect(use, &QPushButton::clicked, this, &PhotoCrop::finish);
    buttons->addWidget(cancel);
    buttons->addWidget(use);
    col->addLayout(buttons);
    UI::pop_in(card);
}

QImage PhotoCrop::crop(const QImage& picture, const CropMath& math) {
    // Cuts from the picture's own pixels, not from the scaled drawing in the window, so the detail
    // in the chosen square goes into the resize.
    const QImage part = pictures::flatten(picture.copy(math.source_square()));
    return gt::lanczos_resize(part, QSize(CropMath::OUT, CropMath::OUT));
}

void PhotoCrop::finish() {
    // A second click before the overlay is gone would otherwise emit the photo twice.
    if (finished_) return;
    finished_ = true;
    const QImage result = crop(window_->picture(), window_->math());
    // Emitted before the overlay is removed, while window and result still exist. Receivers get
    // the encoded bytes and the image, so they can show it without decoding.
    emit cropped(pictures::jpeg(result, QUALITY), result);
    remove();
}
