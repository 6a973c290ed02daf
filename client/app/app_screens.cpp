// Every screen and layer of this build: each folder's screens are made here, so the shell knows
// them only through the screen set.
#include "app/screen_set.h"

#include "app/welcome_screen.h"
#include "rooms/home_screen.h"
#include "rooms/lobby_screen.h"
#include "rooms/other_pages.h"

namespace {

// The pages other folders build for the home and lobby screens; each line placed here shows its
// tab or button (for instance `pages.settings = [] { return new SettingsPanel; };`).
OtherPages other_pages() {
    OtherPages pages;
    return pages;
}

} // namespace

ScreenSet app_screens() {
    ScreenSet set;
    set.welcome = [] { return new WelcomeScreen; };
    const OtherPages pages = other_pages();
    set.home = [pages] { return new HomeScreen(pages); };
    set.lobby = [pages] { return new LobbyScreen(pages); };
    return set;
}
