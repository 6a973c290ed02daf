// The end of a game through the real shell: the game-over view stays until Continue, over the
// lobby when the room returns there first, and the reward reveal waits for it.
#include "app/shell_rig.h"

#include "game/game_over_view.h"
#include "game/game_screen.h"

#include <QPushButton>
#include <QTest>

namespace {

const QString ME = QStringLiteral("p1abcdef");

// Builds five seats with the ids ME and p2 to p5 and the names n1 to n5. Only the second is mafia,
// and only that one is dead, which agrees with the town win that room() gives an ended game.
QJsonArray seats() {
    QJsonArray out;
    for (int i = 0; i < 5; ++i)
        out.append(QJsonObject{{"id", i == 0 ? ME : QStringLiteral("p%1").arg(i + 1)},
                               {"name", QStringLiteral("n%1").arg(i + 1)},
                               {"role", i == 1 ? "mafia" : "citizen"},
                               {"alive", i != 1}});
    return out;
}

// Each test has a room of its own: the table remembers per room what it has shown.
QJsonObject room(const QString& phase, const QString& code = QStringLiteral("ENDS")) {
    QJsonObject r{{"t", "room"}, {"code", code}, {"phase", phase}, {"round", 3}, {"now", 1}, {"players", seats()},
                  {"you", QJsonObject{{"role", "citizen"}}}};
    // Only an ended record names a winner; records of the other phases go out without the key.
    if (phase == QLatin1String("ended")) r.insert("winner", "town");
    return r;
}

// Looks at the shell's direct children only, so a view parented to the game screen would not be
// found. A match therefore also shows that the view does not go down with the table. Returns null
// when there is none.
GameOverView* view_of(ShellRig& rig) {
    return rig.shell->findChild<GameOverView*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

class GameOverShellTest : public QObject {
    Q_OBJECT

private slots:
    void the_view_outlasts_the_table_and_the_reveal_waits_for_it() {
        // The callback puts a factory for a real GameScreen into the screen set, because the view
        // under test comes from the table.
        ShellRig rig(true, QStringLiteral("en"), [](ScreenSet& set) {
            set.game = [] { return static_cast<Screen*>(new GameScreen); };
        });
        rig.past_opening();
        rig.open();
        rig.say(room("night"));
        rig.settle();
        QCOMPARE(rig.kind(), Screen::Kind::Game);
        rig.say(room("ended"));
        rig.settle();
        GameOverView* view = view_of(rig);
        QVERIFY(view);
        // The progress with a reward comes, then the room returns to the lobby: the view stays on
        // top of the lobby and the reveal waits.
        rig.say({{"t", "progress"}, {"new_titles", QJsonArray{"the_shadow"}}, {"p", QJsonObject{{"level", 3}}}});
        rig.say(room("lobby"));
        // Time passes here with the view still open, so the missing reveal checked below is one
        // held back, not one that had no chance to come.
        rig.advance(2.0);
        rig.settle();
        QCOMPARE(rig.kind(), Screen::Kind::Lobby);
        // The same pointer as before: the view lived through the screen change and was not rebuilt
        // over the lobby.
        QCOMPARE(view_of(rig), view);
        QVERIFY(view->isVisible());
        const QObjectList& order = rig.shell->children();
        // Qt lists child widgets in stacking order with the topmost last, so the lower index puts
        // the lobby under the view.
        QVERIFY(order.indexOf(rig.shell->current_screen()) < order.indexOf(view));
        QVERIFY(!rig.shell->reveal());
        QCOMPARE(rig.shell->pending_reveal().size(), 1);
        // Continue: the lobby shows, then the reveal comes.
        QPointer<GameOverView> alive(view);
        view->findChild<QPushButton*>("game_over_continue")->click();
        // Closing takes some frames. The loop ends as soon as the QPointer turns null, and the
        // limit of 60 keeps a view that never closes from hanging the test.
        for (int i = 0; i < 60 && alive; ++i)
            rig.frame();
        QVERIFY(!alive);
        rig.frame();
        QVERIFY(rig.shell->reveal());
        QCOMPARE(rig.kind(), Screen::Kind::Lobby);
    }

    void the_back_request_goes_on_from_the_view() {
        ShellRig rig(true, QStringLiteral("en"), [](ScreenSet& set) {
            set.game = [] { return static_cast<Screen*>(new GameScreen); };
        });
        rig.past_opening();
        rig.open();
        rig.say(room("vote", "BACK"));
        rig.say(room("ended", "BACK"));
        rig.settle();
        QPointer<GameOverView> view = view_of(rig);
        QVERIFY(view);
        // With the view open, a back request acts as Continue. The overlay check at the end makes
        // sure it does not also ask about leaving.
        rig.shell->back_request();
        for (int i = 0; i < 60 && view; ++i)
            rig.frame();
        QVERIFY(!view);
        // No leave question came with it.
        QVERIFY(gt::ui::Overlay::members(rig.shell.get()).isEmpty());
    }

    void leaving_the_room_goes_on_from_the_view() {
        ShellRig rig(true, QStringLiteral("en"), [](ScreenSet& set) {
            set.game = [] { return static_cast<Screen*>(new GameScreen); };
        });
        rig.past_opening();
        rig.open();
        // The ended record is the first one of this room, so the view opens without an earlier
        // phase having been seen.
        rig.say(room("ended", "LEFT"));
        rig.settle();
        QPointer<GameOverView> view = view_of(rig);
        QVERIFY(view);
        rig.say({{"t", "left"}});
        for (int i = 0; i < 60 && view; ++i)
            rig.frame();
        QVERIFY(!view);
        QCOMPARE(rig.kind(), Screen::Kind::Home);
    }

    void the_rooms_next_game_goes_on_from_the_view() {
        ShellRig rig(true, QStringLiteral("en"), [](ScreenSet& set) {
            set.game = [] { return static_cast<Screen*>(new GameScreen); };
        });
        rig.past_opening();
        rig.open();
        rig.say(room("night", "NEXT"));
        rig.say(room("ended", "NEXT"));
        rig.settle();
        QPointer<GameOverView> view = view_of(rig);
        QVERIFY(view);
        // A return to the lobby does not close the view; only the roles phase of the next game,
        // sent below, does.
        rig.say(room("lobby", "NEXT"));
        rig.settle();
        QVERIFY(view);
        rig.say(room("roles", "NEXT"));
        for (int i = 0; i < 60 && view; ++i)
            rig.frame();
        QVERIFY(!view);
        QCOMPARE(rig.kind(), Screen::Kind::Game);
    }
};

QTEST_MAIN(GameOverShellTest)
#include "game_over_shell_test.moc"
