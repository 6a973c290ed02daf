#pragma once

// The form of a name that search compares: letters folded to lower case, for the scripts our players write
// in that have case (Latin with its European and Turkish letters, Greek, Cyrillic). Arabic has no case.

#include <string>
#include <string_view>

namespace gt::storage {

std::string name_key(std::string_view name);

} // namespace gt::storage
