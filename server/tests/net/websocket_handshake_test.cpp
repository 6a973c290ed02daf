/*
 * Checks the server's side of the WebSocket opening handshake as plain functions, without a
 * connection. One call judges the version and key and gives a status, with the accept value on
 * success; the other puts such a value into the text of the 101 response.
 */
#include "net/websocket_handshake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gt::net::ws;

namespace {

// RFC 6455, section 1.3.
TEST(Handshake, AcceptsTheSampleKeyOfTheRfc) {
    HandshakeAnswer answer = answer_handshake("13", "dGhlIHNhbXBsZSBub25jZQ==");
    EXPECT_EQ(answer.status, 101);
    EXPECT_EQ(answer.accept, "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(Handshake, RefusesAnotherVersionAndABadKey) {
    struct Case {
        std::string version, key;
        int status;
    };
    // Sixteen bytes in base64 take 24 characters, the last two being padding. The wrong versions
    // come with a good key, so their 426 can only be due to the version.
    const std::vector<Case> cases = {
        {"13", " dGhlIHNhbXBsZSBub25jZQ== ", 101}, // spaces around a header value do not count
        {"12", "dGhlIHNhbXBsZSBub25jZQ==", 426},   {"", "dGhlIHNhbXBsZSBub25jZQ==", 426}, {"13", "", 400},
        {"13", "dGhlIHNhbXBsZSBub25jZQ", 400},     // not 16 bytes
        {"13", "dGhlIHNhbXBsZSBub25jZQ=A", 400},   // not the padding of 16 bytes
        {"13", "dGhlIHNhbXBsZSBub25j*Q==", 400},   // outside the alphabet
        {"13", "dGhlIHNhbXBsZSBub25jZQ==dG", 400}, // too long
    };
    for (const Case& c : cases)
        EXPECT_EQ(answer_handshake(c.version, c.key).status, c.status) << c.version << " " << c.key;
}

TEST(Handshake, SwitchingProtocolsNamesTheAcceptAndTheServer) {
    EXPECT_EQ(switching_protocols("s3pPLMBiTxaQ9kYGzzhZRbK+xOo=", "gloamtide-server/1"),
              "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\nServer: gloamtide-server/1\r\n\r\n");
}

} // namespace
