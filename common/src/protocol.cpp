/*
 * Tells whether a message type or an error code is in the protocol's fixed lists; the three checks
 * share one exact, case-sensitive search.
 */
#include "gloamtide/protocol.h"

#include <algorithm>

namespace {
template <std::size_t N> bool contains(const std::array<std::string_view, N>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
} // namespace

namespace gt::msg {
bool is_client_type(std::string_view t) {
    return contains(FROM_CLIENT, t);
}
bool is_server_type(std::string_view t) {
    return contains(FROM_SERVER, t);
}
} // namespace gt::msg

namespace gt::err {
bool is_known(std::string_view code) {
    return contains(ALL, code);
}
} // namespace gt::err
