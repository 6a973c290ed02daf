#pragma once

// The server's side of the WebSocket opening handshake (RFC 6455, section 4.2), once the HTTP request has
// been read and found to be an upgrade: which answer it gets, and the bytes of the 101 answer.

#include <string>
#include <string_view>

namespace gt::net::ws {

struct HandshakeAnswer {
    int status = 101;   // 101, or 426 for another protocol version, or 400 for a bad key
    std::string accept; // Sec-WebSocket-Accept, with 101
};

HandshakeAnswer answer_handshake(std::string_view version, std::string_view key);

// The key's proof that the server read it: base64(SHA-1(key + the protocol's GUID)).
std::string accept_key(std::string_view key);

// The complete 101 response; `server` is the Server header's value.
std::string switching_protocols(std::string_view accept, std::string_view server);

} // namespace gt::net::ws
