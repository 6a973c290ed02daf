#pragma once

#include "gloamtide/protocol.h"

#include <QLatin1StringView>
#include <QString>

#include <string_view>

// The shared protocol names as Qt strings, so the client never spells a message type by hand.
namespace gt::msg {

inline QString q(std::string_view name) {
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

inline bool is(const QString& type, std::string_view name) {
    return type == QLatin1StringView(name.data(), qsizetype(name.size()));
}

} // namespace gt::msg
