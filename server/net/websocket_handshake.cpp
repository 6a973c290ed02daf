/*
 * Decides from the version and key of a WebSocket upgrade which status it gets, and for 101
 * derives the accept value that switching_protocols can write into the response.
 */
#include "net/websocket_handshake.h"

#include "core/base64.h"

#include <openssl/sha.h>

#include <array>

namespace gt::net::ws {
namespace {

constexpr std::string_view GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// The key must be the base64 of 16 bytes, padded: 24 characters.
bool is_valid_key(std::string_view key) {
    auto bytes = gt::base64::decode(key, gt::base64::Alphabet::standard);
    // Sixteen bytes make 22 base64 characters and two of padding, so the length test insists on
    // padding whatever the decoder accepts.
    return key.size() == 24 && bytes && bytes->size() == 16;
}

std::string_view trimmed(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    return value;
}

} // namespace

// Hashes the key's characters as sent, not the 16 bytes they decode to.
std::string accept_key(std::string_view key) {
    std::string joined(key);
    joined += GUID;
    std::array<unsigned char, SHA_DIGEST_LENGTH> digest;
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest.data());
    return gt::base64::encode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

HandshakeAnswer answer_handshake(std::string_view version, std::string_view key) {
    if (trimmed(version) != "13") return {426, {}};
    // Trimmed for the hash as well as the check, since a stray space would change the digest and
    // the client would refuse the answer.
    key = trimmed(key);
    if (!is_valid_key(key)) return {400, {}};
    return {101, accept_key(key)};
}

std::string switching_protocols(std::string_view accept, std::string_view server) {
    std::string out = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
    out.append("Sec-WebSocket-Accept: ").append(accept).append("\r\n");
    out.append("Server: ").append(server).append("\r\n\r\n");
    return out;
}

} // namespace gt::net::ws
