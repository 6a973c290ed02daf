#pragma once

#include "app/screen_set.h"

namespace gt {

// Every screen of this build of the client.
ScreenSet app_screens();

} // namespace gt
