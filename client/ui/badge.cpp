#include "ui/badge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "ui/overhang.h"
#include "ui/ui.h"

namespace gt::ui {

Badge::Badge(int n, QWidget* parent)
    : BoxPanel(UI::box(UI::CRIMSON, 9, rgb(0xf7f0de), 1, 0), parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    label_ = UI::label("", 11, UI::INK, true);
    label_->setWordWrap(false);
    label_->setAlignment(Qt::AlignCenter);
    row->addWidget(label_);
    if (parent) bind_(parent);
    set_count(n);
}

void Badge::set_count(int n) {
    count_ = n;
    label_->setText(QString::number(std::min(n, CAP)));
    follow_();
}

QString Badge::shown_text() const {
    return label_->text();
}

bool Badge::event(QEvent* event) {
    // A parent given by the caller is the anchor; a move beside the anchor is the badge's own doing.
    if (event->type() == QEvent::ParentChange && !moving_) bind_(parentWidget());
    return BoxPanel::event(event);
}

bool Badge::eventFilter(QObject* watched, QEvent* event) {
    if (watched == anchor_ && Overhang::moves_follower(event)) follow_();
    return BoxPanel::eventFilter(watched, event);
}

void Badge::bind_(QWidget* anchor) {
    if (anchor == anchor_) return;
    if (anchor_) {
        anchor_->removeEventFilter(this);
        disconnect(anchor_, &QObject::destroyed, this, nullptr);
    }
    anchor_ = anchor;
    if (anchor_) {
        anchor_->installEventFilter(this);
        // Beside its anchor the badge is no longer freed with it, so it goes when the anchor goes.
        connect(anchor_, &QObject::destroyed, this, [this] {
            hide();
            deleteLater();
        });
    }
    follow_();
}

void Badge::follow_() {
    if (!anchor_) {
        setVisible(count_ > 0);
        return;
    }
    QWidget* beside = anchor_->parentWidget();
    QWidget* host = beside ? beside : anchor_.data();
    if (parentWidget() != host) {
        moving_ = true;
        setParent(host);
        moving_ = false;
    }
    // 20 by 20, from 12 inside the anchor's right edge to 8 outside it and from 8 above its top to
    // 12 below, growing leftwards when the text is wider.
    const int w = std::max(SIDE, label_->sizeHint().width() + 8);
    const QRect a = beside ? anchor_->geometry() : anchor_->rect();
    const int right = beside ? a.x() + a.width() + OUT_RIGHT : a.width();
    const int top = beside ? a.y() - OUT_TOP : 0;
    setGeometry(right - w, top, w, SIDE);
    const bool anchor_shown = !beside || anchor_->isVisibleTo(beside);
    setVisible(count_ > 0 && anchor_shown);
    if (!isHidden()) raise();
}

} // namespace gt::ui
