// The rules screen: its order, its direction in Arabic, wrapping at phone width, and closing.
#include "app_rig.h"

#include "app/how_to_play.h"
#include "ui/glyph.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// FakeShell places its screen once, in its constructor, and has no layout, so the screen must be
// resized by hand after the shell. Events are then processed so that layouts have run before a
// test reads geometry.
HowToPlay* open_rules(AppRig& rig, QSize size = QSize(960, 540)) {
    rig.shell.resize(size);
    rig.screen()->setGeometry(rig.shell.rect());
    HowToPlay* how = HowToPlay::open_over(rig.screen());
    QCoreApplication::processEvents();
    return how;
}

// findChildren walks the object tree depth first, so this is the order of the children lists, not
// of positions on the screen.
QStringList texts_in_order(QWidget* root) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>())
        out << l->text();
    return out;
}

} // namespace

class HowToPlayTest : public QObject {
    Q_OBJECT

private slots:
    void the_body_holds_every_section_in_order() {
        AppRig rig;
        HowToPlay* how = open_rules(rig);
        // Each heading key stands before its text. Comparing whole lists makes a missing, extra or
        // swapped label fail, and reading under the scrolled widget leaves out labels elsewhere in
        // the window.
        QStringList expected;
        for (const char* key :
             {"how_goal_t",     "how_goal",      "how_setup",   "how_roles_t", "role_mafia",   "how_mafia",
              "role_detective", "how_detective", "role_doctor", "how_doctor",  "role_citizen", "how_citizen",
              "how_phases_t",   "phase_night",   "how_night",   "phase_day",   "how_day",      "phase_vote",
              "how_vote",       "how_win_t",     "how_win",     "how_voice_t", "how_voice"})
            expected << rig.t(key);
        QCOMPARE(texts_in_order(how->body()->widget()), expected);
        auto* mafia =
            how->findChild<QWidget*>(QStringLiteral("entry_how_mafia"))->findChild<gt::ui::Glyph*>();
        QCOMPARE(mafia->kind(), gt::ui::Glyph::for_role(QStringLiteral("mafia")));
        QCOMPARE(mafia->color(), HowToPlay::MAFIA_GLYPH);
        auto* doctor =
            how->findChild<QWidget*>(QStringLiteral("entry_how_doctor"))->findChild<gt::ui::Glyph*>();
        // A freshly made Glyph supplies the default colour, so the doctor's must be unchanged
        // while the mafia's has its own.
        QCOMPARE(doctor->color(), gt::ui::Glyph().color());
    }

    void in_arabic_glyphs_and_diamonds_stand_on_the_right_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("glyph_right");
        QTest::newRow("ar") << "ar" << true;
        QTest::newRow("en") << "en" << false;
    }
    // AppRig sets the shell's layout direction from the language before the rules open, and child
    // widgets inherit it. For "ar" the glyph's centre must have the larger x, for "en" it must
    // not.
    void in_arabic_glyphs_and_diamonds_stand_on_the_right() {
        QFETCH(QString, lang);
        QFETCH(bool, glyph_right);
        AppRig rig(lang);
        HowToPlay* how = open_rules(rig);
        QWidget* entry = how->findChild<QWidget*>(QStringLiteral("entry_how_night"));
        auto* glyph = entry->findChild<gt::ui::Glyph*>();
        auto* name = entry->findChild<QLabel*>();
        QCOMPARE(glyph->geometry().center().x() > name->geometry().center().x(), glyph_right);
    }

    void long_texts_wrap_at_phone_width_and_only_the_body_scrolls() {
        AppRig rig(QStringLiteral("de"));
        HowToPlay* how = open_rules(rig, QSize(540, 540));
        QScrollArea* body = how->body();
        // With no horizontal bar, text wider than the viewport could not be reached, so every
        // label's right edge is measured against the viewport's width below.
        QCOMPARE(body->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        const int room = body->viewport()->width();
        for (QLabel* l : body->widget()->findChildren<QLabel*>())
            QVERIFY2(l->mapTo(body->widget(), QPoint(l->width(), 0)).x() <= room, qPrintable(l->text()));
        // The content has to be taller than the viewport, or the scrolling below would prove
        // nothing.
        QVERIFY(body->widget()->height() > body->viewport()->height());
        QWidget* got_it = rig.find(QStringLiteral("got_it"), how);
        // The position is taken before scrolling and compared afterwards; the check that the bar's
        // value is above 0 shows that the body really moved in between.
        const QPoint button_at = got_it->mapTo(how, QPoint());
        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QVERIFY(body->verticalScrollBar()->value() > 0);
        QCOMPARE(got_it->mapTo(how, QPoint()), button_at);
    }

    void got_it_and_a_press_outside_close_it_data() {
        QTest::addColumn<bool>("button");
        QTest::newRow("got it") << true;
        QTest::newRow("outside") << false;
    }
    void got_it_and_a_press_outside_close_it() {
        QFETCH(bool, button);
        AppRig rig;
        // QPointer turns null when the object is destroyed, so the last check asks for a freed
        // window, not just a hidden one.
        QPointer<HowToPlay> how = open_rules(rig);
        QVERIFY(gt::ui::Overlay::members(&rig.shell).contains(how.data()));
        if (button)
            QVERIFY(rig.click(QStringLiteral("got_it"), how));
        else
            QTest::mouseClick(how->findChild<QWidget*>(QStringLiteral("dim")), Qt::LeftButton, {},
                              QPoint(2, 2));
        // No event loop returns control inside a test function, so deferred deletes are sent
        // explicitly here.
        AppRig::settle();
        QVERIFY(!how);
    }
};

QTEST_MAIN(HowToPlayTest)
#include "app_how_to_play_test.moc"
