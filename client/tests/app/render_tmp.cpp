/*
 * Renders the welcome, account, settings and rules screens to PNG files to be looked at; it
 * asserts nothing. The command-line words pick the groups of shots, SHOT_SIZE picks the window
 * size, and every chosen group is repeated in English, Arabic and German. Each case builds a fresh
 * rig through rig_for, brings its widgets into a state, and calls shot, which settles the
 * animations before grabbing the shell. The animation clock is shared by the whole process, so
 * main sets it to instant once, before the first rig.
 */
#include "app_rig.h"
#include "app/account_sheet.h"
#include "app/confirm_dialog.h"
#include "app/how_to_play.h"
#include "app/settings_panel.h"
#include "app/settings_window.h"
#include "app/welcome_screen.h"
#include "ui/animation_clock.h"
#include "ui/sky.h"
#include "ui/deco_frame.h"
#include "ui/ui.h"
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QDebug>

using gt::ui::UI;

// The folder has to exist beforehand, since saving an image does not create it.
static QString out_dir = "/tmp/wt12_shots";

// Several rounds, because work handled in one round can queue more, such as a layout or a deferred
// call, for the next.
static void settle_all() {
    auto& c = gt::ui::AnimationClock::shared();
    for (int i = 0; i < 5; ++i) {
        c.tick(c.timer_now(), 0.016);
        AppRig::settle();
    }
}

static void shot(AppRig& rig, const QString& name) {
    settle_all();
    QImage img = rig.shell.grab().toImage();
    img.save(out_dir + "/" + name + ".png");
}

// The screen's geometry is set by hand after the shell is resized, so a later resize has to repeat
// that.
static std::unique_ptr<AppRig> rig_for(const QString& lang, QSize units) {
    auto rig = std::make_unique<AppRig>(lang);
    UI::install_theme(&rig->shell, [] {
        QFont f(UI::installed_family({"Cairo", "Noto Sans Arabic", "Segoe UI", "Tahoma", "Arial", "sans-serif"}));
        f.setPixelSize(16);
        return f;
    }());
    rig->shell.resize(units);
    rig->screen()->setGeometry(rig->shell.rect());
    // Made before any other content, so widgets added to the screen later are stacked above the
    // sky. The screen owns it.
    new gt::ui::PhaseSky("menu", rig->screen());
    rig->screen()->findChild<gt::ui::PhaseSky*>()->setGeometry(rig->screen()->rect());
    rig->net().set_player_name("Layla");
    return rig;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Fonts need the QApplication to exist, and have to be loaded before rig_for chooses a family
    // for the theme.
    UI::load_fonts();
    gt::ui::AnimationClock::shared().install_once();
    gt::ui::AnimationClock::shared().set_instant(true);
    const QString size = qEnvironmentVariable("SHOT_SIZE", "desktop");
    // Any value but "phone" gives 960 by 540, yet the file names keep the value as it was given.
    const QSize units = size == "phone" ? QSize(1170, 540) : QSize(960, 540);
    // Words are matched whole; with none given the run writes no shot and still returns 0.
    const QStringList what = app.arguments().mid(1);
    for (const QString& lang : {QString("en"), QString("ar"), QString("de")}) {
        // With "phone", "ar" and "welcome" this gives phone_ar_welcome, so sizes and languages
        // never overwrite each other.
        auto prefix = [&](const QString& n) { return size + "_" + lang + "_" + n; };
        if (what.contains("welcome")) {
            auto rig = rig_for(lang, units);
            auto* w = new WelcomeScreen(rig->screen());
            w->setGeometry(rig->screen()->rect());
            w->show();
            shot(*rig, prefix("welcome"));
            w->failed(rig->t("err_google_failed"));
            shot(*rig, prefix("welcome_failed"));
            // The failure text is still showing, so the narrow shot also covers how it fits in 640
            // units.
            rig->shell.resize(640, 540);
            rig->screen()->setGeometry(rig->shell.rect());
            w->setGeometry(rig->screen()->rect());
            shot(*rig, prefix("welcome_narrow"));
        }
        if (what.contains("account")) {
            for (int variant = 0; variant < 2; ++variant) {
                auto rig = rig_for(lang, units);
                // Sent before the sheet is made, so the sheet is built with the Google link
                // already known.
                if (variant == 1) rig->say({{"t", "me"}, {"google", true}, {"tag", 4821}});
                auto* sheet = new AccountSheet;
                Sheet::show_over(sheet, rig->screen());
                const QString v = variant ? "linked" : "guest";
                shot(*rig, prefix("account_" + v));
                if (auto* b = rig->find("delete_account", sheet)) {
                    auto* l = b->findChild<QLabel*>("label");
                    qWarning() << "DBG delete" << l->palette().color(QPalette::WindowText).name() << l->palette().color(l->foregroundRole()).name() << l->foregroundRole() << b->parentWidget()->metaObject()->className();
                }
                rig->click("sign_out", sheet);
                shot(*rig, prefix("account_" + v + "_signout"));
                // Closes the sign-out question, so that the delete button on the sheet can be
                // pressed next.
                rig->click("confirm_stay");
                rig->click("delete_account", sheet);
                shot(*rig, prefix("account_" + v + "_delete1"));
                // The same button name is pressed twice in the delete flow, with a shot after each
                // press.
                rig->click("confirm_go");
                shot(*rig, prefix("account_" + v + "_delete2"));
                rig->click("confirm_go");
                shot(*rig, prefix("account_" + v + "_deleting"));
            }
        }
        if (what.contains("panel")) {
            for (bool voices : {true, false}) {
                for (const char* sec : {"general", "audio", "gameplay", "account", "privacy"}) {
                    // With voices off only the audio section is shot, so a language gets five
                    // panels plus one.
                    if (!voices && QString(sec) != "audio") continue;
                    auto rig = rig_for(lang, units);
                    if (!voices) rig->net().set_voices_on(false);
                    // A static that outlives each rig, so it is set anew before every panel is
                    // constructed.
                    SettingsPanel::last_section = sec;
                    auto* holder = new gt::ui::DecoFrame(18, 1.0, rig->screen());
                    // In a 960 by 540 shell this is 920 by 440 at (20, 80), leaving 20 units free
                    // at the sides and bottom.
                    holder->setGeometry(20, 80, units.width() - 40, units.height() - 100);
                    auto* panel = new SettingsPanel(holder);
                    panel->show();
                    holder->show();
                    shot(*rig, prefix(QString("panel_") + sec + (voices ? "" : "_voices_off")));
                    if (auto* b = rig->find("section_" + QString(sec), panel)) {
                        auto* l = b->findChild<QLabel*>("label");
                        qWarning() << "DBG" << sec << b->property("kind") << (l ? l->palette().color(QPalette::WindowText).name() : "none") << (l ? l->palette().color(l->foregroundRole()).name() : "");
                    }
                }
            }
        }
        if (what.contains("window")) {
            for (int room = 0; room < 2; ++room) {
                auto rig = rig_for(lang, units);
                // The room message comes before the window opens, so the two shots differ in
                // whether there is a room.
                if (room) rig->say(room_msg("night"));
                SettingsWindow::open_over(rig->screen());
                shot(*rig, prefix(room ? "window_room" : "window_noroom"));
            }
        }
        if (what.contains("how")) {
            auto rig = rig_for(lang, units);
            auto* how = HowToPlay::open_over(rig->screen());
            shot(*rig, prefix("how_top"));
            settle_all();
            // The scroll bar's maximum is only right once the text has been laid out, hence the
            // settling first.
            how->body()->verticalScrollBar()->setValue(how->body()->verticalScrollBar()->maximum());
            shot(*rig, prefix("how_end"));
        }
    }
    return 0;
}
