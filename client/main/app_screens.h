#pragma once

#include "app/screen_set.h"

// Every screen of this build of the client.
ScreenSet app_screens();
