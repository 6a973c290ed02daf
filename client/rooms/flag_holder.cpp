/*
 * Holds one flag icon at a time and shows itself only while the current code has a picture.
 */
#include "rooms/flag_holder.h"

#include "media/flags.h"

#include <QHBoxLayout>

FlagHolder::FlagHolder(int height, QWidget* parent)
    : QWidget(parent)
    , height_(height) {
    setObjectName(QStringLiteral("flag"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    box_ = new QHBoxLayout(this);
    box_->setContentsMargins(0, 0, 0, 0);
    hide();
}

void FlagHolder::set_code(const QString& code) {
    // Testing icon_ as well lets the first call through even when its code equals the initial
    // empty one.
    if (icon_ && code == code_) return;
    code_ = code;
    // Deleting the widget also takes it out of box_.
    delete icon_;
    icon_ = gt::Flags::icon(code, height_);
    box_->addWidget(icon_);
    shows_ = !gt::Flags::texture(code).isNull();
    setVisible(shows_);
}
