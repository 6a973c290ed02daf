// Every screen and layer of this build: each folder's screens are made here, so the shell knows
// them only through the screen set.
#include "app/screen_set.h"
#include "game/game_screen.h"
#include "net/frame_clock.h"

#include "app/settings_window.h"
#include "app/welcome_screen.h"

ScreenSet app_screens() {
    ScreenSet set;
    set.welcome = [] { return new WelcomeScreen; };
    // What the table opens over itself; each is one line once its sheet exists.
    GameScreenHooks game_hooks;
    game_hooks.open_settings = [](QWidget* over) { SettingsWindow::open_over(over); };
    set.game = [game_hooks] { return new GameScreen(game_hooks, TableTime::of(FrameClock::instance())); };
    return set;
}
