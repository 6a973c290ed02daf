// Fingers on the real shell: taps and drags go through Qt's own touch path (a touch-screen device),
// so what a phone does is what is tested. A tap inside every kind of overlay answers, the dim layer
// closes its dialog, lists and the chat scroll under a dragged finger, a pinch zooms the photo crop,
// and nothing of it reaches the screen beneath.
#include "fingers.h"
#include "shell_rig.h"

#include "app/account_sheet.h"
#include "app/confirm_dialog.h"
#include "app/how_to_play.h"
#include "app/settings_window.h"
#include "main/app_screens.h"
#include "social/chat_sheet.h"
#include "social/photo_crop.h"
#include "ui/button.h"
#include "ui/drag_scroll.h"
#include "ui/ui.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTouchEvent>
#include <QVBoxLayout>

using gt::ui::UI;

namespace {

// A home screen with a button, and its own touch gestures in its lower part (which starts at
// GESTURES_FROM): a touch that reaches the screen there is taken.
class TouchedScreen : public Screen {
public:
    // The button spans y 200 to 260, well above GESTURES_FROM, so a finger on it and a finger in
    // the gesture part are counted separately.
    TouchedScreen() {
        below = new QPushButton(QStringLiteral("below"), this);
        below->setGeometry(4, 200, 30, 60);
        connect(below, &QPushButton::clicked, this, [this] { ++below_clicks; });
    }
    static constexpr int GESTURES_FROM = 400;
    Kind kind() const override { return Kind::Home; }
    int touches = 0;
    int below_clicks = 0;
    QPushButton* below = nullptr;

protected:
    // Only the TouchBegin is counted, so a whole tap or drag adds one. Accepting it claims the
    // touch for this screen; a touch that starts higher up takes the base class's path.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::TouchBegin &&
            static_cast<QTouchEvent*>(e)->points().first().position().y() >= GESTURES_FROM) {
            ++touches;
            e->accept();
            return true;
        }
        return Screen::event(e);
    }
};

// A sheet with a long list of buttons, the shape of every list sheet.
class ListSheet : public Sheet {
public:
    // Thirty rows make the list taller than the 540-unit shell, which leaves the scroll range that
    // the drag test needs.
    static constexpr int ROWS = 30;
    ListSheet()
        : Sheet(QStringLiteral("friends_title")) {}
    QScrollArea* area = nullptr;
    // One counter a row; the index is the number in the row's object name, so clicks[5] belongs to
    // row_5.
    QList<int> clicks = QList<int>(ROWS, 0);

protected:
    // `area` stays null until this has run, so tests read it only after the sheet has been shown
    // and settled.
    void build_() override {
        auto* content = new QWidget;
        auto* list = new QVBoxLayout(content);
        for (int i = 0; i < ROWS; ++i) {
            gt::ui::KitButton* row = UI::button(QStringLiteral("Row %1").arg(i), QStringLiteral("ghost"));
            row->setObjectName(QStringLiteral("row_%1").arg(i));
            // `i` is captured by value because the click comes long after the loop has ended.
            connect(row, &QPushButton::clicked, this, [this, i] { ++clicks[i]; });
            list->addWidget(row);
        }
        area = UI::scroll(content);
        col()->addWidget(area);
    }
};

void touch_screens(ScreenSet& set) {
    set.home = [] { return static_cast<Screen*>(new TouchedScreen); };
    const ScreenSet app = gt::app_screens();
    set.reveal = app.reveal;
    set.reveal_add = app.reveal_add;
}

// Searches from the last match to the first, so a later sibling wins over an earlier one of the
// same name. A match that is hidden, or whose parent is an overlay on its way out, is skipped.
// Null means nothing fits, and the tests use that to check that a sheet or dialog has gone.
template <typename T = QWidget> T* shown(ShellRig& rig, const QString& name) {
    const QList<T*> all = rig.shell->findChildren<T*>(name);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->isVisible() && !gt::ui::Overlay::is_closing((*it)->parentWidget())) return *it;
    return nullptr;
}

int offset_of(const QAbstractScrollArea* area) {
    return area->verticalScrollBar()->value();
}

// The body carries the id, so id 7 reads "message 7". Every record has the same time and is
// already read, so records differ only in id, text and direction.
QJsonObject chat_record(qint64 id, const QString& sender, const QString& receiver) {
    return {{"id", id},         {"sender", sender}, {"receiver", receiver}, {"body", QStringLiteral("message %1").arg(id)},
            {"created_at", "2024-05-01T21:30:00Z"}, {"read", true}};
}

} // namespace

class TouchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ShellRig> rig_;
    ShellRig& rig() { return *rig_; }
    // The cast holds because touch_screens makes every home screen a TouchedScreen, and init() has
    // checked that home is the current one.
    TouchedScreen* screen() { return static_cast<TouchedScreen*>(rig().shell->current_screen()); }

private slots:
    // Qt Test runs this before each test function, so counters and overlays never carry over. The
    // intro and loading are finished first, then the socket opens and the server's welcome
    // arrives; the kind check stops a test whose shell is not at home.
    void init() {
        rig_ = std::make_unique<ShellRig>(true, QStringLiteral("en"), touch_screens);
        rig().past_opening();
        rig().open();
        QCOMPARE(rig().kind(), Screen::Kind::Home);
    }
    // Destroying the rig deletes the shell and flushes deferred deletions before the next test
    // builds its own.
    void cleanup() { rig_.reset(); }

    // Each overlay is opened, settled, tapped and settled again: the first settle puts the buttons
    // at their final places before the tap is aimed, the second lets a closing overlay go before
    // the next one opens.
    void a_tap_on_a_button_inside_each_kind_of_overlay_answers() {
        Fingers fingers{rig()};
        // A sheet: its own button opens the question, the question's button runs the action.
        Sheet::show_over(new AccountSheet, rig().shell->current());
        rig().settle();
        fingers.tap(shown(rig(), "sign_out"));
        rig().settle();
        QVERIFY(shown(rig(), "sign_out_dialog"));
        // Staying closes only the question. The account sheet is still up beneath it, so its
        // "back" can be tapped next.
        fingers.tap(shown(rig(), "confirm_stay"));
        rig().settle();
        QVERIFY(!shown(rig(), "sign_out_dialog"));
        fingers.tap(shown(rig(), "back"));
        rig().settle();
        QVERIFY(!shown(rig(), "account_sheet"));

        int acted = 0;
        ConfirmDialog::open_in(rig().shell->current(), new ConfirmDialog("t", "m", "stay", "go", [&] { ++acted; }));
        rig().settle();
        fingers.tap(shown(rig(), "confirm_go"));
        // No settle is needed here: tap() ends with a frame, and the action must have run by then,
        // not after the closing animation.
        QCOMPARE(acted, 1);

        // A QPointer turns null when its object is destroyed, so the check below proves the window
        // was deleted and not just hidden.
        QPointer<SettingsWindow> settings = SettingsWindow::open_over(rig().shell->current());
        rig().settle();
        fingers.tap(shown(rig(), "done"));
        rig().settle();
        QVERIFY(!settings);

        QPointer<HowToPlay> rules = HowToPlay::open_over(rig().shell->current());
        rig().settle();
        fingers.tap(shown(rig(), "got_it"));
        rig().settle();
        QVERIFY(!rules);

        rig().say({{"t", "progress"}, {"new_frames", QJsonArray{"bronze"}}, {"p", QJsonObject{{"level", 2}}}});
        // The shell holds a reveal back for REVEAL_AFTER_MS, so the fake clock is run a tenth of a
        // second past that before looking for it.
        rig().advance(Shell::REVEAL_AFTER_MS / 1000.0 + 0.1);
        rig().settle();
        QVERIFY(rig().shell->reveal());
        fingers.tap(shown(rig(), "continue"));
        rig().settle();
        QVERIFY(!rig().shell->reveal());
        QCOMPARE(screen()->touches, 0);
    }

    void a_tap_on_the_dim_layer_closes_the_dialog_without_acting() {
        Fingers fingers{rig()};
        int acted = 0;
        QPointer<ConfirmDialog> dialog =
            ConfirmDialog::open_in(rig().shell->current(), new ConfirmDialog("t", "m", "stay", "go", [&] { ++acted; }));
        rig().settle();
        // A point near the top left corner of the 960 by 540 shell, away from the dialog's own
        // box.
        fingers.tap(QPoint(60, 60));
        rig().settle();
        QVERIFY(!dialog);
        QCOMPARE(acted, 0);
    }

    void a_tap_over_an_overlay_never_reaches_the_screen_beneath() {
        Fingers fingers{rig()};
        // Taken while the screen is bare, so the very same point can be tapped again once the
        // sheet covers the button.
        const QPoint spot = fingers.at(screen()->below);
        // y is 440, inside the gesture part that starts at 400.
        const QPoint gesture_spot(20, TouchedScreen::GESTURES_FROM + 40);
        // Both spots answer a finger while nothing covers them.
        fingers.tap(spot);
        QCOMPARE(screen()->below_clicks, 1);
        fingers.tap(gesture_spot);
        QCOMPARE(screen()->touches, 1);

        auto* sheet = new ListSheet;
        Sheet::show_over(sheet, rig().shell->current());
        rig().settle();
        fingers.tap(spot);
        fingers.tap(gesture_spot);
        // This tap shows that the sheet does get the touches, so the unchanged counts below mean
        // the screen was shielded, not that input was lost.
        fingers.tap(shown(rig(), "row_0"));
        QCOMPARE(sheet->clicks[0], 1);
        QCOMPARE(screen()->below_clicks, 1);
        QCOMPARE(screen()->touches, 1);
        // Nor does a press of the mouse.
        QTest::mouseClick(rig().shell->windowHandle(), Qt::LeftButton, {}, spot);
        rig().frame();
        QCOMPARE(screen()->below_clicks, 1);
    }

    void a_touch_drag_scrolls_a_sheets_list_without_pressing_the_row_under_the_finger() {
        Fingers fingers{rig()};
        auto* sheet = new ListSheet;
        Sheet::show_over(sheet, rig().shell->current());
        rig().settle();
        QVERIFY(gt::ui::DragScroll::of(sheet->area));
        QCOMPARE(offset_of(sheet->area), 0);
        QWidget* row = shown(rig(), "row_5");
        // The finger goes up 120 in eight moves of 15, so the content goes down by 120. The hold
        // at the end of drag() prevents a fling, which is why the offset can be compared exactly.
        fingers.drag(fingers.at(row), -120);
        QCOMPARE(offset_of(sheet->area), 120);
        // The touch began and ended as a drag, so its release must not count as a click on the row
        // where it started.
        QCOMPARE(sheet->clicks[5], 0);
        // The same finger's tap still presses a row.
        fingers.tap(shown(rig(), "row_8"));
        QCOMPARE(sheet->clicks[8], 1);
    }

    // The rules start at the top and are dragged up; the chat stands near its end and is dragged
    // down, so both directions are covered.
    void a_touch_drag_scrolls_the_rules_and_the_chat() {
        Fingers fingers{rig()};
        HowToPlay* rules = HowToPlay::open_over(rig().shell->current());
        rig().settle();
        QScrollArea* body = rules->body();
        QVERIFY(gt::ui::DragScroll::of(body));
        fingers.drag(fingers.at(body), -80);
        QCOMPARE(offset_of(body), 80);
        // The rules are closed and settled first, so that the chat gets the fingers.
        rules->remove();
        rig().settle();

        const QString friend_id = QStringLiteral("acc-f1");
        auto* chat = new ChatSheet({{"id", friend_id}, {"name", "Sara"}, {"status", "friend"}});
        Sheet::show_over(chat, rig().shell->current());
        rig().settle();
        QJsonArray messages;
        // Odd ids come from the friend and even ids from the player, so both kinds of bubble are
        // in the list.
        for (int i = 1; i <= 40; ++i)
            messages.append(i % 2 ? chat_record(i, friend_id, rig().net().account())
                                  : chat_record(i, rig().net().account(), friend_id));
        // Sent once the chat is open, with the friend's id in "with" so that it belongs to this
        // conversation.
        rig().say({{"t", "history"}, {"with", friend_id}, {"messages", messages}, {"before", 0}, {"more", false}});
        rig().settle();
        auto* list = chat->findChild<QScrollArea*>();
        QVERIFY(list && gt::ui::DragScroll::of(list));
        const int bottom = offset_of(list);
        // The drag below goes back 150, so with less than that above the view the list would stop
        // at its top and the exact comparison would fail.
        QVERIFY(bottom > 200);
        fingers.drag(fingers.at(list), 150);
        QCOMPARE(offset_of(list), bottom - 150);
    }

    void the_photo_crop_pinches_and_its_buttons_and_slider_answer_a_finger() {
        // A phone in landscape: 2340 × 1080 pixels at two pixels a unit.
        rig().shell->resize(1170, 540);
        rig().settle();
        Fingers fingers{rig()};
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        auto* crop = new PhotoCrop(picture);
        UI::show_over(crop, rig().shell->current());
        rig().settle();
        QCOMPARE(crop->window()->math().zoom(), 1.0);
        // The fingers go from 60 to 120 apart, twice the distance, so a zoom of 1.0 becomes about
        // 2.0. The tolerance allows for whole-pixel finger positions.
        fingers.pinch(crop->window(), 60, 120);
        QVERIFY2(std::abs(crop->window()->math().zoom() - 2.0) < 0.1, qPrintable(QString::number(crop->window()->math().zoom())));
        // The slider holds the zoom in hundredths: a zoom of 2.0 reads 200.
        QCOMPARE(crop->slider()->value(), int(std::lround(crop->window()->math().zoom() * 100)));

        // The slider's handle follows a finger that drags it.
        QSlider* slider = crop->slider();
        // The option is filled by hand because QSlider's own initStyleOption is protected. The
        // style places the handle from sliderPosition and the range, so without them the rectangle
        // would not match the handle on screen.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = option.sliderValue = slider->value();
        const QRect handle = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        // Both the handle and the slider's height must be at least 40 units, enough for a
        // fingertip.
        QVERIFY2(handle.width() >= 40 && handle.height() >= 40 && slider->height() >= 40,
                 qPrintable(QStringLiteral("%1 x %2 in %3").arg(handle.width()).arg(handle.height()).arg(slider->height())));
        const QPoint from = slider->mapTo(rig().shell.get(), handle.center());
        const int before = slider->value();
        // Fingers::drag only moves vertically, so this sideways drag is sent by hand in six moves
        // of 10. Each touchEvent temporary sends its event when it is destroyed at the end of the
        // statement.
        QTest::touchEvent(rig().shell.get(), Fingers::device()).press(0, from, rig().shell.get());
        for (int dx = 10; dx <= 60; dx += 10)
            QTest::touchEvent(rig().shell.get(), Fingers::device()).move(0, from + QPoint(dx, 0), rig().shell.get());
        QTest::touchEvent(rig().shell.get(), Fingers::device()).release(0, from + QPoint(60, 0), rig().shell.get());
        rig().frame();
        // Only the direction is checked, since how much value 60 units are worth depends on the
        // slider's width.
        QVERIFY2(slider->value() > before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(slider->value())));
        // A tap on the track's start takes the zoom back to its least.
        fingers.tap(slider->mapTo(rig().shell.get(), QPoint(2, slider->height() / 2)));
        QCOMPARE(slider->value(), slider->minimum());
        // The slider's minimum stands for a zoom of 1.0, and the crop must follow the slider back
        // as it led it during the pinch.
        QCOMPARE(crop->window()->math().zoom(), 1.0);

        QSignalSpy cropped(crop, &PhotoCrop::cropped);
        fingers.tap(shown(rig(), "use_photo"));
        QCOMPARE(cropped.count(), 1);
        QCOMPARE(screen()->touches, 0);
    }
};

// The class with Q_OBJECT lives in this source file, so its moc output has to be included below.
QTEST_MAIN(TouchTest)
#include "app_touch_test.moc"
