// The settings panel and the settings window: sections, the language grid, the shared switch look,
// voices, and the window's branch with and without a room.
#include "app_rig.h"

#include "app/account_sheet.h"
#include "app/confirm_dialog.h"
#include "app/how_to_play.h"
#include "app/settings_panel.h"
#include "app/settings_window.h"
#include "app/switch_toggle.h"
#include "ui/button.h"
#include "ui/ui.h"

#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

namespace {

// The screen becomes the panel's parent and so owns it, unless a test deletes the panel first.
SettingsPanel* open_panel(AppRig& rig) {
    auto* panel = new SettingsPanel(rig.screen());
    panel->show();
    QCoreApplication::processEvents();
    return panel;
}

SettingsWindow* open_window(AppRig& rig) {
    SettingsWindow* window = SettingsWindow::open_over(rig.screen());
    QCoreApplication::processEvents();
    return window;
}

// A null button gives an empty string, so a control that was not found fails the comparison with
// "primary" or "ghost" instead of crashing the test.
QString kind_of(QWidget* button) {
    return button ? button->property("kind").toString() : QString();
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. last_section is static and
    // outlives the panels, so without the reset a section chosen in one test would decide where
    // the next one starts.
    void init() { SettingsPanel::last_section = QStringLiteral("general"); }

    void switch_look_follows_the_state_data() {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    // Each row checks both states: "on" starts with the German word for on in INK, then
    // set_on(false) must change the state and the word to off.
    void switch_look_follows_the_state() {
        QFETCH(bool, on);
        AppRig rig(QStringLiteral("de"));
        // The toggle is handed no Loc, yet its text must match the rig's language, so the rig is
        // made first.
        SwitchToggle toggle(on);
        QCOMPARE(toggle.text(), rig.t(on ? "on" : "off"));
        QCOMPARE(toggle.look().ink, on ? gt::ui::UI::INK : gt::ui::UI::MUTED);
        QCOMPARE(toggle.minimumSize(), QSize(SettingsWindow::SMALL_W, SettingsWindow::SMALL_H));
        toggle.set_on(!on);
        QCOMPARE(toggle.is_on(), !on);
        QCOMPARE(toggle.text(), rig.t(!on ? "on" : "off"));
    }

    void the_panel_reopens_on_the_section_chosen_last() {
        AppRig rig;
        SettingsPanel* panel = open_panel(rig);
        QCOMPARE(panel->current(), QStringLiteral("general"));
        QCOMPARE(kind_of(rig.find(QStringLiteral("section_general"), panel)), QStringLiteral("primary"));
        QVERIFY(rig.click(QStringLiteral("section_audio"), panel));
        // The section may change after the click has returned, so this retries while events run.
        // The settle that follows lets replaced buttons be freed before their kinds are read.
        QTRY_COMPARE(panel->current(), QStringLiteral("audio"));
        AppRig::settle();
        QCOMPARE(kind_of(rig.find(QStringLiteral("section_audio"), panel)), QStringLiteral("primary"));
        QCOMPARE(kind_of(rig.find(QStringLiteral("section_general"), panel)), QStringLiteral("ghost"));
        QVERIFY(rig.find(QStringLiteral("voices"), panel));
        // The panel is gone before the next one is made, so the choice can survive only outside
        // it, in the static last_section.
        delete panel;

        // Also after a language change, which makes a new home screen and with it a new panel.
        rig.loc.set_lang(QStringLiteral("ar"));
        // FakeShell does not rebuild anything on a language change, so the test makes the new
        // panel itself.
        SettingsPanel* next = open_panel(rig);
        QCOMPARE(next->current(), QStringLiteral("audio"));
        QVERIFY(rig.find(QStringLiteral("voices"), next));
    }

    void sections_show_their_pages_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("control");
        QTest::newRow("general") << "general"
                                 << "lang_de";
        QTest::newRow("audio") << "audio"
                               << "voices";
        QTest::newRow("gameplay") << "gameplay"
                                  << "how_to_play";
        QTest::newRow("account") << "account"
                                 << "sign_out";
        QTest::newRow("privacy") << "privacy"
                                 << "allow_join";
        // A section name that matches no page must fall back to the general page, which is
        // recognised here by its copy_log control.
        QTest::newRow("unknown gives general") << "nonsense"
                                               << "copy_log";
    }
    void sections_show_their_pages() {
        QFETCH(QString, section);
        QFETCH(QString, control);
        AppRig rig;
        // Set before the panel is built, because the panel takes its starting section from it.
        SettingsPanel::last_section = section;
        SettingsPanel* panel = open_panel(rig);
        // The search starts at the page, not the panel, so a control outside the page cannot
        // satisfy it.
        QVERIFY2(rig.find(control, panel->page()), qPrintable(control));
        // These two sections both show an embedded AccountSheet, so the sheet's own section has to
        // tell them apart.
        if (section == QLatin1String("account") || section == QLatin1String("privacy")) {
            auto* sheet = panel->page()->findChild<AccountSheet*>();
            QVERIFY(sheet && sheet->embedded());
            QCOMPARE(sheet->section(), section);
        }
    }

    void the_current_language_is_primary_and_pressing_it_changes_nothing() {
        AppRig rig(QStringLiteral("tr"));
        SettingsPanel* panel = open_panel(rig);
        // The spy counts signals: pressing the current "tr" must leave it at 0, and pressing "ru"
        // must bring it to 1, which also shows that the spy is connected.
        QSignalSpy changed(&rig.loc, &Loc::language_changed);
        for (const QString& code : Loc::LANGS)
            QCOMPARE(kind_of(rig.find(QStringLiteral("lang_") + code, panel)),
                     code == QLatin1String("tr") ? QStringLiteral("primary") : QStringLiteral("ghost"));
        QVERIFY(rig.click(QStringLiteral("lang_tr"), panel));
        QCOMPARE(changed.count(), 0);
        QVERIFY(rig.click(QStringLiteral("lang_ru"), panel));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(rig.loc.lang(), QStringLiteral("ru"));
    }

    void done_stays_whole_under_the_list_in_a_low_window() {
        // Each pass builds a fresh rig, so the room from the second pass cannot affect the first.
        // The shell keeps its default size of 960 by 540.
        for (const bool in_room : {false, true}) {
            AppRig rig;
            if (in_room) rig.say({{"t", "room"}, {"code", "G032"}, {"phase", "day"}, {"you", QJsonObject{{"id", "p1"}}}});
            // Confirms that the message really put the client in a room, since otherwise both
            // passes would test the same branch of the window.
            QCOMPARE(rig.net().room().isEmpty(), !in_room);
            SettingsWindow* window = open_window(rig);
            AppRig::settle();
            auto* done = rig.find<QPushButton>(QStringLiteral("done"), window);
            QVERIFY(done);
            // Nothing cuts it: not the list's edge, not the frame, not the window.
            QCOMPARE(done->visibleRegion().boundingRect(), done->rect());
            // The button's rectangle is in its own coordinates, so its origin is mapped to the
            // shell before the two are compared.
            const QRect in_shell(done->mapTo(&rig.shell, QPoint(0, 0)), done->size());
            QVERIFY2(rig.shell.rect().contains(in_shell), in_room ? "in a room" : "outside a room");
        }
    }

    // AppRig gives Sound a callback that sets the value in Net and saves the settings. One click
    // therefore has to show in the toggle, in Sound, in Net and in the saved text.
    void voices_toggled_in_the_window_show_the_same_in_the_panel() {
        AppRig rig;
        SettingsWindow* window = open_window(rig);
        auto* toggle = rig.find<SwitchToggle>(QStringLiteral("voices"), window);
        QVERIFY(toggle && toggle->is_on());
        QVERIFY(rig.click(QStringLiteral("voices"), window));
        QVERIFY(!rig.net().voices_on());
        QVERIFY(!rig.sound->voices_on());
        QVERIFY(!toggle->is_on());
        QVERIFY(rig.net_rig.settings_text().contains(QStringLiteral("voices=false")));
        QVERIFY(rig.click(QStringLiteral("done"), window));
        AppRig::settle();

        SettingsPanel::last_section = QStringLiteral("audio");
        SettingsPanel* panel = open_panel(rig);
        auto* panel_toggle = rig.find<SwitchToggle>(QStringLiteral("voices"), panel);
        // This toggle is made after the change, so it can be off only if it reads the shared state
        // when it is built.
        QVERIFY(panel_toggle && !panel_toggle->is_on());
        QVERIFY(rig.click(QStringLiteral("voices"), panel));
        QVERIFY(rig.net().voices_on());
        QVERIFY(rig.net_rig.settings_text().contains(QStringLiteral("voices=true")));
    }

    void copy_log_toasts() {
        AppRig rig;
        SettingsPanel* panel = open_panel(rig);
        QVERIFY(rig.click(QStringLiteral("copy_log"), panel));
        // FakeShell records toasts in a list, so the comparison asks for exactly one, in the rig's
        // language.
        QCOMPARE(rig.shell.toasts, QStringList{rig.t("log_copied")});
    }

    void gameplay_opens_the_rules_over_the_screen_and_the_rules_page() {
        AppRig rig;
        SettingsPanel::last_section = QStringLiteral("gameplay");
        SettingsPanel* panel = open_panel(rig);
        QVERIFY(rig.click(QStringLiteral("how_to_play"), panel));
        auto* how = rig.screen()->findChild<HowToPlay*>();
        // The rules must be a child of the screen rather than of the panel they were opened from.
        // They are removed before the panel is clicked again.
        QVERIFY(how && how->parentWidget() == rig.screen());
        how->remove();
        QVERIFY(rig.click(QStringLiteral("community_rules"), panel));
        // UrlCatcher takes the address in place of a browser. The "en" at its end matches the
        // rig's default language.
        QCOMPARE(rig.urls.urls, QList<QUrl>{QUrl(Net::SITE + "/rules.html?lang=en")});
    }

    void the_window_over_a_game_shows_rules_and_leave_but_no_account() {
        AppRig rig;
        rig.say(room_msg(QStringLiteral("night")));
        SettingsWindow* window = open_window(rig);
        QVERIFY(rig.find(QStringLiteral("how_to_play"), window));
        QVERIFY(rig.find(QStringLiteral("leave_game"), window));
        QVERIFY(!rig.find(QStringLiteral("account"), window));

        // Connecting may already have sent messages, so the record is emptied here and the final
        // list must hold "leave" alone.
        rig.net_rig.wire().sent_text.clear();
        QVERIFY(rig.click(QStringLiteral("leave_game"), window));
        AppRig::settle();
        auto* question = rig.screen()->findChild<ConfirmDialog*>();
        QVERIFY(question && question->isVisible());
        QVERIFY2(!rig.screen()->findChild<SettingsWindow*>(), "the window closed");
        // The search covers the whole shell, because the question belongs to the screen and the
        // settings window it came from is gone by now.
        QVERIFY(rig.click(QStringLiteral("confirm_go")));
        QCOMPARE(rig.sent_types(), QStringList{"leave"});
    }

    void the_window_outside_a_room_opens_the_whole_account_sheet() {
        AppRig rig;
        SettingsWindow* window = open_window(rig);
        QVERIFY(!rig.find(QStringLiteral("leave_game"), window));
        QVERIFY(!rig.find(QStringLiteral("how_to_play"), window));
        QVERIFY(rig.click(QStringLiteral("account"), window));
        AppRig::settle();
        auto* sheet = rig.screen()->findChild<AccountSheet*>();
        QVERIFY(sheet && sheet->isVisible());
        // Not embedded and with an empty section, the sheet is in its full form, unlike the single
        // sections that the panel embeds.
        QVERIFY(!sheet->embedded());
        QVERIFY(sheet->section().isEmpty());
        QVERIFY(!rig.screen()->findChild<SettingsWindow*>());
    }

    void a_language_in_the_window_closes_it_before_the_change() {
        AppRig rig;
        rig.say(room_msg(QStringLiteral("lobby")));
        QPointer<SettingsWindow> window = open_window(rig);
        bool closing_at_change = false;
        // The handler records the window's state at the moment of the signal. The flag becomes
        // true only if the window still exists and is already closing; a window that was freed or
        // still open leaves it false.
        QObject::connect(&rig.loc, &Loc::language_changed,
                         [&] { closing_at_change = window && window->closing(); });
        QVERIFY(rig.click(QStringLiteral("lang_de"), window));
        QVERIFY(closing_at_change);
        QCOMPARE(rig.loc.lang(), QStringLiteral("de"));
        AppRig::settle();
        // Closing ends in a deferred delete, so the pointer is expected to be null only after
        // settle.
        QVERIFY(!window);
    }

    void a_press_beside_the_window_closes_it() {
        AppRig rig;
        QPointer<SettingsWindow> window = open_window(rig);
        QWidget* dim = window->findChild<QWidget*>(QStringLiteral("dim"));
        QVERIFY(dim);
        // The point lies 3 pixels in from the corner of the dim layer, away from the window's
        // frame.
        QTest::mouseClick(dim, Qt::LeftButton, {}, QPoint(3, 3));
        AppRig::settle();
        QVERIFY(!window);
    }
};

QTEST_MAIN(SettingsTest)
#include "app_settings_test.moc"
