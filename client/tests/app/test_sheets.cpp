#include "shell_rig.h"

#include "app/confirm_dialog.h"
#include "app/sheet.h"
#include "ui/drag_scroll.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {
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
            QCOMPARE(sheet->findChild<QPushButton*>(QStringLiteral("back")) != nullptr, header);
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
        QCOMPARE(acted, 0);
        QVERIFY(!gt::ui::Overlay::members(rig.shell.get()).contains(stay));
        QTest::qWait(Shell::DOUBLE_TAP_MS + 30);
        ConfirmDialog* go = nullptr;
        go = ConfirmDialog::open_in(rig.shell->current(), new ConfirmDialog("t", "m", "stay", "go", [&] {
                                        ++acted;
                                        gone_when_acting = !gt::ui::Overlay::members(rig.shell.get()).contains(go);
                                    }));
        rig.settle();
        auto* go_button = go->findChild<QPushButton*>(QStringLiteral("confirm_go"));
        QTest::mouseClick(window, Qt::LeftButton, {}, go_button->mapTo(rig.shell.get(), go_button->rect().center()));
        QCOMPARE(acted, 1);
        QVERIFY(gone_when_acting);
        // A press on the card's padding neither closes it nor falls through.
        QTest::qWait(Shell::DOUBLE_TAP_MS + 30);
        auto* again = ConfirmDialog::open_in(rig.shell->current(), new ConfirmDialog("t", "m", "stay", "go", [&] { ++acted; }));
        rig.settle();
        QWidget* card = again->card();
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
        emit skip->pressed();
        QCOMPARE(sound.next_player(), before_skip);
        rig.past_opening();
        auto* button = new QPushButton(QStringLiteral("new"), rig.shell->current());
        auto* quiet = new QPushButton(QStringLiteral("quiet"), rig.shell->current());
        quiet->setProperty("silent", true);
        auto* area = new QScrollArea(rig.shell->current());
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        button->show();
        quiet->show();
        area->show();
        rig.frame();
        const int before = sound.next_player();
        emit quiet->pressed();
        QCOMPARE(sound.next_player(), before);
        emit button->pressed();
        QVERIFY(sound.next_player() != before);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(gt::ui::DragScroll::of(area));
    }

    void the_screen_rises_above_the_soft_keyboard_and_settles_back() {
        ShellRig rig(true);
        rig.past_opening();
        int keyboard_px = 0;
        rig.shell->set_keyboard_probe([&] { return keyboard_px; }, true);
        keyboard_px = int(200 * rig.shell->devicePixelRatioF());
        rig.advance(1.0);
        QCOMPARE(rig.shell->keyboard_offset(), 200.0);
        QCOMPARE(rig.shell->current()->geometry().bottom() + 1, rig.shell->height() - 200);
        keyboard_px = 0;
        rig.advance(1.0);
        QCOMPARE(rig.shell->keyboard_offset(), 0.0);
        QCOMPARE(rig.shell->current()->geometry().bottom() + 1, rig.shell->height());
    }
};

QTEST_MAIN(SheetsTest)
#include "test_sheets.moc"
