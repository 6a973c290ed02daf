/*
 * Tests the layers that open over a screen, namely sheets, confirm dialogs and settings, and the
 * hooks the shell puts on the controls inside them. A layer counts as open while Overlay::members
 * lists it for the shell, and that list is what the closing tests look at. The unhooked() helper
 * searches a widget tree for buttons that play no click and scroll areas without a drag scroller.
 * Animations run on the rig's time, but the double-tap guard needs real waiting, hence the qWait
 * calls between mouse clicks.
 */
#include "shell_rig.h"

#include "app/account_sheet.h"
#include "app/confirm_dialog.h"
#include "app/settings_panel.h"
#include "app/settings_window.h"
#include "main/app_screens.h"
#include "app/sheet.h"
#include "ui/drag_scroll.h"
#include "ui/ui.h"

#include <QAbstractButton>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// A sheet with a title key and one label. The base class calls build_(), and builds counts the
// calls, so a sheet that is built twice shows up.
class NoteSheet : public Sheet {
public:
    NoteSheet()
        : Sheet(QStringLiteral("players_title")) {}
    int builds = 0;

protected:
    void build_() override {
        ++builds;
        col()->addWidget(new QLabel(QStringLiteral("note")));
    }
};

// What under `root` the shell left unhooked: visible buttons whose press plays no click (unless
// marked silent) and scroll areas without a drag scroller, by name.
QStringList unhooked(ShellRig& rig, QWidget* root) {
    QStringList out;
    Sound& sound = rig.services->sound();
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // Hidden buttons are passed over, so a caller has to show every page it wants checked.
        if (!b->isVisible() || b->property("silent").toBool()) continue;
        // The sound's next player moves on when a sound is played, so an unchanged value after the
        // press means no click was heard.
        const int before = sound.next_player();
        // Emits pressed alone. Whatever is connected to clicked does not run, so going through the
        // buttons does not set off their actions.
        emit b->pressed();
        if (sound.next_player() == before)
            out << QStringLiteral("button ") + (b->objectName().isEmpty() ? b->text() : b->objectName());
    }
    // Each area found here lies below root and so has a parent, whose name can be read without a
    // check.
    for (QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>())
        if (area->isVisible() && !gt::ui::DragScroll::of(area))
            out << QStringLiteral("list ") + area->objectName() + QLatin1Char('/') + area->parentWidget()->objectName();
    return out;
}

// Swaps in the application's own profile and lobby screens and leaves the rest of the rig's set as
// it was, so that real controls are examined.
void real_profile_and_lobby(ScreenSet& set) {
    const ScreenSet app = gt::app_screens();
    set.profile = app.profile;
    set.lobby = app.lobby;
}

} // namespace

class SheetsTest : public QObject {
    Q_OBJECT
private slots:
    void an_overlay_sheet_builds_once_with_its_header_and_its_owner_decides_on_close() {
        ShellRig rig(true);
        rig.past_opening();
        auto* sheet = new NoteSheet;
        int owner_closes = 0;
        sheet->set_on_close([&] { ++owner_closes; });
        Sheet::show_over(sheet, rig.shell->current());
        rig.settle();
        QCOMPARE(sheet->builds, 1);
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).contains(sheet));
        auto* back = sheet->findChild<QPushButton*>(QStringLiteral("back"));
        QVERIFY(back);
        back->click();
        rig.frame();
        // With an owner's action set, the back button runs that action and nothing more. The sheet
        // stays open until the owner removes it, as the next check shows.
        QCOMPARE(owner_closes, 1);
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).contains(sheet));
        // Without an owner's action, the back request removes it.
        sheet->set_on_close(nullptr);
        rig.shell->back_request();
        rig.frame();
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).isEmpty());
    }

    void an_embedded_sheet_joins_no_group_and_shows_a_header_only_when_asked() {
        ShellRig rig(true);
        rig.past_opening();
        for (bool header : {false, true}) {
            auto* page = new QWidget(rig.shell->current());
            auto* layout = new QVBoxLayout(page);
            auto* sheet = new NoteSheet;
            sheet->set_embedded(true);
            sheet->set_back_header(header);
            layout->addWidget(sheet);
            page->show();
            rig.frame();
            QCOMPARE(sheet->builds, 1);
            QVERIFY(!gt::ui::Overlay::is_member(sheet));
            // The button's presence is compared with the flag, so one line covers both rounds: no
            // header when false, a header when true.
            QCOMPARE(sheet->findChild<QPushButton*>(QStringLiteral("back")) != nullptr, header);
            // Takes the sheet inside it along, so the second round starts without the first one's
            // sheet.
            delete page;
        }
    }

    void a_press_outside_the_dialog_stays_and_go_acts_after_the_dialog_is_gone() {
        ShellRig rig(true);
        rig.past_opening();
        int acted = 0;
        bool gone_when_acting = false;
        ConfirmDialog* stay = ConfirmDialog::open_in(
            rig.shell->current(), new ConfirmDialog("t", "m", "stay", "go", [&] { ++acted; }));
        rig.settle();
        QWindow* window = rig.shell->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(8, 8)); // on the dim layer
        rig.frame();
        // A press on the dim layer counts as the stay answer: the dialog closes and its action
        // does not run.
        QCOMPARE(acted, 0);
        // Only the address is compared, so it does not matter whether the dialog has been freed by
        // now.
        QVERIFY(!gt::ui::Overlay::members(rig.shell.get()).contains(stay));
        // The shell swallows a second tap that comes too soon near the first. The guard goes by
        // real time, so advancing the rig would not do.
        QTest::qWait(Shell::DOUBLE_TAP_MS + 30);
        // Declared before the dialog is made because the action captures it by reference. By the
        // time the action runs, go holds the dialog.
        ConfirmDialog* go = nullptr;
        go = ConfirmDialog::open_in(rig.shell->current(), new ConfirmDialog("t", "m", "stay", "go", [&] {
                                        ++acted;
                                        // Checked from inside the action, because the order
                                        // matters: the dialog must have left the group before its
                                        // action starts.
                                        gone_when_acting = !gt::ui::Overlay::members(rig.shell.get()).contains(go);
                                    }));
        rig.settle();
        auto* go_button = go->findChild<QPushButton*>(QStringLiteral("confirm_go"));
        QTest::mouseClick(window, Qt::LeftButton, {}, go_button->mapTo(rig.shell.get(), go_button->rect().center()));
        // No frame runs between the click and this check, so the action must run within the click
        // itself.
        QCOMPARE(acted, 1);
        QVERIFY(gone_when_acting);
        // A press on the card's padding neither closes it nor falls through.
        QTest::qWait(Shell::DOUBLE_TAP_MS + 30);
        auto* again = ConfirmDialog::open_in(rig.shell->current(), new ConfirmDialog("t", "m", "stay", "go", [&] { ++acted; }));
        rig.settle();
        QWidget* card = again->card();
        // 6 px in from the card's top right corner, on the card but beside its buttons.
        QTest::mouseClick(window, Qt::LeftButton, {}, card->mapTo(rig.shell.get(), QPoint(card->width() - 6, 6)));
        rig.frame();
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).contains(again));
        QCOMPARE(acted, 1);
    }

    void new_buttons_click_new_lists_drag_and_the_intros_skip_is_silent() {
        ShellRig rig(true);
        Sound& sound = rig.services->sound();
        const int before_skip = sound.next_player();
        auto* skip = rig.shell->current()->findChild<QPushButton*>(QStringLiteral("skip"));
        QVERIFY(skip);
        // Unlike a click, this leaves the intro running, so past_opening() can still take it to
        // its end.
        emit skip->pressed();
        QCOMPARE(sound.next_player(), before_skip);
        rig.past_opening();
        auto* button = new QPushButton(QStringLiteral("new"), rig.shell->current());
        auto* quiet = new QPushButton(QStringLiteral("quiet"), rig.shell->current());
        quiet->setProperty("silent", true);
        auto* area = new QScrollArea(rig.shell->current());
        // Set to something other than the expected value, so the check below shows that the shell
        // changed it.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        button->show();
        quiet->show();
        area->show();
        // Nothing here tells the shell about the new controls; it must have found them by the end
        // of this frame.
        rig.frame();
        const int before = sound.next_player();
        // The silent button goes first, so that the value in before still holds for the comparison
        // with the other one.
        emit quiet->pressed();
        QCOMPARE(sound.next_player(), before);
        emit button->pressed();
        QVERIFY(sound.next_player() != before);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(gt::ui::DragScroll::of(area));
    }

    void controls_built_in_a_scroll_area_before_it_joins_the_shell_still_click_and_drag() {
        ShellRig rig(true, QStringLiteral("en"), real_profile_and_lobby);
        rig.past_opening();
        rig.open();
        QWidget* screen = rig.shell->current();
        // A scroll area shows (and polishes) its content at once, before it is under the shell.
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->addWidget(new QPushButton(QStringLiteral("early")));
        auto* inner_content = new QLabel(QStringLiteral("a long note\n\n\n\n\n\n\n\n\n\nend"));
        // A scroll area inside a scroll area, so the nested one is checked as well as the outer
        // one.
        col->addWidget(gt::ui::UI::scroll(inner_content, false));
        auto* holder = new QWidget;
        (new QVBoxLayout(holder))->addWidget(gt::ui::UI::scroll(content));
        gt::ui::UI::show_in(holder, screen);
        rig.settle();
        QStringList problems;
        auto note = [&](const QString& where, const QStringList& missed) {
            for (const QString& m : missed)
                problems << where + QStringLiteral(": ") + m;
        };
        note("early list", unhooked(rig, holder));
        holder->deleteLater();

        auto* window = SettingsWindow::open_over(screen);
        rig.settle();
        note("settings window", unhooked(rig, window));
        window->remove();

        auto* panel = new SettingsPanel(screen);
        panel->show();
        // The sections are opened one by one, because unhooked() sees only what is visible.
        for (const SettingsPanel::Section& section : SettingsPanel::SECTIONS) {
            panel->show_section(QString::fromLatin1(section.key));
            rig.settle();
            note(QStringLiteral("settings panel ") + QString::fromLatin1(section.key), unhooked(rig, panel));
        }
        panel->deleteLater();

        auto* account = new AccountSheet;
        Sheet::show_over(account, screen);
        rig.settle();
        note("account sheet", unhooked(rig, account));
        account->remove();

        rig.shell->show_profile();
        rig.settle();
        QCOMPARE(rig.kind(), Screen::Kind::Profile);
        note("profile set-up", unhooked(rig, rig.shell->current()));

        // Six players: the host with the id p1abcdef, then b1 to b5.
        QJsonArray players;
        for (int i = 0; i < 6; ++i)
            players.append(QJsonObject{{"id", i ? QStringLiteral("b%1").arg(i) : QStringLiteral("p1abcdef")},
                                       {"name", QStringLiteral("Name %1").arg(i)}, {"host", i == 0}});
        rig.say({{"t", "room"}, {"code", "ABCD"}, {"phase", "lobby"}, {"players", players}, {"max", 8}});
        rig.settle();
        QCOMPARE(rig.kind(), Screen::Kind::Lobby);
        note("lobby", unhooked(rig, rig.shell->current()));
        // The misses of all the places are gathered first, so one failing run names every control
        // that was left out.
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    void the_screen_rises_above_the_soft_keyboard_and_settles_back() {
        ShellRig rig(true);
        rig.past_opening();
        int keyboard_px = 0;
        // The probe reads keyboard_px by reference, so the assignments below open and close the
        // keyboard.
        rig.shell->set_keyboard_probe([&] { return keyboard_px; }, true);
        // The probe reports device pixels and the offset is in logical units: at a ratio of 2 it
        // reports 400 and the screen rises by 200.
        keyboard_px = int(200 * rig.shell->devicePixelRatioF());
        rig.advance(1.0);
        QCOMPARE(rig.shell->keyboard_offset(), 200.0);
        // QRect::bottom() is the last row inside the rectangle, hence the 1 added to get the edge.
        QCOMPARE(rig.shell->current()->geometry().bottom() + 1, rig.shell->height() - 200);
        keyboard_px = 0;
        rig.advance(1.0);
        QCOMPARE(rig.shell->keyboard_offset(), 0.0);
        QCOMPARE(rig.shell->current()->geometry().bottom() + 1, rig.shell->height());
    }
};

QTEST_MAIN(SheetsTest)
#include "test_sheets.moc"
