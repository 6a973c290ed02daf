// Every screen and layer of this build: each folder's screens are made here, so the shell knows
// them only through the screen set.
#include "game/game_screen.h"
#include "main/app_screens.h"
#include "net/frame_clock.h"

#include "app/how_to_play.h"
#include "app/settings_panel.h"
#include "app/settings_window.h"
#include "app/welcome_screen.h"
#include "progression/player_file.h"
#include "progression/game_story_sheet.h"
#include "progression/reward_reveal.h"
#include "rooms/home_screen.h"
#include "rooms/lobby_screen.h"
#include "rooms/page_makers.h"
#include "rooms/players_sheet.h"
#include "social/chat_sheet.h"
#include "social/friends_sheet.h"
#include "social/profile_setup.h"

namespace {

// The pages other folders build for the home and lobby screens; each line placed here shows its
// tab or button (the friends sheet joins them the same way).
PageMakers page_makers() {
    PageMakers pages;
    pages.friends = [] { return new FriendsSheet; };
    pages.settings = [] { return new SettingsPanel; };
    pages.how_to_play = [] { return new HowToPlay; };
    pages.file = [] { return new gt::PlayerFile; };
    return pages;
}

} // namespace

ScreenSet gt::app_screens() {
    ScreenSet set;
    set.welcome = [] { return new WelcomeScreen; };
    set.profile = [](bool editing) { return new ProfileSetup(editing); };
    set.chat = [](const QJsonObject& friend_entry) { return new ChatSheet(friend_entry); };
    const PageMakers pages = page_makers();
    set.home = [pages] { return new HomeScreen(pages); };
    set.lobby = [pages] { return new LobbyScreen(pages); };
    set.reveal = [](const QJsonArray& items) { return new gt::RewardReveal(items); };
    set.reveal_add = [](QWidget* reveal, const QJsonArray& items) {
        if (auto* r = qobject_cast<gt::RewardReveal*>(reveal)) r->add(items);
    };
    // What the table opens over itself.
    GameScreenHooks game_hooks;
    game_hooks.open_settings = [](QWidget* over) { SettingsWindow::open_over(over); };
    game_hooks.open_players = [](QWidget* over) { Sheet::show_over(new PlayersSheet, over); };
    game_hooks.open_story = [](qint64 game, QWidget* over) { gt::GameStorySheet::open_over(game, over); };
    set.game = [game_hooks] { return new GameScreen(game_hooks, TableTime::of(FrameClock::instance())); };
    return set;
}
