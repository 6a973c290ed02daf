// The rooms screens end to end: the real client through the app driver against the real server
// program on loopback, with practice players, a short timescale and scripted other players.
#include "support/app_driver.h"
#include "support/scripted_player.h"

#include "app/shell.h"
#include "app/toast.h"
#include "game/game_screen.h"
#include "game/seat_grid.h"
#include "net/net.h"
#include "net/room_state.h"
#include "rooms/lobby_parts.h"
#include "rooms/lobby_screen.h"
#include "rooms/players_sheet.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

using gt::RoomState;

namespace {

constexpr int TIMEOUT_MS = AppDriver::TIMEOUT_MS;

AppDriver::Options options() {
    AppDriver::Options o;
    o.lang = QStringLiteral("en");
    o.profile_done = true;
    o.timescale = 0.05;
    return o;
}

LobbyScreen* lobby_of(AppDriver& app) {
    return qobject_cast<LobbyScreen*>(app.shell().current_screen());
}

// The latest room record a scripted player was sent that passes `accept`.
QJsonObject room_of(ScriptedPlayer& p, const std::function<bool(const QJsonObject&)>& accept) {
    return p.wait_for(QStringLiteral("room"), TIMEOUT_MS, accept);
}

bool toasted(AppDriver& app, const QString& text) {
    return app.wait([&] { return app.shell().toast_layer() && app.shell().toast_layer()->text() == text; });
}

// Taps the private rooms' code field, types a code into it and presses Enter. The keys go to the
// field itself: an offscreen window need not take the focus.
bool enter_code(AppDriver& app, const QString& code) {
    auto* field = qobject_cast<QLineEdit*>(app.wait_for(QStringLiteral("code_field")));
    if (!field || !app.click(field)) return false;
    field->clear();
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
    return true;
}

// The ids of the practice players seated in the lobby (none that is fading out), sorted.
QStringList practice_ids(LobbyScreen& lobby) {
    QStringList ids;
    for (auto it = lobby.seats().begin(); it != lobby.seats().end(); ++it)
        if (it.value()->practice()) ids << it.key();
    ids.sort();
    return ids;
}

} // namespace

class RoomsEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void quick_play_lobby_fills_with_bots_and_the_game_starts() {
        // Practice players sit down after 2 s: long enough to see that they are on their way.
        AppDriver::Options slower = options();
        slower.timescale = 0.2;
        AppDriver app(slower);
        QVERIFY(app.wait_screen(Screen::Kind::Home));
        QVERIFY(app.click(QStringLiteral("play")));
        QVERIFY(app.wait_screen(Screen::Kind::Lobby));
        LobbyScreen* lobby = lobby_of(app);
        QVERIFY(lobby);
        auto* joining = lobby->findChild<QLabel*>(QStringLiteral("practice_joining"));
        QVERIFY(joining);
        QVERIFY(app.wait([&] { return joining->isVisible() || lobby->seats().size() >= 5; }));
        QVERIFY2(lobby->seats().size() < 5, "the practice players sat down before the lobby said they were coming");
        QCOMPARE(joining->text(), QStringLiteral("Practice players are joining\u2026"));
        QVERIFY(app.wait([&] { return lobby->seats().size() >= 5; }));
        QVERIFY(app.wait([&] { return !joining->isVisible(); }));
        const QString me = app.net().my_id();
        QVERIFY(lobby->seats().contains(me));

        // The first in a quick room is its host: her settings come back in the record.
        QVERIFY(RoomState::is_host(lobby->room(), me));
        const qint64 seats = RoomState::max_seats(lobby->room());
        QVERIFY(app.click(QStringLiteral("pace_long")));
        QVERIFY(app.click(QStringLiteral("seats_minus")));
        QVERIFY(app.wait([&] {
            return RoomState::pace(lobby->room()) == "long" && RoomState::max_seats(lobby->room()) == seats - 1 &&
                   lobby->findChild<QLabel*>("seats_value")->text() == QString::number(seats - 1);
        }));
        QVERIFY(app.click(QStringLiteral("start")));
        QVERIFY(app.wait([&] { return RoomState::phase(app.net().room()) != "lobby"; }));
    }

    void private_room_by_code_ready_and_a_friend_request() {
        AppDriver app(options());
        std::vector<std::unique_ptr<ScriptedPlayer>> others;
        for (const char* name : {"Basil", "Cora", "Dina", "Emre"}) {
            others.push_back(std::make_unique<ScriptedPlayer>(app.server().url(), name));
            QVERIFY(others.back()->sign_in(TIMEOUT_MS));
        }
        ScriptedPlayer& basil = *others[0];
        auto seated = [](int n) {
            return [n](const QJsonObject& r) { return RoomState::players(r).size() == n; };
        };

        // A full room of four, made by the others.
        basil.send({{"t", "create"}, {"isPublic", false}, {"name", "Basil"}, {"lang", "en"}});
        const QString code = RoomState::code(room_of(basil, {}));
        QCOMPARE(code.size(), 4);
        basil.send({{"t", "settings"}, {"maxPlayers", 4}});
        QVERIFY(!room_of(basil, [](const QJsonObject& r) { return RoomState::max_seats(r) == 4; }).isEmpty());
        for (size_t i = 1; i < others.size(); ++i)
            others[i]->send({{"t", "join"}, {"code", code}, {"name", "Guest"}, {"lang", "en"}});
        QVERIFY(!room_of(basil, seated(4)).isEmpty());

        QVERIFY(app.wait_screen(Screen::Kind::Home));
        QVERIFY(app.click(QStringLiteral("tile_private")));
        QVERIFY(enter_code(app, code.toLower()));
        QVERIFY(toasted(app, "Room is full"));
        QVERIFY(enter_code(app, "zzzz"));
        QVERIFY(toasted(app, "Room not found"));

        // A seat frees up; she joins by the code as a guest.
        others[3]->send({{"t", "leave"}});
        QVERIFY(!room_of(basil, seated(3)).isEmpty());
        QVERIFY(enter_code(app, code.toLower()));
        QVERIFY(app.wait_screen(Screen::Kind::Lobby));
        LobbyScreen* lobby = lobby_of(app);
        QVERIFY(app.wait([&] { return lobby->seats().size() == 4; }));
        const QString me = app.net().my_id();

        // The host's setting reaches her seat: only the new choice stays offered to a guest.
        basil.send({{"t", "settings"}, {"pace", "short"}});
        QVERIFY(app.wait([&] {
            auto* shorter = lobby->findChild<QWidget*>("pace_short");
            auto* medium = lobby->findChild<QWidget*>("pace_medium");
            return shorter && medium && shorter->isEnabled() && !medium->isEnabled();
        }));

        // Ready, as the host sees it.
        QVERIFY(app.click(QStringLiteral("ready")));
        QVERIFY(!room_of(basil, [&](const QJsonObject& r) { return RoomState::is_ready(r, me); }).isEmpty());
        QVERIFY(app.wait([&] { return lobby->seats().value(me)->tag_text() == "Ready"; }));

        // A friend request from the players sheet reaches the other player.
        Sheet::show_over(new PlayersSheet, app.shell().current_screen());
        QVERIFY(app.click(QStringLiteral("friend_") + basil.account()));
        const QString from = app.net().account();
        QVERIFY(!basil.wait_for(QStringLiteral("friends"), TIMEOUT_MS, [&](const QJsonObject& m) {
                          for (const auto& v : m.value("list").toArray())
                              if (v.toObject().value("id").toString() == from &&
                                  v.toObject().value("status").toString() == "incoming")
                                  return true;
                          return false;
                      }).isEmpty());
        app.back();

        // Everyone ready; the host starts; every client leaves the lobby phase.
        for (size_t i = 1; i < 3; ++i)
            others[i]->send({{"t", "ready"}, {"value", true}});
        QVERIFY(!room_of(basil, [](const QJsonObject& r) {
                     int ready = 0;
                     for (const auto& v : RoomState::players(r))
                         ready += RoomState::ready_of(v.toObject());
                     return ready == 3;
                 }).isEmpty());
        basil.send({{"t", "start"}});
        QVERIFY(app.wait([&] { return RoomState::phase(app.net().room()) != "lobby"; }));
        for (size_t i = 0; i < 3; ++i)
            QVERIFY(!room_of(*others[i], [](const QJsonObject& r) { return RoomState::phase(r) != "lobby"; }).isEmpty());
    }

    void private_room_host_adds_practice_players_and_starts() {
        AppDriver app(options());
        QVERIFY(app.wait_screen(Screen::Kind::Home));
        QVERIFY(app.click(QStringLiteral("tile_create")));
        QVERIFY(app.wait_screen(Screen::Kind::Lobby));
        LobbyScreen* lobby = lobby_of(app);
        QVERIFY(lobby);
        const QString code = RoomState::code(lobby->room());
        QCOMPARE(code.size(), 4);

        // A friend joins by the code and is ready.
        ScriptedPlayer basil(app.server().url(), "Basil");
        QVERIFY(basil.sign_in(TIMEOUT_MS));
        basil.send({{"t", "join"}, {"code", code}, {"name", "Basil"}, {"lang", "en"}});
        QVERIFY(!room_of(basil, {}).isEmpty());
        basil.send({{"t", "ready"}, {"value", true}});
        QVERIFY(app.wait([&] { return lobby->seats().size() == 2; }));

        // The host adds two practice players with the lobby's button, one at a time.
        for (int n = 1; n <= 2; ++n) {
            QVERIFY(app.click(QStringLiteral("add_bot")));
            QVERIFY(app.wait([&] { return practice_ids(*lobby).size() == n; }));
        }
        for (const QString& id : practice_ids(*lobby)) {
            LobbySeat* seat = lobby->seats().value(id);
            const QString name = RoomState::name_of_entry(seat->entry());
            QVERIFY2(!name.isEmpty() && !name.startsWith("Bot "), qPrintable(name));
            QVERIFY(RoomState::avatar_of(seat->entry()) >= 1);
            QVERIFY(seat->findChild<QWidget*>("practice_mark")->isVisible());
        }
        // The friend sees them as practice players too.
        QVERIFY(!room_of(basil, [](const QJsonObject& r) {
                     int bots = 0;
                     for (const auto& v : RoomState::players(r))
                         bots += RoomState::bot_of(v.toObject());
                     return bots == 2;
                 }).isEmpty());

        // One goes with its remove control and another takes its place.
        const QString gone = practice_ids(*lobby).first();
        QVERIFY(app.click(QStringLiteral("remove_") + gone));
        QVERIFY(app.wait([&] { return !lobby->seats().contains(gone) && practice_ids(*lobby).size() == 1; }));
        QVERIFY(app.click(QStringLiteral("add_bot")));
        QVERIFY(app.wait([&] { return practice_ids(*lobby).size() == 2 && lobby->fading() == 0; }));
        const QStringList bots = practice_ids(*lobby);

        // Four at the table: the game starts, practice players marked at their seats.
        QVERIFY(app.click(QStringLiteral("start")));
        QVERIFY(app.wait_screen(Screen::Kind::Game));
        auto* table = qobject_cast<GameScreen*>(app.shell().current_screen());
        QVERIFY(table);
        QVERIFY(app.wait([&] { return table->grid()->seats().size() == 4; }));
        for (const QString& id : bots)
            QVERIFY(table->grid()->seat(id) && table->grid()->seat(id)->look().practice);
        QVERIFY(!table->grid()->seat(app.net().my_id())->look().practice);
        QVERIFY(!room_of(basil, [](const QJsonObject& r) { return RoomState::phase(r) != "lobby"; }).isEmpty());
    }
};

QTEST_MAIN(RoomsEndToEnd)
#include "rooms_e2e_test.moc"
