#pragma once

// The table floats its reactions with the kit's layer, under the names the table has always used.
#include "ui/reactions.h"

using gt::ui::ReactionLayer;
namespace Reactions = gt::ui::Reactions;
