/*
 * Builds a titled panel once, when Qt first polishes it, either as an overlay with its own sky and
 * frame or as a bare page inside another screen. Waiting for that moment lets the setters run
 * after the constructor and still count. Both ways create col_ before calling build_(), which
 * fills it. The header's back button goes through close_overlay(), so an owner's on_close_ action
 * replaces removal.
 */
#include "app/sheet.h"

#include "audio/sound.h"
#include "loc/strings.h"
#include "ui/deco_frame.h"
#include "ui/sky.h"
#include "ui/ui.h"

#include <QEvent>
#include <QVBoxLayout>

using gt::ui::UI;

Sheet::Sheet(const QString& title_key, QWidget* parent)
    : Overlay(parent)
    , title_key_(title_key) {}

void Sheet::set_embedded(bool on) {
    embedded_ = on;
    setProperty(GROUP, !on);
    // A page lets presses climb to its owner, as a plain part of the screen would.
    setAttribute(Qt::WA_NoMousePropagation, !on);
    set_fills_parent(!on);
}

void Sheet::close_overlay() {
    if (on_close_) {
        on_close_();
        return;
    }
    remove();
}

QWidget* Sheet::host() const {
    return UI::host(const_cast<Sheet*>(this));
}

Sheet* Sheet::show_over(Sheet* sheet, QWidget* from) {
    UI::show_over(sheet, from);
    return sheet;
}

bool Sheet::event(QEvent* event) {
    if (event->type() == QEvent::Polish && !built_) {
        // Set before enter_() so that another Polish, even one arriving while the content is being
        // built, cannot add a second layout and call build_() again. Changing the embedded flag
        // after this point no longer changes how the sheet is laid out.
        built_ = true;
        enter_();
    }
    return Overlay::event(event);
}

void Sheet::enter_() {
    if (embedded_)
        enter_embedded_();
    else
        enter_overlay_();
}

void Sheet::enter_embedded_() {
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 0, 0, 0);
    col_->setSpacing(10);
    // A scroll area around the page scrolls it by the column's own minimum height.
    col_->setSizeConstraint(QLayout::SetMinimumSize);
    if (back_header_) col_->addWidget(UI::header(Loc::instance().t(title_key_), [this] { close_overlay(); }));
    build_();
}

void Sheet::enter_overlay_() {
    Sound::instance().play(QStringLiteral("open"));
    new gt::ui::PhaseSky(bg_key_, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 14, 40, 14);
    auto* frame = new gt::ui::DecoFrame(16, 0.0);
    frame->set_fill(UI::GLASS_LIGHT);
    frame->setObjectName(QStringLiteral("sheet_frame"));
    outer->addWidget(frame);
    col_ = new QVBoxLayout(frame);
    col_->setContentsMargins(0, 0, 0, 0);
    col_->setSpacing(10);
    col_->addWidget(UI::header(Loc::instance().t(title_key_), [this] { close_overlay(); }));
    build_();
    UI::pop_in(frame);
}
