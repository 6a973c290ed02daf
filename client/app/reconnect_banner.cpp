/*
 * Paints a strip of fixed height across the top of its parent and chooses its wording from the
 * connection state in Net. The owner drives it through set_shown, which refreshes the text, places
 * the strip and then changes its visibility.
 */
#include "app/reconnect_banner.h"

#include "app/layer_stack.h"

#include "loc/strings.h"
#include "net/net.h"
#include "ui/ui.h"

#include <QFontMetrics>
#include <QPainter>

using gt::ui::UI;

ReconnectBanner::ReconnectBanner(QWidget* shell)
    : QWidget(shell) {
    setObjectName(QStringLiteral("reconnect_banner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    LayerStack::set_band(this, LayerStack::Band::Banner);
    text_ = Loc::instance().t(QStringLiteral("reconnecting"));
    hide();
}

QString ReconnectBanner::text_key() {
    return Net::instance().reconnecting() ? QStringLiteral("reconnecting") : QStringLiteral("offline_banner");
}

void ReconnectBanner::refresh_text() {
    text_ = Loc::instance().t(text_key());
    update();
}

void ReconnectBanner::set_shown(bool shown) {
    refresh_text();
    if (shown) place();
    setVisible(shown);
}

void ReconnectBanner::place() {
    // The width is copied from the parent at this moment, so a later resize of the parent needs
    // another call.
    if (parentWidget()) setGeometry(0, 0, parentWidget()->width(), HEIGHT);
}

void ReconnectBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), UI::CRIMSON);
    p.fillRect(QRect(0, height() - 2, width(), 2), UI::ACCENT_SOFT);
    QFont f = font();
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(UI::INK);
    const QFontMetrics fm(f);
    // The text keeps 8 pixels free at either side, hence width() - 16, and stays clear of the
    // 2-pixel line below.
    p.drawText(rect().adjusted(8, 0, -8, -2), Qt::AlignCenter, fm.elidedText(text_, Qt::ElideRight, width() - 16));
}
