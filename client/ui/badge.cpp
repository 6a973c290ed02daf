#include "ui/badge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "ui/ui.h"

namespace gt::ui {

Badge::Badge(int n, QWidget* parent) : BoxPanel(UI::box(UI::CRIMSON, 9, rgb(0xf7f0de), 1, 0), parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    label_ = UI::label("", 11, UI::INK, true);
    label_->setWordWrap(false);
    label_->setAlignment(Qt::AlignCenter);
    row->addWidget(label_);
    set_count(n);
}

void Badge::set_count(int n) {
    count_ = n;
    label_->setText(QString::number(std::min(n, CAP)));
    setVisible(n > 0);
    place_();
}

QString Badge::shown_text() const {
    return label_->text();
}

bool Badge::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        if (anchor_) anchor_->removeEventFilter(this);
        anchor_ = parentWidget();
        if (anchor_) anchor_->installEventFilter(this);
        place_();
    }
    return BoxPanel::event(event);
}

bool Badge::eventFilter(QObject* watched, QEvent* event) {
    if (watched == anchor_ && event->type() == QEvent::Resize) place_();
    return BoxPanel::eventFilter(watched, event);
}

void Badge::place_() {
    if (!anchor_) return;
    // A child cannot paint outside its parent, so the dot sits tucked into the corner, 20 high,
    // growing leftwards when its text is wider.
    const int w = std::max(20, label_->sizeHint().width() + 8);
    setGeometry(anchor_->width() - w, 0, w, 20);
    raise();
}

} // namespace gt::ui
