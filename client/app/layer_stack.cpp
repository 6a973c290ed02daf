/*
 * Keeps the child widgets of one host sorted by band. The band is a dynamic property on the layer
 * itself, so it can be set before any stack exists. An event filter on the host finds new
 * children, and the same filter on the children reports shows and raises, which lead to restack().
 */
#include "app/layer_stack.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* BAND = "layer_band";

// Qt keeps child widgets in stacking order, bottom first. Child windows are left out, as they do
// not stack inside the host.
QList<QWidget*> layers_of(const QWidget* host) {
    QList<QWidget*> out;
    for (QObject* child : host->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) out << w;
    return out;
}
} // namespace

LayerStack::LayerStack(QWidget* host)
    : QObject(host)
    , host_(host) {
    host->installEventFilter(this);
    for (QObject* child : host->children())
        if (child != this) child->installEventFilter(this);
}

void LayerStack::set_band(QWidget* layer, Band band) {
    layer->setProperty(BAND, int(band));
    if (QWidget* host = layer->parentWidget())
        if (auto* stack = host->findChild<LayerStack*>(QString(), Qt::FindDirectChildrenOnly)) stack->restack();
}

LayerStack::Band LayerStack::band_of(const QWidget* layer) {
    const QVariant band = layer->property(BAND);
    return band.isValid() ? Band(band.toInt()) : Band::Overlays;
}

void LayerStack::restack() {
    if (restacking_) return;
    const QList<QWidget*> now = layers_of(host_);
    QList<QWidget*> wanted = now;
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const QWidget* a, const QWidget* b) { return band_of(a) < band_of(b); });
    // Raising, from the first layer out of place upwards, leaves them in the wanted order.
    qsizetype first = 0;
    // For Screen, Toast, Cards the first mismatch is index 1, so Cards and then Toast are raised.
    while (first < now.size() && now[first] == wanted[first])
        ++first;
    if (first == now.size()) return;
    // raise() sends ZOrderChange back through eventFilter, which would otherwise start a nested
    // restack.
    restacking_ = true;
    for (qsizetype i = first; i < wanted.size(); ++i)
        wanted[i]->raise();
    restacking_ = false;
}

bool LayerStack::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_) {
        if (event->type() == QEvent::ChildAdded) {
            // The child may still be under construction: it is placed when it shows.
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (child != this) child->installEventFilter(this);
        }
        return false;
    }
    // A child moved to another parent still carries the filter.
    if (watched->parent() != host_) return false;
    if (event->type() == QEvent::Show || event->type() == QEvent::ZOrderChange) restack();
    return false;
}
