#pragma once

// The schema's version: each database keeps one migration per version, in its own dialect, and the
// arrays are sized by this number so that a step added to one and not the other does not compile.

#include <array>

namespace gt::storage {

constexpr int SCHEMA_VERSION = 9;
// After this step the search keys are recomputed by code (they fold more than SQL's lower() does).
constexpr int REFOLD_NAMES_AT = 4;

using Migrations = std::array<const char*, SCHEMA_VERSION>;

// The number of schema migrations this build knows; a database at a higher version is refused.
inline int latest_schema_version() {
    return SCHEMA_VERSION;
}

} // namespace gt::storage
