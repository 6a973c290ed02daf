// The screens and overlays of the app folder: the welcome screen, the account sheet, the settings
// panel (on a stand-in for the home screen's folder) and window, and the rules.
#include "screen_rig.h"

#include "app/account_sheet.h"
#include "app/how_to_play.h"
#include "app/settings_panel.h"
#include "app/settings_window.h"
#include "app/shell.h"
#include "loc/strings.h"
#include "net/net.h"
#include "ui/animation_clock.h"
#include "ui/deco_frame.h"
#include "ui/sky.h"

#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Lets animations jump to their end by running one frame with the shared clock in instant mode.
// The clock belongs to the whole program, so the mode is switched off again at once; left on, it
// would carry over into whatever is played next.
void settle(ScreenRig& rig) {
    gt::ui::AnimationClock::shared().set_instant(true);
    rig.advance(1.0 / 60.0);
    gt::ui::AnimationClock::shared().set_instant(false);
}

// The lookup happens when a state is played, not when it is listed, so the text comes in the
// language the rig has at that moment.
QString text(ScreenRig& rig, const char* key) {
    return rig.loc().t(QString::fromLatin1(key));
}

void welcome(ScreenRig& rig) {
    rig.shell().show_welcome();
    settle(rig);
}

// A player on the home screen's level: signed in, with or without the Google link and the tag.
void signed_in(ScreenRig& rig, bool linked, bool tag = true) {
    rig.make_profile();
    rig.sign_in(false);
    QJsonObject me{{"t", "me"}, {"google", linked}};
    // Without a tag the key is left out of the message altogether, which is not the same as
    // sending a zero.
    if (tag) me.insert("tag", 4821);
    rig.say(me);
    // Last, so that the welcome screen is shown with the account's "me" message already delivered.
    welcome(rig);
}

AccountSheet* account_sheet(ScreenRig& rig, bool linked, bool tag = true) {
    signed_in(rig, linked, tag);
    auto* sheet = new AccountSheet;
    Sheet::show_over(sheet, rig.shell().current());
    settle(rig);
    return sheet;
}

// Searches the descendants of root by object name. If there is no such button nothing is clicked
// and the picture shows the state as it was.
void press(ScreenRig& rig, QWidget* root, const char* name) {
    if (auto* b = root->findChild<QPushButton*>(QString::fromLatin1(name))) b->click();
    settle(rig);
}

// For buttons in a dialog above the sheet, where several may share a name. The list follows the
// order of the children, so walking it backwards meets the dialog opened last first, and hidden
// buttons are passed over.
void press_top(ScreenRig& rig, const char* name) {
    const QList<QPushButton*> all = rig.window().findChildren<QPushButton*>(QString::fromLatin1(name));
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->isVisible()) {
            (*it)->click();
            // One click only: the list was taken before it, and the click may open another dialog
            // with the same button or remove this one.
            break;
        }
    settle(rig);
}

// The home screen's folder, standing in until the home screen places the panel in its settings tab.
SettingsPanel* panel_on(ScreenRig& rig, const char* section) {
    signed_in(rig, false);
    QWidget* screen = rig.shell().current();
    auto* stage = new QWidget(screen);
    // The stage is in no layout, so its size is taken once from the screen.
    stage->setGeometry(screen->rect());
    // Made before the folder, and so painted beneath it.
    new gt::ui::PhaseSky(QStringLiteral("menu"), stage);
    auto* outer = new QVBoxLayout(stage);
    outer->setContentsMargins(24, 60, 24, 16);
    auto* folder = new gt::ui::DecoFrame(18, 1.0);
    outer->addWidget(folder);
    auto* inside = new QVBoxLayout(folder);
    inside->setContentsMargins(0, 0, 0, 0);
    // Static, so it has to be set before the panel is constructed for the panel to find it.
    SettingsPanel::last_section = QString::fromLatin1(section);
    auto* panel = new SettingsPanel;
    inside->addWidget(panel);
    stage->show();
    settle(rig);
    return panel;
}

void window_on(ScreenRig& rig, bool room) {
    signed_in(rig, false);
    // The room message goes out before the window opens, so the window is built with the room in
    // place.
    if (room) rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "night"}, {"players", QJsonArray{}}});
    SettingsWindow::open_over(rig.shell().current());
    settle(rig);
}

HowToPlay* rules_on(ScreenRig& rig) {
    welcome(rig);
    HowToPlay* how = HowToPlay::open_over(rig.shell().current());
    settle(rig);
    return how;
}

} // namespace

void app_states(StateList& out) {
    out << ScreenState{"welcome", "plain", [](ScreenRig& rig) { welcome(rig); }};
    out << ScreenState{"welcome", "failed", [](ScreenRig& rig) {
                           welcome(rig);
                           rig.shell().current_screen()->failed(text(rig, "err_google_failed"));
                       }};
    out << ScreenState{"welcome", "google_opened", [](ScreenRig& rig) {
                           welcome(rig);
                           press(rig, rig.shell().current(), "google");
                       }};
    // The language row pressed: the welcome screen built again in the next language of the row.
    out << ScreenState{"welcome", "next_language", [](ScreenRig& rig) {
                           welcome(rig);
                           // Asked for before the press, because the press changes which language
                           // comes next.
                           const QString next = QStringLiteral("lang_") + rig.loc().next_lang();
                           // The temporary byte array lives until the whole call ends, so the
                           // pointer stays valid while press() looks for the button.
                           press(rig, rig.shell().current(), next.toLatin1().constData());
                           settle(rig);
                       }};
    out << ScreenState{"welcome", "narrow", [](ScreenRig& rig) {
                           rig.window().resize(600, rig.window().height());
                           welcome(rig);
                       }};

    out << ScreenState{"account", "guest", [](ScreenRig& rig) { account_sheet(rig, false); }};
    out << ScreenState{"account", "guest_no_tag", [](ScreenRig& rig) { account_sheet(rig, false, false); }};
    out << ScreenState{"account", "linked", [](ScreenRig& rig) { account_sheet(rig, true); }};
    out << ScreenState{"account", "linked_no_tag", [](ScreenRig& rig) { account_sheet(rig, true, false); }};
    out << ScreenState{"account", "sign_out_guest",
                       [](ScreenRig& rig) { press(rig, account_sheet(rig, false), "sign_out"); }};
    out << ScreenState{"account", "sign_out_linked",
                       [](ScreenRig& rig) { press(rig, account_sheet(rig, true), "sign_out"); }};
    out << ScreenState{"account", "delete_first",
                       [](ScreenRig& rig) { press(rig, account_sheet(rig, false), "delete_account"); }};
    out << ScreenState{"account", "delete_final", [](ScreenRig& rig) {
                           press(rig, account_sheet(rig, false), "delete_account");
                           press_top(rig, "confirm_go");
                       }};
    // The first confirm_go leads to a second question with a button of the same name; the other
    // press answers that one.
    out << ScreenState{"account", "deleting", [](ScreenRig& rig) {
                           press(rig, account_sheet(rig, false), "delete_account");
                           press_top(rig, "confirm_go");
                           press_top(rig, "confirm_go");
                       }};
    out << ScreenState{"account", "privacy_off", [](ScreenRig& rig) {
                           AccountSheet* sheet = account_sheet(rig, true);
                           press(rig, sheet, "show_online");
                           press(rig, sheet, "allow_join");
                       }};

    // The lambda keeps only the pointer, which stays valid after the loop since string literals
    // live as long as the program.
    for (const char* section : {"general", "audio", "gameplay", "account", "privacy"})
        out << ScreenState{"settings_panel", QString::fromLatin1(section),
                           [section](ScreenRig& rig) { panel_on(rig, section); }};
    out << ScreenState{"settings_panel", "audio_voices_off",
                       [](ScreenRig& rig) { press(rig, panel_on(rig, "audio"), "voices"); }};

    out << ScreenState{"settings_window", "no_room", [](ScreenRig& rig) { window_on(rig, false); }};
    out << ScreenState{"settings_window", "room", [](ScreenRig& rig) { window_on(rig, true); }};
    out << ScreenState{"settings_window", "voices_off", [](ScreenRig& rig) {
                           window_on(rig, true);
                           press_top(rig, "voices");
                       }};

    out << ScreenState{"how_to_play", "top", [](ScreenRig& rig) { rules_on(rig); }, {1.0}, {"de"}};
    out << ScreenState{"how_to_play",
                       "end",
                       [](ScreenRig& rig) {
                           // The maximum is known only once the text has been laid out, so
                           // rules_on() must have settled before it is read.
                           QScrollBar* bar = rules_on(rig)->body()->verticalScrollBar();
                           bar->setValue(bar->maximum());
                           settle(rig);
                       },
                       {1.0},
                       {"de"}};
}
