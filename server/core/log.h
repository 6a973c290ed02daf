#pragma once

// One line per notable event on stderr, stamped with UTC time. Never pass a secret or a token.

#include <string_view>

namespace gt::core {

void log_event(std::string_view line);
// Tests and tools may silence the log.
void set_log_enabled(bool enabled);

} // namespace gt::core
