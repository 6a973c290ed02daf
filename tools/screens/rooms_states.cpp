// The rooms screens: the home screen and its room sheets, the lobby as host and as guest (also with
// practice players), the player card and the players sheet.
#include "screen_rig.h"

#include "app/shell.h"
#include "app/sheet.h"
#include "net/net.h"
#include "rooms/home_screen.h"
#include "rooms/lobby_parts.h"
#include "rooms/lobby_screen.h"
#include "rooms/players_sheet.h"
#include "ui/animation_clock.h"

#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// Must equal the id in the welcome message that ScreenRig::sign_in() sends, because lobby() gives
// it to seat 0. If the two differed, no seat in the room would carry the id the client signed in
// with.
constexpr const char* ME = "p1abcdef";

// Brings tweens to their end before a picture is timed. The switch sits on a shared clock, so it
// has to go back to false here, or motion in the moments pictured later would be skipped too.
void settle(ScreenRig& rig) {
    gt::ui::AnimationClock::shared().set_instant(true);
    rig.advance(2.0 / 60.0);
    gt::ui::AnimationClock::shared().set_instant(false);
}

// Signs in with a finished profile before it asks for the home screen, then settles, so the
// moments of a state count from a home screen at rest.
void home(ScreenRig& rig) {
    rig.sign_in();
    rig.shell().show_home();
    settle(rig);
}

// Finds the button by its object name anywhere under the current screen. With no such button, or a
// disabled one, nothing is clicked and no error is raised: the state then pictures the screen as
// it was.
void press(ScreenRig& rig, const QString& name) {
    if (auto* b = rig.shell().current()->findChild<QPushButton*>(name)) b->click();
    settle(rig);
}

// Builds one player whose looks follow from the seat index, so each run gives the same picture.
// Seat 5, for instance, gets gender "" (5 % 3 = 2), avatar 4 (20 % 16) and level 30.
QJsonObject seat(int i, const QString& id, const QString& name) {
    static const char* const genders[] = {"f", "m", ""};
    // The account is the id behind "acc-". The friend lists in card_for() and in the
    // "every_button" state name players by this form, so a change here must be made there as well.
    return {{"id", id},         {"name", name},   {"account", QStringLiteral("acc-%1").arg(id)},
            {"gender", genders[i % 3]}, {"avatar", (i * 4) % 16}, {"level", i * 6},
            {"country", "jo"}};
}

// A lobby of n players (the player first), `max` seats; the player hosts or the first other does.
QJsonObject lobby(int n, int max, bool host, const QJsonObject& extra = {}) {
    // Fifteen names, enough for the largest lobby used here without a repeat. The long one is at
    // index 5, so a lobby needs at least six players to show how a seat copes with it.
    static const QStringList names = {"Layla", "Omar", "Mira", "Yusuf", "Sana", "A rather long player name",
                                      "Karim", "Noor", "Hadi", "Rana", "Zaid", "Dalia", "Tarek", "Hala", "Fadi"};
    QJsonArray players;
    for (int i = 0; i < n; ++i) {
        // Seat 0 is the signed-in player. The others are padded to seven digits, so seat 1 is
        // "b0000001", the id that card_for() and the reactions rely on.
        QJsonObject p = seat(i, i == 0 ? QString(ME) : QStringLiteral("b%1").arg(i, 7, 10, QLatin1Char('0')),
                             names[i % names.size()]);
        // When the player is a guest, seat 1 hosts, so a guest lobby needs at least two players to
        // have a host.
        p["host"] = host ? i == 0 : i == 1;
        // The special seats are fixed by index: 2 is disconnected, 3 and 4 are ready, and 4 also
        // wears a frame. A lobby of two therefore shows none of these, and one of five or more
        // shows them all.
        if (i == 2) p["connected"] = false;
        if (i == 3 || i == 4) p["ready"] = true;
        if (i == 4) p["frame"] = "gold_laurel";
        if (i == 0) p["account"] = "";
        players.append(p);
    }
    QJsonObject room{{"t", "room"}, {"code", "QWRT"}, {"phase", "lobby"}, {"players", players}, {"max", max},
                     {"isPublic", true}, {"pace", "medium"}, {"mafia", 0}, {"mafiaMax", 2}};
    // Applied last, so a key in `extra` replaces the default of the same name as well as adding
    // new ones.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        room.insert(it.key(), it.value());
    return room;
}

// The room's players from seat `first` on become practice players, as the server seats them.
QJsonObject with_practice(QJsonObject room, int first) {
    // Works on the seats lobby() has already made and overwrites what would give them away as
    // people. `first` must lie beyond the host's seat (0 or 1), since each converted seat loses
    // its host mark; the callers pass 3.
    static const char* const names[] = {"Zeynep", "Дима", "سلمى", "Jonas", "Chloe", "Mert"};
    static const char* const countries[] = {"tr", "ru", "eg", "de", "gb", "az"};
    QJsonArray players = room["players"].toArray();
    for (int i = first; i < players.size(); ++i) {
        QJsonObject p = players[i].toObject();
        // Counts from the first practice seat, not from the start of the table, so the same six
        // people appear in the same order wherever they begin. A seventh would repeat the first.
        const int k = (i - first) % 6;
        const bool woman = k == 0 || k == 2 || k == 4;
        // Keeps the seat number but changes the prefix, so seat 3 goes from "b0000003" to
        // "~0000003" and ids stay distinct within the room.
        p["id"] = QStringLiteral("~%1").arg(i, 7, 10, QLatin1Char('0'));
        p["name"] = names[k];
        p["account"] = "";
        p["bot"] = true;
        p["ready"] = true;
        p["host"] = false;
        p["connected"] = true;
        p["gender"] = woman ? "f" : "m";
        // Even k gives 2, 6 and 10 for the women, odd k gives 3, 7 and 11 for the men, so the six
        // portraits all differ.
        p["avatar"] = woman ? 2 + 2 * k : 1 + 2 * k;
        p["country"] = countries[k];
        p["level"] = 9 + k;
        // Seat 4 comes from lobby() with a frame, which must go when that seat is converted.
        p.remove("frame");
        players[i] = p;
    }
    // toArray() returned a copy, so the room changes only once the array is put back.
    room["players"] = players;
    room["isPublic"] = false;
    return room;
}

// Every seat from a different country, one without any and one the flags do not know.
QJsonObject with_countries(QJsonObject room) {
    // The empty code is at index 5 and the unknown one at index 7. A lobby needs eight players to
    // show both, and twelve to show the whole list once.
    static const char* const countries[] = {"sa", "eg", "ru", "de", "tr", "", "us", "qq", "ma", "gb", "iq", "fr"};
    QJsonArray players = room["players"].toArray();
    for (int i = 0; i < players.size(); ++i) {
        QJsonObject p = players[i].toObject();
        p["country"] = countries[i % 12];
        players[i] = p;
    }
    room["players"] = players;
    return room;
}

// The sign-in has to come first: it opens the wire and gives the client the id by which seat 0 is
// its own. The room message then follows as it would from a server.
void in_lobby(ScreenRig& rig, const QJsonObject& room) {
    rig.sign_in();
    rig.say(room);
    settle(rig);
    // Half a second, or 30 frames, at normal speed after the settling, so anything that runs on
    // time and not on tweens has moved on before the state's moments begin.
    rig.advance(0.5);
}

// Opens the player card of seat 1. An empty `status` sends no friend list at all, so that player
// is a stranger; otherwise the list holds just that one account with the given status.
void card_for(ScreenRig& rig, const QString& status, const QJsonObject& room = lobby(4, 8, true)) {
    if (!status.isEmpty())
        rig.say({{"t", "friends"}, {"list", QJsonArray{QJsonObject{{"id", "acc-b0000001"}, {"status", status}}}}});
    in_lobby(rig, room);
    // If the room did not bring up the lobby, the state ends here without a card.
    auto* lobby_screen = qobject_cast<LobbyScreen*>(rig.shell().current_screen());
    if (!lobby_screen) return;
    // The map is keyed by player id, unlike the friend list above, which uses the account. The
    // seat's own signal is emitted in place of a mouse click, with the entry the seat holds.
    if (LobbySeat* s = lobby_screen->seats().value("b0000001")) emit s->opened(s->entry());
    settle(rig);
}

// Varies the rows by index, with different periods so that the traits mix. Row 5 is "R5XY", "Night
// table 6", short, without open talk, in "ar", with 7 of 15 players and a game under way. Player
// counts run from 2 to 13, so no room is full.
QJsonArray some_rooms(int n) {
    static const char* const langs[] = {"ar", "en", "de", "fr", "tr"};
    QJsonArray rooms;
    for (int i = 0; i < n; ++i)
        rooms.append(QJsonObject{{"code", QStringLiteral("R%1XY").arg(i)},
                                 {"name", QStringLiteral("Night table %1").arg(i + 1)},
                                 {"pace", i % 2 ? "short" : "long"},
                                 {"openTalk", i % 3 == 0},
                                 {"lang", langs[i % 5]},
                                 {"players", 2 + i % 12},
                                 {"max", 15},
                                 {"playing", i % 4 == 1}}); // some games under way, to watch
    return rooms;
}

} // namespace

// Appends to `out` and runs nothing yet: each lambda is called later with a rig of its own, so it
// must bring that rig all the way from its start and may not rely on a state listed before it.
void rooms_states(StateList& out) {
    out << ScreenState{"home", "home", [](ScreenRig& rig) {
                           // Queued on the wire ahead of the sign-in: one request that came in and
                           // one friend who is online.
                           rig.say({{"t", "friends"},
                                    {"list", QJsonArray{QJsonObject{{"id", "a1"}, {"status", "incoming"}},
                                                        QJsonObject{{"id", "a2"}, {"status", "friend"}, {"online", true}}}}});
                           home(rig);
                       }};
    // The loop variable is captured by value. It points at a string literal, which outlives the
    // loop, whereas a reference to the variable would dangle by the time the setup runs.
    for (const char* tab : {"friends", "file", "settings"})
        out << ScreenState{"home", QStringLiteral("tab_%1").arg(tab), [tab](ScreenRig& rig) {
                               home(rig);
                               if (auto* h = qobject_cast<HomeScreen*>(rig.shell().current_screen())) h->select(tab);
                               settle(rig);
                           }};
    // The ID card's name with the player's flag after it.
    out << ScreenState{"home", "id_card_flags", [](ScreenRig& rig) { home(rig); }};
    // No answer is scripted after the press, which is what keeps the screen waiting.
    out << ScreenState{"home", "quick_play_waiting", [](ScreenRig& rig) {
                           home(rig);
                           press(rig, "play");
                       }};
    out << ScreenState{"home", "public_connecting", [](ScreenRig& rig) {
                           home(rig);
                           press(rig, "tile_public");
                       }};
    // An empty list is an answer, unlike the silence in "public_connecting", so the two states
    // picture different things. The list is sent after the press, in the order a real reply would
    // take.
    out << ScreenState{"home", "public_empty", [](ScreenRig& rig) {
                           home(rig);
                           press(rig, "tile_public");
                           rig.say({{"t", "rooms"}, {"rooms", QJsonArray{}}});
                       }};
    out << ScreenState{"home", "public_full", [](ScreenRig& rig) {
                           home(rig);
                           press(rig, "tile_public");
                           rig.say({{"t", "rooms"}, {"rooms", some_rooms(12)}});
                       }};
    out << ScreenState{"home", "private", [](ScreenRig& rig) {
                           home(rig);
                           press(rig, "tile_private");
                       }};

    // Six of eight covers most seat looks at once: the host, a disconnected seat, two ready ones,
    // a frame, the long name and two free places.
    out << ScreenState{"lobby", "host_6_of_8", [](ScreenRig& rig) { in_lobby(rig, lobby(6, 8, true)); }};
    // The settings card scrolled to its end: the mafia choices and the microphone switch.
    out << ScreenState{"lobby", "host_settings_end", [](ScreenRig& rig) {
                           in_lobby(rig, lobby(6, 8, true));
                           QWidget* card = rig.shell().current_screen()->findChild<QWidget*>("settings_card");
                           // Climbs from the card to the nearest scroll area around it. A missing
                           // card leaves the loop at once and the picture unscrolled. This has to
                           // follow in_lobby(), since the bar's maximum is known only after
                           // layout.
                           for (QWidget* w = card; w; w = w->parentWidget())
                               if (auto* area = qobject_cast<QScrollArea*>(w)) {
                                   area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                                   break;
                               }
                           settle(rig);
                       },
                       {1.0}, {"de", "ru"}};
    out << ScreenState{"lobby", "guest_auto_start",
                       [](ScreenRig& rig) { in_lobby(rig, lobby(6, 8, false, {{"autoStartAt", 1}})); }};
    out << ScreenState{"lobby", "guest_waiting",
                       [](ScreenRig& rig) { in_lobby(rig, lobby(6, 8, false, {{"waiting", true}})); }};
    out << ScreenState{"lobby", "one_player", [](ScreenRig& rig) { in_lobby(rig, lobby(1, 15, true)); }};
    out << ScreenState{"lobby", "fifteen_players", [](ScreenRig& rig) { in_lobby(rig, lobby(15, 15, true)); }};
    // Three friends and four practice players in a private room: the host adds and removes them, a
    // guest only sees them marked.
    out << ScreenState{"lobby", "host_private_practice",
                       [](ScreenRig& rig) { in_lobby(rig, with_practice(lobby(6, 8, true), 3)); }};
    out << ScreenState{"lobby", "host_private_practice_full",
                       [](ScreenRig& rig) { in_lobby(rig, with_practice(lobby(7, 7, true), 3)); }};
    // Seat 1 hosts here and lies below the first converted seat, so the room still has its host.
    out << ScreenState{"lobby", "guest_private_practice",
                       [](ScreenRig& rig) { in_lobby(rig, with_practice(lobby(7, 7, false), 3)); }};
    // The rig's machine has no microphone: the switch says so and takes no press.
    out << ScreenState{"lobby", "no_mic_guest", [](ScreenRig& rig) { in_lobby(rig, lobby(5, 8, false)); },
                       {1.0}, {"de", "ru"}};
    // Quick play, alone with one other: the practice players are on their way.
    out << ScreenState{"lobby", "quick_practice_joining",
                       [](ScreenRig& rig) { in_lobby(rig, lobby(2, 15, true, {{"botsAt", 1.7e12}})); }, {1.0},
                       {"de", "ru"}};
    // Two seated players react: each emoji rises from its seat.
    out << ScreenState{"lobby", "reactions_rising", [](ScreenRig& rig) {
                           // The reactions follow the lobby's own half second, so the 0.4 s moment
                           // measures their rise alone. One comes from another player and one from
                           // the player's own seat.
                           in_lobby(rig, lobby(6, 8, false));
                           rig.say({{"t", "react"}, {"from", "b0000002"}, {"e", 1}});
                           rig.say({{"t", "react"}, {"from", ME}, {"e", 2}});
                       },
                       {0.4}};
    out << ScreenState{"lobby", "seats_flags",
                       [](ScreenRig& rig) { in_lobby(rig, with_countries(lobby(12, 15, true))); }};
    // The card belongs to seat 1, whose country in the list is "eg".
    out << ScreenState{"lobby", "card_flags",
                       [](ScreenRig& rig) { card_for(rig, "", with_countries(lobby(6, 8, true))); }};
    out << ScreenState{"lobby", "card_add", [](ScreenRig& rig) { card_for(rig, ""); }};
    out << ScreenState{"lobby", "card_friends", [](ScreenRig& rig) { card_for(rig, "friend"); }};
    out << ScreenState{"lobby", "card_sent", [](ScreenRig& rig) { card_for(rig, "incoming"); }};

    out << ScreenState{"players", "every_button", [](ScreenRig& rig) {
                           rig.say({{"t", "friends"},
                                    {"list", QJsonArray{QJsonObject{{"id", "acc-b0000001"}, {"status", "friend"}},
                                                        QJsonObject{{"id", "acc-b0000003"}, {"status", "outgoing"}},
                                                        QJsonObject{{"id", "acc-b0000004"}, {"status", "incoming"}}}}});
                           // Together with the list above this gives a row for each relation: seat
                           // 0 is the player, 1 a friend, 2 has no relation, 3 and 4 are the two
                           // directions of a request, and 5 has no account.
                           QJsonObject room = lobby(6, 8, true);
                           QJsonArray players = room["players"].toArray();
                           QJsonObject me = players[0].toObject();
                           // lobby() leaves the player's own account empty, so it is filled from
                           // Net to make the row recognisable as the player's own.
                           me["account"] = rig.net().account();
                           me["title"] = "street_suspect";
                           players[0] = me;
                           QJsonObject guest = players[5].toObject();
                           guest["account"] = "";
                           players[5] = guest;
                           room["players"] = players;
                           in_lobby(rig, room);
                           Sheet::show_over(new PlayersSheet, rig.shell().current_screen());
                           settle(rig);
                       }};
    // Eight players is the least that reaches both the empty and the unknown country code.
    out << ScreenState{"players", "rows_flags", [](ScreenRig& rig) {
                           in_lobby(rig, with_countries(lobby(8, 8, true)));
                           Sheet::show_over(new PlayersSheet, rig.shell().current_screen());
                           settle(rig);
                       }};
    // Who watches the game, under the players.
    out << ScreenState{"players", "watchers", [](ScreenRig& rig) {
                           QJsonObject room = lobby(6, 8, true);
                           // A list of its own beside "players", with ids of another prefix, so
                           // the six seats are unchanged. The names mix scripts to show both
                           // writing directions.
                           room.insert("watchers", QJsonArray{QJsonObject{{"id", "w0000001"}, {"name", "Wanda"}},
                                                              QJsonObject{{"id", "w0000002"}, {"name", "سامي"}},
                                                              QJsonObject{{"id", "w0000003"}, {"name", "Jonas"}}});
                           in_lobby(rig, room);
                           Sheet::show_over(new PlayersSheet, rig.shell().current_screen());
                           settle(rig);
                       }};
    out << ScreenState{"players", "practice_marks", [](ScreenRig& rig) {
                           in_lobby(rig, with_practice(lobby(7, 7, true), 3));
                           Sheet::show_over(new PlayersSheet, rig.shell().current_screen());
                           settle(rig);
                       }};
}
