// A whole game through the real client: the app driver taps play on the home screen, starts the
// game from the lobby, and plays every phase its role allows at the table (night pick, vote after
// abstaining, the host's start of the vote, a chat line, a reaction), reads the info panel's own
// vote and the game-over view with every role, and goes on with Continue to the lobby (and the
// reward reveal after it when one came); against the real server program on loopback with
// practice players and short timers.
#include "support/app_driver.h"

#include "app/shell.h"
#include "game/game_over_view.h"
#include "game/game_screen.h"
#include "game/reactions.h"
#include "game/seat_grid.h"
#include "game/table_chat.h"
#include "game/table_memory.h"
#include "net/net.h"
#include "net/room_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using gt::RoomState;

namespace {

AppDriver::Options options() {
    AppDriver::Options o;
    o.lang = QStringLiteral("en");
    o.profile_done = true;
    o.timescale = 0.3;
    return o;
}

GameScreen* table_of(AppDriver& app) {
    return qobject_cast<GameScreen*>(app.shell().current_screen());
}

QWidget* shown(AppDriver& app, const char* name) {
    QWidget* w = app.find(QLatin1String(name));
    return w && w->isVisible() && w->isEnabled() ? w : nullptr;
}

// What the person has done, by phase and round.
struct Hand {
    QStringList done;
    QString voted_for;     // the seat last voted for
    QStringList problems;  // what the person saw wrong
    bool did(const QString& what) const { return done.contains(what); }
};

// One look at the table and at most one tap, as a person would.
void play_once(AppDriver& app, GameScreen& table, Hand& hand) {
    // The role reveal and the result cover the table: a person closes them first.
    for (const char* cover : {"reveal_ok", "result_continue"})
        if (QWidget* b = shown(app, cover)) {
            app.click(b);
            return;
        }
    const QJsonObject& room = table.room();
    const QString phase = RoomState::phase(room);
    const QString key = phase + QString::number(RoomState::round(room));
    const bool alive = RoomState::i_am_alive(room);
    if (!hand.did("react")) {
        if (QWidget* b = shown(app, "react_2")) {
            app.click(b);
            hand.done << "react";
            return;
        }
    }
    if (!hand.did("chat") && (phase == "day" || phase == "ended") && table.chat_field()->isEnabled()) {
        // The talk rule let the person write (alive in the day, or at the end).
        if (!hand.did("could_chat")) hand.done << "could_chat";
        // The keys go to the field itself: an offscreen window need not take the focus.
        QLineEdit* field = table.chat_field();
        if (!app.click(field)) return;
        QTest::keyClicks(field, QStringLiteral("I trust nobody"));
        if (app.click(QStringLiteral("send")))
            hand.done << "chat"
                      << "chat_in_" + phase;
        return;
    }
    auto first_pickable = [&]() -> QWidget* {
        for (const QString& id : table.grid()->cells())
            if (Seat* seat = table.grid()->seat(id); seat && seat->pickable()) return seat;
        return nullptr;
    };
    if (phase == "night" && alive && table.pick_mode() == table_rules::PickMode::Act &&
        !hand.did("act" + key)) {
        if (QWidget* seat = first_pickable(); seat && app.click(seat)) hand.done << "act" + key;
    } else if (phase == "day" && !hand.did("day" + key)) {
        if (QWidget* b = shown(app, "pass_turn")) {
            app.click(b);
        } else if (QWidget* start = shown(app, "start_vote")) {
            if (app.click(start)) hand.done << "day" + key;
        }
    } else if (phase == "vote" && alive) {
        if (!hand.did("abstain" + key)) {
            if (QWidget* b = shown(app, "skip_vote"); b && app.click(b)) hand.done << "abstain" + key;
        } else if (!hand.did("vote" + key) &&
                   RoomState::my_vote_state(room) == RoomState::VoteState::Abstained) {
            if (auto* seat = static_cast<Seat*>(first_pickable()); seat && app.click(seat)) {
                hand.done << "vote" + key;
                hand.voted_for = seat->id();
            }
        }
    }
}

} // namespace

class GameAppEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void a_whole_game_from_the_play_button_and_back_to_the_lobby() {
        AppDriver app(options());
        QVERIFY(app.wait_screen(Screen::Kind::Home));
        QVERIFY(app.click(QStringLiteral("play")));
        QVERIFY(app.wait_screen(Screen::Kind::Lobby));
        // Practice players fill the quick room; its first player is the host and starts.
        QVERIFY(app.wait([&] { return RoomState::players(app.net().room()).size() >= 5; }));
        QVERIFY(app.click(QStringLiteral("start")));
        QVERIFY(app.wait_screen(Screen::Kind::Game));

        Hand hand;
        QStringList phases;
        int floated = 0;
        QElapsedTimer playing;
        playing.start();
        // Each record that carries the person's vote for a seat: the info panel names that seat
        // (the table has redrawn from the record by the time this handler runs after the shell's).
        int named = 0;
        QObject watcher;
        QObject::connect(&app.net(), &Net::message, &watcher, [&](const QJsonObject& m) {
            if (m.value("t").toString() != "room") return;
            const QJsonObject& room = app.net().room();
            GameScreen* table = table_of(app);
            if (!table || RoomState::phase(room) != "vote" || RoomState::my_vote_state(room) != RoomState::VoteState::Voted)
                return;
            auto* line = table->findChild<QLabel*>(QStringLiteral("own_move"));
            const QString want = QStringLiteral("You voted for %1").arg(RoomState::name_of(room, RoomState::my_vote(room)));
            if (!line || line->text() != want)
                hand.problems << QStringLiteral("own vote line reads \"%1\", not \"%2\"")
                                     .arg(line ? line->text() : QStringLiteral("(none)"), want);
            ++named;
        });
        int reveal_waited = -1; // rewards waiting behind the game-over view when Continue was pressed
        while (playing.elapsed() < 240000) {
            const Screen* now = app.shell().current_screen();
            if (now && now->kind() == Screen::Kind::Lobby && hand.did("game_over")) break;
            if (auto* view = app.shell().findChild<GameOverView*>(QString(), Qt::FindDirectChildrenOnly);
                view && !hand.did("game_over")) {
                // Every player's role is shown; the reveal waits; Continue goes on.
                const QJsonArray players = RoomState::players(app.net().room());
                const QList<QWidget*> tiles = view->findChildren<QWidget*>(QStringLiteral("game_over_tile"));
                int with_role = 0;
                for (QWidget* tile : tiles)
                    with_role += tile->property("role").toString().isEmpty() ? 0 : 1;
                if (with_role != tiles.size() || tiles.isEmpty())
                    hand.problems << QStringLiteral("game over shows %1 roles on %2 tiles").arg(with_role).arg(tiles.size());
                if (app.shell().reveal()) hand.problems << QStringLiteral("the reward reveal covered the game-over view");
                // The room may go back to the lobby meanwhile: the view stays until Continue.
                QTest::qWait(1500);
                if (!app.shell().findChild<GameOverView*>(QString(), Qt::FindDirectChildrenOnly))
                    hand.problems << QStringLiteral("the game-over view went before Continue");
                reveal_waited = int(app.shell().pending_reveal().size());
                if (QWidget* b = shown(app, "game_over_continue"); b && app.click(b)) hand.done << "game_over";
                continue;
            }
            if (GameScreen* table = table_of(app)) {
                const QString phase = RoomState::phase(table->room());
                if (phases.isEmpty() || phases.last() != phase) phases << phase;
                if (auto* layer = table->findChild<ReactionLayer*>())
                    floated = std::max(floated, layer->in_flight());
                play_once(app, *table, hand);
            }
            QTest::qWait(30);
        }
        QVERIFY2(phases.contains("ended"), qPrintable(phases.join(' ')));
        QVERIFY2(hand.did("game_over"), qPrintable(phases.join(' ')));
        QVERIFY2(app.wait_screen(Screen::Kind::Lobby), qPrintable(phases.join(' ')));
        QVERIFY2(hand.problems.isEmpty(), qPrintable(hand.problems.join("; ")));
        QVERIFY(app.wait([&] { return !app.shell().findChild<GameOverView*>(QString(), Qt::FindDirectChildrenOnly); }));
        // The reward reveal that waited comes after Continue.
        if (reveal_waited > 0) QVERIFY(app.wait([&] { return app.shell().reveal() != nullptr; }));
        // A vote for a seat that the server took shows in a record of the vote (it cannot complete
        // the vote: the person abstained first, which would have completed it).
        if (!hand.voted_for.isEmpty()) QVERIFY2(named > 0, qPrintable(hand.done.join(' ')));
        QVERIFY(phases.contains("night") && phases.contains("day"));
        QVERIFY(hand.did("react"));
        QVERIFY2(floated > 0, "the reaction came back from the server and floated over the seat");
        // A player killed on the first night writes only at the end, which a busy machine may pass
        // before a look: the line is asked for once the talk rule let the person write.
        QVERIFY2(!hand.did("could_chat") || hand.did("chat"), qPrintable(hand.done.join(' ')));
        bool line_back = false;
        for (const QJsonObject& line : ChatHistory::shared().lines())
            line_back |= line.value("text").toString() == "I trust nobody";
        // A line of the day comes back at once; one written in the last seconds of the game may
        // come back after the room is in the lobby, which collects no lines.
        if (hand.did("chat_in_day")) QVERIFY2(line_back, qPrintable(hand.done.join(' ')));
        // Whatever the deal, the game was played: a pick at night for an acting role, or a vote.
        QVERIFY2(!hand.done.filter("act").isEmpty() || !hand.done.filter("vote").isEmpty() ||
                     !hand.done.filter("abstain").isEmpty(),
                 qPrintable(hand.done.join(' ')));
    }
};

QTEST_MAIN(GameAppEndToEnd)
#include "game_app_e2e_test.moc"
