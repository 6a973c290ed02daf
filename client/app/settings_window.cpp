/*
 * Builds the settings as a popup over a screen: language, voices, a few actions and a Done button.
 * The constructor puts everything but Done into a scrolling column, and Net's room decides which
 * actions are offered. Actions that open something else, and a language change, first remove the
 * window and then work on the screen beneath. open_over is the way in.
 */
#include "app/settings_window.h"

#include "app/account_sheet.h"
#include "app/confirm_dialog.h"
#include "app/how_to_play.h"
#include "app/settings_parts.h"
#include "app/switch_toggle.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/net.h"
#include "ui/button.h"
#include "ui/deco.h"
#include "ui/deco_frame.h"
#include "ui/ui.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

using gt::text;
using gt::ui::KitButton;
using gt::ui::UI;

namespace {

// The first call makes both looks, each from a temporary button that is freed at once; later calls
// reuse them. The returned references stay valid for the rest of the program, but UI colours that
// change later are not picked up.
const KitButton::Look& look_of(bool on) {
    static const KitButton::Look primary = [] {
        std::unique_ptr<KitButton> b(UI::button(QString(), QStringLiteral("primary")));
        KitButton::Look look = b->look();
        look.ink = UI::INK;
        return look;
    }();
    static const KitButton::Look ghost = [] {
        std::unique_ptr<KitButton> b(UI::button(QString(), QStringLiteral("ghost")));
        KitButton::Look look = b->look();
        look.ink = UI::MUTED;
        return look;
    }();
    return on ? primary : ghost;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget* parent)
    : PopupDialog(20, QMargins(12, 12, 12, 12), true, parent) {
    setObjectName(QStringLiteral("settings_window"));
    frame()->setMinimumWidth(WIDTH);

    auto* content = new QWidget;
    // This local column hides the inherited col() of the frame, which is why the end of the
    // constructor writes this->col().
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(UI::ornament_title(text("settings_title"), 22));
    col->addWidget(UI::label(text("language_title"), 13, UI::ACCENT_SOFT));
    col->addWidget(settings_parts::language_grid([this](const QString& code) { pick_language_(code); }));
    col->addWidget(new gt::ui::Divider, 0, Qt::AlignHCenter);
    col->addWidget(UI::label(text("sound_title"), 13, UI::ACCENT_SOFT));
    col->addWidget(settings_parts::switch_row(QString(), text("voices"), settings_parts::voices_toggle()));
    col->addWidget(new gt::ui::Divider, 0, Qt::AlignHCenter);

    // The action is tied to this window as context, so it cannot run once the window is destroyed.
    auto add = [this, col](KitButton* b, std::function<void()> action) {
        col->addWidget(b);
        connect(b, &QPushButton::clicked, this, std::move(action));
    };
    // Checked once, while the window is being built: inside a room it offers help and leaving,
    // outside it the account. A window already open does not change when the room does.
    if (!Net::instance().room().isEmpty()) {
        // Both open over the screen beneath; the window goes first.
        add(settings_parts::wide_button("help", text("how_title"), "ghost", "how_to_play"), [this] {
            // The parent is read before remove(), so the steps after it rest on a local pointer
            // and not on the window's own state. The other actions below keep the same order.
            QWidget* screen = parentWidget();
            remove();
            if (screen) HowToPlay::open_over(screen);
        });
        add(settings_parts::wide_button("exit", text("leave_game"), "danger", "leave_game"), [this] {
            QWidget* screen = parentWidget();
            remove();
            // The press itself does not leave the room: leave_room sits in a callback handed to
            // the confirmation dialog.
            if (screen)
                ConfirmDialog::open_in(screen, ConfirmDialog::leave([] { Net::instance().leave_room(); },
                                                                    Net::instance().gender()));
        });
    } else {
        add(settings_parts::wide_button("lock", text("account_title"), "ghost", "account"), [this] {
            QWidget* screen = parentWidget();
            remove();
            if (!screen) return;
            UI::show_in(new AccountSheet(QString(), screen), screen);
        });
    }
    add(settings_parts::wide_button("copy", text("copy_log"), "ghost", "copy_log"),
        [this] { settings_parts::copy_log(this); });

    // Done stays under the list, whole, however far the list has to scroll in a low window.
    KitButton* done = UI::button(text("done"), QStringLiteral("primary"));
    UI::compact(done, QSize(0, BIG_H));
    done->setObjectName(QStringLiteral("done"));
    connect(done, &QPushButton::clicked, this, [this] { remove(); });

    QScrollArea* area = UI::fit_scroll(content, WIDTH, DONE_ROOM);
    // The frame's glass shows through the list.
    area->setFrameShape(QFrame::NoFrame);
    area->viewport()->setAutoFillBackground(false);
    // A QScrollArea turns on the background fill of the widget it is given, so this has to come
    // after fit_scroll.
    content->setAutoFillBackground(false);
    this->col()->addWidget(area);
    this->col()->addSpacing(10);
    this->col()->addWidget(done);
}

SettingsWindow* SettingsWindow::open_over(QWidget* screen) {
    // Made without a parent; open_in then hands it to the screen and shows it.
    auto* window = new SettingsWindow;
    PopupDialog::open_in(screen, window);
    return window;
}

void SettingsWindow::style_switch(KitButton* button, bool on) {
    button->set_look(look_of(on));
    button->setText(text(on ? "on" : "off"));
    // Handing the button's present minimum size back to compact keeps that minimum when the text
    // changes between on and off.
    UI::compact(button, button->minimumSize());
}

void SettingsWindow::pick_language_(const QString& code) {
    // The shell rebuilds the room screen beneath on the language change; the window is gone first.
    remove();
    // Runs after remove(), so it uses nothing of the window but the code it was passed.
    Loc::instance().set_lang(code);
}
