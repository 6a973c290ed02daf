// The first run on a phone, by touch alone, in the real client against the real server: the
// welcome screen, the guest path, the profile set-up with its country picker, the home screen, a
// sheet of rooms and back. Every press is a finger's tap through Qt's touch path.
#include "app/shell.h"
#include "net/net.h"
#include "support/app_driver.h"

#include <QTest>

class TouchEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void a_first_run_goes_from_welcome_to_a_sheet_of_rooms_and_back_by_touch_alone() {
        AppDriver::Options options;
        options.fingers = true;
        options.bots = false;
        AppDriver app(options);
        QVERIFY2(app.server().running(), qPrintable(app.server().output()));
        QVERIFY2(app.wait_screen(Screen::Kind::Welcome), qPrintable(app.log_lines().join('\n')));
        QVERIFY(app.click(QStringLiteral("guest")));
        QVERIFY2(app.wait_screen(Screen::Kind::Profile), qPrintable(app.log_lines().join('\n')));
        // Text comes from the soft keyboard; every choice is a tap.
        QVERIFY(app.type(QStringLiteral("name"), QStringLiteral("Nadia")));
        QVERIFY(app.click(QStringLiteral("portrait_4")));
        QVERIFY(app.click(QStringLiteral("country")));
        QVERIFY(app.type(QStringLiteral("country_search"), QStringLiteral("Jordan")));
        QVERIFY(app.click(QStringLiteral("country_jo")));
        QVERIFY(app.click(QStringLiteral("save")));
        QVERIFY2(app.wait_screen(Screen::Kind::Home), qPrintable(app.log_lines().join('\n')));
        QVERIFY(app.net().profile_done());
        QCOMPARE(app.net().player_name(), QStringLiteral("Nadia"));
        QCOMPARE(app.net().country(), QStringLiteral("jo"));

        QVERIFY(app.click(QStringLiteral("tile_public")));
        QVERIFY(app.wait_for(QStringLiteral("public_rooms")));
        QVERIFY(!app.find(QStringLiteral("tile_public")));
        QVERIFY(app.click(QStringLiteral("back")));
        QVERIFY(app.wait_for(QStringLiteral("tile_public")));
        QVERIFY(!app.find(QStringLiteral("public_rooms")));
        QCOMPARE(app.shell().current_screen()->kind(), Screen::Kind::Home);
    }
};

QTEST_MAIN(TouchEndToEnd)
#include "app_touch_e2e_test.moc"
