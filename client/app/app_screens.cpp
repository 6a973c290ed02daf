// Every screen and layer of this build: each folder's screens are made here, so the shell knows
// them only through the screen set.
#include "app/screen_set.h"

ScreenSet app_screens() {
    ScreenSet set;
    return set;
}
