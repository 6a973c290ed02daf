/*
 * Stacks a credit block from top to bottom: the packaged logo when it loads, otherwise a drawn
 * emblem with the studio name under it, then the web address. The address lives in one
 * process-wide string that each block reads once while it is built, so set_site has to run earlier
 * to show in it.
 */
#include "ui/studio_brand.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "catalogue/packaged_pictures.h"
#include "ui/transform_effect.h"
#include "ui/ui.h"
#include "ui/zembrak_logo.h"

namespace gt::ui {

namespace {
QString& site_value() {
    static QString s = QStringLiteral("zembrak.com");
    return s;
}

QLabel* line(const QString& text, int size, const QColor& color) {
    QLabel* l = UI::typed_label(text, size, color);
    l->setWordWrap(false);
    l->setAlignment(Qt::AlignHCenter);
    // Keeps the name and address in left-to-right order even under a right-to-left interface.
    l->setLayoutDirection(Qt::LeftToRight);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}
} // namespace

QString StudioBrand::site() {
    return site_value();
}

void StudioBrand::set_site(const QString& address) {
    site_value() = address;
}

StudioBrand::StudioBrand(bool on_dark, int size_px, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QColor ink = on_dark ? SILVER : darkened(rgb(0x8a8f96), 0.15);
    auto* col = new QVBoxLayout(this);
    col->setSpacing(0);
    col->setContentsMargins(0, 0, 0, 0);
    const QPixmap logo = gt::Pictures::named("zembrak_logo");
    shows_picture_ = !logo.isNull();
    if (shows_picture_) {
        auto* pic = new QLabel;
        const int h = int(std::ceil(2.6 * size_px));
        pic->setPixmap(logo.scaledToHeight(h * 2, Qt::SmoothTransformation));
        pic->setScaledContents(false);
        pic->setMinimumHeight(h);
        pic->setMaximumHeight(h * 2);
        pic->setAlignment(Qt::AlignCenter);
        // At this opacity the effect does not count as at rest, so drop_when_at_rest would leave
        // it in place.
        TransformEffect::of(pic)->set_opacity(0.85);
        col->addWidget(pic, 0, Qt::AlignHCenter);
    } else {
        auto* emblem = new ZembrakLogo;
        emblem->set_show_text(false);
        // Rounded up: a size of 11 gives 26.4, so 27.
        const int side = int(std::ceil(2.4 * size_px));
        emblem->setMinimumSize(side, side);
        col->addWidget(emblem, 0, Qt::AlignHCenter);
        col->addWidget(line(QString::fromLatin1(STUDIO), size_px, ink));
    }
    col->addWidget(line(site(), size_px - 1, at(ink, 0.8)));
}

} // namespace gt::ui
