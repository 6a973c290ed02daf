// Every screen and layer of this build: each folder's screens are made here, so the shell knows
// them only through the screen set.
#include "app/screen_set.h"

#include "app/welcome_screen.h"
#include "progression/reward_reveal.h"

ScreenSet app_screens() {
    ScreenSet set;
    set.welcome = [] { return new WelcomeScreen; };
    set.reveal = [](const QJsonArray& items) { return new gt::RewardReveal(items); };
    set.reveal_add = [](QWidget* reveal, const QJsonArray& items) {
        if (auto* r = qobject_cast<gt::RewardReveal*>(reveal)) r->add(items);
    };
    return set;
}
