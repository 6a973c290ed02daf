// Every screen and layer of this build: each folder's screens are made here, so the shell knows
// them only through the screen set.
#include "app/screen_set.h"

#include "app/welcome_screen.h"
#include "social/profile_setup.h"

ScreenSet app_screens() {
    ScreenSet set;
    set.welcome = [] { return new WelcomeScreen; };
    set.profile = [](bool editing) { return new ProfileSetup(editing); };
    return set;
}
