// The app folder's overlays inside the real shell: signing out and deleting the account end on the
// profile set-up, and a language chosen in the settings rebuilds the screen beneath.
#include "shell_rig.h"

#include "app/account_sheet.h"
#include "app/reconnect_banner.h"
#include "app/settings_panel.h"
#include "app/settings_window.h"
#include "app/toast.h"
#include "app/welcome_screen.h"
#include "loc/strings.h"

#include <QFile>
#include <QPushButton>

namespace {

// Presses the visible button of that name drawn on top; false when there is none.
bool press(ShellRig& rig, const QString& name) {
    // Walked from the back, because a later child is drawn over an earlier one. A screen and an
    // overlay above it can hold buttons of the same name, and the last visible one is what a
    // player would hit.
    const QList<QPushButton*> all = rig.shell->findChildren<QPushButton*>(name);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!(*it)->isVisible()) continue;
        (*it)->click();
        // Lets the click take full effect, including dialogs opening and closing, so that a
        // following press finds the new state.
        rig.settle();
        return true;
    }
    return false;
}

// The language the settings file holds.
QByteArray saved_language(ShellRig& rig) {
    // Reads the file itself and not the client's memory, so it shows what a later run would find.
    QFile settings(rig.net().settings_path());
    if (!settings.open(QIODevice::ReadOnly)) return {};
    // The value comes back raw, with its quotes: the line lang="de" gives "de" including them,
    // which is why callers compare with quoted text. A missing file or line gives an empty result.
    for (const QByteArray& line : settings.readAll().split('\n'))
        if (line.startsWith("lang=")) return line.mid(5);
    return {};
}

// Replaces only the maker of the welcome screen; the other screens of the set stay as the rig made
// them.
void with_the_real_welcome(ScreenSet& set) {
    set.welcome = [] { return static_cast<Screen*>(new WelcomeScreen); };
}

AccountSheet* open_account(ShellRig& rig) {
    auto* sheet = new AccountSheet;
    Sheet::show_over(sheet, rig.shell->current());
    rig.settle();
    return sheet;
}

} // namespace

// Each test has its own ShellRig, but the language in Loc, Screen::keep_tab and
// SettingsPanel::last_section belong to the whole process and outlive a rig. A test that depends
// on one of them has to set it first.
class AppFlowTest : public QObject {
    Q_OBJECT

private slots:
    void signing_out_shows_the_profile_set_up_and_the_new_identity_signs_in_anew() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        QCOMPARE(rig.kind(), Screen::Kind::Home);
        const QString old_account = rig.net().account();
        // Counted before signing out, so that wires - 1 is the index of the old connection. With
        // one connection at first, number 0 must be abandoned and the list must grow to two.
        const size_t wires = rig.wires.size();
        QPointer<AccountSheet> sheet = open_account(rig);
        QVERIFY(press(rig, "sign_out"));
        QVERIFY(press(rig, "confirm_go"));
        QCOMPARE(rig.kind(), Screen::Kind::Profile);
        QVERIFY(!sheet);
        QVERIFY(rig.net().account() != old_account);
        QVERIFY(rig.wires[wires - 1]->abandoned);
        QCOMPARE(rig.wires.size(), wires + 1);
        // The new connection carries nothing of the old account.
        rig.wire().sent_text.clear();
        rig.open();
        QVERIFY(rig.wire().sent_text.empty());
        // Leaving the old connection on purpose must not look like a lost one.
        QVERIFY(!rig.shell->banner()->isVisible());
    }

    void a_deleted_account_closes_the_sheet_and_ends_on_the_profile_set_up_with_the_toast() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        QPointer<AccountSheet> sheet = open_account(rig);
        QVERIFY(press(rig, "delete_account"));
        QVERIFY(press(rig, "confirm_go"));
        // The same button name twice: the first press answers the first question, and press()
        // settles, so this one reaches the second question.
        QVERIFY(press(rig, "confirm_go"));
        QCOMPARE(sheet->status(), Loc::instance().t("deleting"));
        QCOMPARE(rig.last_sent().value("t").toString(), QStringLiteral("account_delete"));
        // Read while the answer is still out, so this is the account being deleted.
        const QString old_account = rig.net().account();
        rig.say({{"t", "account_deleted"}});
        rig.settle();
        QVERIFY(!sheet);
        QCOMPARE(rig.kind(), Screen::Kind::Profile);
        QCOMPARE(rig.shell->toast_layer()->text(), Loc::instance().t("account_deleted"));
        QVERIFY(rig.net().account() != old_account);
        // The time-out of the finished wait stays silent.
        rig.advance(AccountSheet::DELETE_TIMEOUT + 1);
        // A wait still running would have put the general error in place of this text.
        QCOMPARE(rig.shell->toast_layer()->text(), Loc::instance().t("account_deleted"));
    }

    void a_language_in_the_settings_panel_rebuilds_home_on_the_settings_tab() {
        ShellRig rig(true);
        rig.past_opening();
        // The cast holds because the rig's home is a TestScreen; its tab is set by hand in place
        // of a player's click.
        auto* home = static_cast<TestScreen*>(rig.shell->current_screen());
        home->tab_ = QStringLiteral("settings");
        SettingsPanel::last_section = QStringLiteral("general");
        (new SettingsPanel(home))->show();
        rig.settle();
        QVERIFY(press(rig, "lang_de"));
        QCOMPARE(Loc::instance().lang(), QStringLiteral("de"));
        QCOMPARE(rig.kind(), Screen::Kind::Home);
        QVERIFY(rig.shell->current_screen() != home);
        // The old screen is gone after the rebuild, so the tab to reopen travels in this static,
        // and the panel's section in its own.
        QCOMPARE(Screen::keep_tab, QStringLiteral("settings"));
        QCOMPARE(SettingsPanel::last_section, QStringLiteral("general"));
        QFile settings(rig.net().settings_path());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray text = settings.readAll();
        QVERIFY2(text.contains("lang=\"de\""), text.constData());
    }

    void a_language_in_the_settings_window_over_a_room_rebuilds_that_room_screen() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        // A room in the lobby phase takes the shell from home to the lobby screen, which the
        // window is then opened over.
        rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "lobby"}});
        Screen* lobby = rig.shell->current_screen();
        QCOMPARE(rig.kind(), Screen::Kind::Lobby);
        QPointer<SettingsWindow> window = SettingsWindow::open_over(lobby);
        rig.settle();
        QVERIFY(press(rig, "lang_ru"));
        // The window goes with the screen it lay over, and the player is left in the same kind of
        // screen, newly built.
        QVERIFY(!window);
        QCOMPARE(rig.kind(), Screen::Kind::Lobby);
        QVERIFY(rig.shell->current_screen() != lobby);
    }

    void the_first_run_opens_in_the_systems_language_when_it_is_one_of_the_five_else_in_arabic() {
        struct Case {
            QStringList system;
            QString lang;
            Qt::LayoutDirection direction;
        };
        // The system's languages are tried in order and the region is ignored: de-DE gives de.
        // With fr-FR and ru-RU the first is not offered, so ru wins. With fr-FR alone, or an empty
        // list, Arabic is taken and the layout runs right to left.
        const QList<Case> cases = {
            {{QStringLiteral("de-DE")}, QStringLiteral("de"), Qt::LeftToRight},
            {{QStringLiteral("fr-FR"), QStringLiteral("ru-RU")}, QStringLiteral("ru"), Qt::LeftToRight},
            {{QStringLiteral("fr-FR")}, QStringLiteral("ar"), Qt::RightToLeft},
            {{}, QStringLiteral("ar"), Qt::RightToLeft},
        };
        for (const Case& c : cases) {
            ShellRig rig(false, {}, with_the_real_welcome, c.system);
            QCOMPARE(Loc::instance().lang(), c.lang);
            QCOMPARE(rig.shell->layoutDirection(), c.direction);
            // The language found is saved at once, before the player has chosen anything.
            QCOMPARE(saved_language(rig), "\"" + c.lang.toLatin1() + "\"");
            rig.past_opening();
            QCOMPARE(rig.kind(), Screen::Kind::Welcome);
            QCOMPARE(rig.shell->findChild<QPushButton*>(QStringLiteral("guest"))->text(),
                     Loc::instance().t(QStringLiteral("continue_guest")));
        }
    }

    void a_later_run_keeps_the_saved_language_whatever_the_system_prefers() {
        ShellRig rig(false, {}, {}, QStringList{QStringLiteral("de-DE")});
        // The shell is taken down before the services and built again after them, as when the
        // client is closed and restarted.
        rig.shell.reset();
        ClientServices::Options again = rig.services_options();
        again.system_languages = {QStringLiteral("tr-TR")};
        // Emptied first because an assignment alone would build the new services while the old
        // ones still existed.
        rig.services.reset();
        rig.services = std::make_unique<ClientServices>(std::move(again));
        // Shows that the second run found what the first one saved; otherwise the check on the
        // language would be testing a first run again.
        QVERIFY(!rig.net().first_start());
        rig.shell = std::make_unique<Shell>(rig.screens());
        rig.shell->start();
        QCOMPARE(Loc::instance().lang(), QStringLiteral("de"));
    }

    void a_language_chosen_on_the_welcome_screen_rebuilds_it_in_that_language_and_is_kept() {
        ShellRig rig(false, QStringLiteral("ar"), with_the_real_welcome);
        rig.past_opening();
        Screen* before = rig.shell->current_screen();
        QCOMPARE(rig.kind(), Screen::Kind::Welcome);
        QCOMPARE(rig.shell->layoutDirection(), Qt::RightToLeft);
        // The five buttons name each language in its own words; the current one is the primary.
        for (const QString& code : Loc::LANGS)
            QCOMPARE(before->findChild<QPushButton*>(QStringLiteral("lang_") + code)->text(),
                     Loc::instance().name_of(code));

        // The press replaces the screen, so the pointer taken before serves only for comparison
        // from here on.
        QVERIFY(press(rig, "lang_de"));
        QCOMPARE(Loc::instance().lang(), QStringLiteral("de"));
        QCOMPARE(rig.kind(), Screen::Kind::Welcome);
        QVERIFY(rig.shell->current_screen() != before);
        QCOMPARE(rig.shell->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(rig.shell->current_screen()->findChild<QPushButton*>(QStringLiteral("guest"))->text(),
                 Loc::instance().t(QStringLiteral("continue_guest")));
        QCOMPARE(saved_language(rig), "\"de\"");

        // Pressing the current language changes nothing; going back to Arabic lays it out right to left.
        Screen* german = rig.shell->current_screen();
        QVERIFY(press(rig, "lang_de"));
        // The very same screen object must remain: choosing the current language must not trigger
        // a rebuild.
        QCOMPARE(rig.shell->current_screen(), german);
        QVERIFY(press(rig, "lang_ar"));
        QCOMPARE(rig.shell->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(rig.kind(), Screen::Kind::Welcome);
        QCOMPARE(saved_language(rig), "\"ar\"");
        // The guest path still leads on from the rebuilt screen.
        QVERIFY(press(rig, "guest"));
        QCOMPARE(rig.kind(), Screen::Kind::Profile);
    }
};

QTEST_MAIN(AppFlowTest)
#include "app_flow_test.moc"
