// The app folder's overlays inside the real shell: signing out and deleting the account end on the
// profile set-up, and a language chosen in the settings rebuilds the screen beneath.
#include "shell_rig.h"

#include "app/account_sheet.h"
#include "app/reconnect_banner.h"
#include "app/settings_panel.h"
#include "app/settings_window.h"
#include "app/toast.h"
#include "loc/strings.h"

#include <QFile>
#include <QPushButton>

namespace {

// Presses the visible button of that name drawn on top; false when there is none.
bool press(ShellRig& rig, const QString& name) {
    const QList<QPushButton*> all = rig.shell->findChildren<QPushButton*>(name);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!(*it)->isVisible()) continue;
        (*it)->click();
        rig.settle();
        return true;
    }
    return false;
}

AccountSheet* open_account(ShellRig& rig) {
    auto* sheet = new AccountSheet;
    Sheet::show_over(sheet, rig.shell->current());
    rig.settle();
    return sheet;
}

} // namespace

class AppFlowTest : public QObject {
    Q_OBJECT

private slots:
    void signing_out_shows_the_profile_set_up_and_the_new_identity_signs_in_anew() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        QCOMPARE(rig.kind(), Screen::Kind::Home);
        const QString old_account = rig.net().account();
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
        QVERIFY(!rig.shell->banner()->isVisible());
    }

    void a_deleted_account_closes_the_sheet_and_ends_on_the_profile_set_up_with_the_toast() {
        ShellRig rig(true);
        rig.past_opening();
        rig.open();
        QPointer<AccountSheet> sheet = open_account(rig);
        QVERIFY(press(rig, "delete_account"));
        QVERIFY(press(rig, "confirm_go"));
        QVERIFY(press(rig, "confirm_go"));
        QCOMPARE(sheet->status(), Loc::instance().t("deleting"));
        QCOMPARE(rig.last_sent().value("t").toString(), QStringLiteral("account_delete"));
        const QString old_account = rig.net().account();
        rig.say({{"t", "account_deleted"}});
        rig.settle();
        QVERIFY(!sheet);
        QCOMPARE(rig.kind(), Screen::Kind::Profile);
        QCOMPARE(rig.shell->toast_layer()->text(), Loc::instance().t("account_deleted"));
        QVERIFY(rig.net().account() != old_account);
        // The time-out of the finished wait stays silent.
        rig.advance(AccountSheet::DELETE_TIMEOUT + 1);
        QCOMPARE(rig.shell->toast_layer()->text(), Loc::instance().t("account_deleted"));
    }

    void a_language_in_the_settings_panel_rebuilds_home_on_the_settings_tab() {
        ShellRig rig(true);
        rig.past_opening();
        auto* home = static_cast<TestScreen*>(rig.shell->current_screen());
        home->tab_ = QStringLiteral("settings");
        SettingsPanel::last_section = QStringLiteral("general");
        (new SettingsPanel(home))->show();
        rig.settle();
        QVERIFY(press(rig, "lang_de"));
        QCOMPARE(Loc::instance().lang(), QStringLiteral("de"));
        QCOMPARE(rig.kind(), Screen::Kind::Home);
        QVERIFY(rig.shell->current_screen() != home);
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
        rig.say({{"t", "room"}, {"code", "QWRT"}, {"phase", "lobby"}});
        Screen* lobby = rig.shell->current_screen();
        QCOMPARE(rig.kind(), Screen::Kind::Lobby);
        QPointer<SettingsWindow> window = SettingsWindow::open_over(lobby);
        rig.settle();
        QVERIFY(press(rig, "lang_ru"));
        QVERIFY(!window);
        QCOMPARE(rig.kind(), Screen::Kind::Lobby);
        QVERIFY(rig.shell->current_screen() != lobby);
    }
};

QTEST_MAIN(AppFlowTest)
#include "app_flow_test.moc"
