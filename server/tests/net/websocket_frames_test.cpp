/*
 * Feeds hand-built client frames to the frame reader with no socket involved, and checks the
 * events it reports, the fault code it returns and the memory it still holds. The feed helper cuts
 * a byte stream into pieces as network reads would, Recorder turns each reported event into a
 * line, and the tests compare those lines with an expected list. A reader that has met a close
 * frame or a fault is done for good, so each stream gets a new reader and a new recorder. The last
 * tests check the UTF-8 check and the header writer on their own.
 */
#include "net/websocket_frames.h"

#include "client_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace gt::net::ws;
using namespace gt::net::testing;

namespace {

// Writes down what the reader reports, one line per event.
struct Recorder : FrameHandler {
    std::vector<std::string> events;
    // The return value tells the reader whether to go on, so true keeps it reading. The payload is
    // copied into the line because the view points into a buffer that feed drops when it returns.
    bool on_message(bool is_text, std::string_view payload) override {
        events.push_back((is_text ? "text:" : "binary:") + std::string(payload));
        return true;
    }
    bool on_ping(std::string_view payload) override {
        events.push_back("ping:" + std::string(payload));
        return true;
    }
    // The code is written as a number, so a close that carries none shows up as "close:0:".
    bool on_close(std::uint16_t code, std::string_view reason) override {
        events.push_back("close:" + std::to_string(code) + ":" + std::string(reason));
        return true;
    }
};

// Feeds `stream` in pieces of the given sizes (the last piece takes the rest); returns the last fault code.
std::uint16_t feed(FrameReader& reader, Recorder& recorder, const std::string& stream,
                   const std::vector<std::size_t>& pieces) {
    std::string bytes = stream; // the reader unmasks in place
    std::size_t at = 0;
    std::uint16_t fault = close_code::none;
    for (std::size_t piece : pieces) {
        // A piece larger than what is left shrinks to fit, down to zero. A stream of 10 bytes in
        // pieces of 7 is read as 7, then 3, then an empty rest, so the reader must also accept an
        // empty read.
        piece = std::min(piece, bytes.size() - at);
        // A fault does not end the loop: the later pieces are still offered, which lets the tests
        // see that the reader ignores them. A later read that returns none does not overwrite the
        // fault.
        if (std::uint16_t code = reader.read(std::span<char>(bytes.data() + at, piece), recorder))
            fault = code;
        at += piece;
    }
    if (std::uint16_t code = reader.read(std::span<char>(bytes.data() + at, bytes.size() - at), recorder))
        fault = code;
    return fault;
}

struct Conversation {
    std::string stream;
    std::vector<std::string> expected;
};

// Whole messages, a message in fragments with a ping between them, every length encoding, a pong (which is
// not reported) and an empty message, then the client's close.
Conversation conversation(bool with_long_frame) {
    Conversation c;
    std::string voice(720, '\0');
    // The product wraps at 256 and, 7 being odd, runs through every byte value within the 720
    // bytes. The payload is therefore not valid UTF-8, and the test fails if binary messages are
    // checked as text.
    for (std::size_t i = 0; i < voice.size(); ++i)
        voice[i] = static_cast<char>(i * 7);
    std::string medium(300, 'm');
    // The fragments "frag", "men" and "ted é" have a ping and a pong between them, and only the
    // last carries FIN. The ping is complete first, so it is expected before the joined text.
    c.stream = text_frame("{\"t\":\"hello\"}") + client_frame(1, "frag") + client_frame(FIN | 9, "p") +
               client_frame(0, "men") + client_frame(FIN | 10, "ignored") +
               client_frame(FIN, "ted \xc3\xa9") + client_frame(FIN | 2, voice) + text_frame(medium) +
               text_frame("");
    c.expected = {"text:{\"t\":\"hello\"}", "ping:p",         "text:fragmented \xc3\xa9",
                  "binary:" + voice,        "text:" + medium, "text:"};
    // 70,000 is above 65,535, so this frame needs the 64-bit length. It is optional because a test
    // that tries every split point would read the whole stream again for each of its more than
    // 70,000 bytes.
    if (with_long_frame) {
        std::string large(70'000, 'L');
        c.stream += client_frame(FIN | 2, large);
        c.expected.push_back("binary:" + large);
    }
    c.stream += close_frame(1000, "bye");
    c.expected.push_back("close:1000:bye");
    return c;
}

TEST(FrameReader, ReadsTheSameMessagesAtEverySplitPoint) {
    Conversation c = conversation(false);
    // Both ends are included: a split at 0 or at the full size makes one of the two reads empty.
    // The splits between them fall inside headers, masking keys, payloads and the two bytes of é.
    for (std::size_t split = 0; split <= c.stream.size(); ++split) {
        FrameReader reader(1u << 20);
        Recorder recorder;
        ASSERT_EQ(feed(reader, recorder, c.stream, {split}), close_code::none) << "split at " << split;
        ASSERT_EQ(recorder.events, c.expected) << "split at " << split;
        // It is the close frame at the end of the stream that makes the reader done.
        EXPECT_TRUE(reader.done());
        EXPECT_EQ(reader.heap_bytes(), 0u);
    }
}

TEST(FrameReader, ReadsTheSameMessagesByteByByteAndInUnevenPieces) {
    Conversation c = conversation(true);
    // The masking key is 4 bytes long, so pieces of 1, 3 and 7 make the reader carry its place in
    // the key from one read to the next. The two large sizes cut long payloads instead.
    for (std::size_t piece : {1u, 3u, 7u, 1000u, 65536u}) {
        FrameReader reader(1u << 20);
        Recorder recorder;
        // The division rounds down, so one more piece covers the remainder: 10 bytes in pieces of
        // 3 give four pieces, the last cut to 1 by feed.
        std::vector<std::size_t> pieces(c.stream.size() / piece + 1, piece);
        ASSERT_EQ(feed(reader, recorder, c.stream, pieces), close_code::none) << "pieces of " << piece;
        EXPECT_EQ(recorder.events, c.expected) << "pieces of " << piece;
        EXPECT_EQ(reader.heap_bytes(), 0u);
    }
}

TEST(FrameReader, HoldsNoMemoryOnceALargeMessageIsHandled) {
    FrameReader reader(4u << 20);
    Recorder recorder;
    std::string large = client_frame(FIN | 2, std::string(2u << 20, 'x'));
    std::string bytes = large;
    // Split as a network read would split it: the message is gathered, then handed over and freed.
    ASSERT_EQ(reader.read(std::span<char>(bytes.data(), 65536), recorder), close_code::none);
    // Only 64 KiB of the 2 MiB message has come, so the reader has to keep that part itself until
    // the rest arrives.
    EXPECT_GT(reader.heap_bytes(), 0u);
    ASSERT_EQ(reader.read(std::span<char>(bytes.data() + 65536, bytes.size() - 65536), recorder),
              close_code::none);
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].size(), std::string("binary:").size() + (2u << 20));
    EXPECT_EQ(reader.heap_bytes(), 0u);
    // A handled message does not end the reader; no close frame and no fault has come yet.
    EXPECT_FALSE(reader.done());
}

TEST(FrameReader, AHandlerThatStopsLeavesTheRestUnread) {
    struct StopAtFirst : Recorder {
        bool on_message(bool is_text, std::string_view payload) override {
            Recorder::on_message(is_text, payload);
            return false;
        }
    } recorder;
    FrameReader reader(1024);
    std::string bytes = text_frame("one") + text_frame("two");
    // Both frames lie in the same buffer, so only the handler's false keeps "two" from being
    // reported. Stopping this way is not a fault, hence the code none.
    EXPECT_EQ(reader.read(std::span<char>(bytes), recorder), close_code::none);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"text:one"});
}

struct Refusal {
    const char* what;
    std::string bytes;
    std::uint16_t code;
};

TEST(FrameReader, RefusesWhatAClientMayNotSendAndReadsNothingAfter) {
    const std::size_t max = 1000;
    // The limits are crossed by small margins or by sums: 03 e9 announces 1001 bytes against 1000,
    // and 01 f4 announces 500 after a first fragment of 600. Neither header is followed by its
    // payload, so the refusal must come from the announced length. Literals holding zero bytes are
    // given an explicit size, since they would otherwise end at the first zero.
    const std::vector<Refusal> refusals = {
        {"an unmasked frame", client_frame(FIN | 1, "hi", 0, false), close_code::protocol_error},
        {"a reserved bit", client_frame(FIN | 0x40 | 1, "hi"), close_code::protocol_error},
        {"an unknown data opcode", client_frame(FIN | 3, "hi"), close_code::protocol_error},
        {"an unknown control opcode", client_frame(FIN | 0xb, "hi"), close_code::protocol_error},
        {"a control frame over 125 bytes", client_frame(FIN | 9, std::string(126, 'p')),
         close_code::protocol_error},
        {"a fragmented control frame", client_frame(9, "p"), close_code::protocol_error},
        {"a continuation of nothing", client_frame(FIN, "hi"), close_code::protocol_error},
        {"a new message inside a fragmented one", client_frame(1, "a") + text_frame("b"),
         close_code::protocol_error},
        {"a 16-bit length for a short frame", client_frame(FIN | 1, "short", 2), close_code::protocol_error},
        {"a 64-bit length for a short frame", client_frame(FIN | 1, "short", 8), close_code::protocol_error},
        {"a 64-bit length with the top bit", std::string("\x82\xff\x80\0\0\0\0\0\0\0\1\2\3\4", 14),
         close_code::protocol_error},
        {"text that is not UTF-8", text_frame("caf\xc3"), close_code::bad_data},
        {"fragmented text that is not UTF-8", client_frame(1, "\xe2\x82") + client_frame(FIN, "x"),
         close_code::bad_data},
        {"a header announcing more than the limit", std::string("\x82\xfe\x03\xe9\1\2\3\4", 8),
         close_code::too_big},
        {"fragments adding up to more than the limit",
         client_frame(2, std::string(600, 'a')) + std::string("\x80\xfe\x01\xf4\1\2\3\4", 8),
         close_code::too_big},
        {"a close frame of one byte", client_frame(FIN | 8, "x"), close_code::protocol_error},
        {"a close code no one may send", close_frame(1005), close_code::protocol_error},
        {"a close code out of range", close_frame(999), close_code::protocol_error},
        {"a close reason that is not UTF-8", close_frame(1000, "\xff"), close_code::bad_data},
    };
    for (const Refusal& refusal : refusals) {
        for (std::size_t piece : {std::size_t(1), refusal.bytes.size()}) {
            FrameReader reader(max);
            Recorder recorder;
            // The division is exact for both sizes, so the pieces cover just the refused bytes and
            // feed's final read carries the "after" frame alone. A reader that went on would
            // record "text:after".
            std::vector<std::size_t> pieces(refusal.bytes.size() / piece, piece);
            EXPECT_EQ(feed(reader, recorder, refusal.bytes + text_frame("after"), pieces), refusal.code)
                << refusal.what << ", in pieces of " << piece;
            EXPECT_TRUE(recorder.events.empty()) << refusal.what;
            EXPECT_TRUE(reader.done()) << refusal.what;
            // This matters for the fragments over the limit, where a first part may already have
            // been stored when the fault comes.
            EXPECT_EQ(reader.heap_bytes(), 0u) << refusal.what;
        }
    }
}

TEST(FrameReader, ReadsNothingAfterTheClientsClose) {
    FrameReader reader(1024);
    Recorder recorder;
    // A close without a code is allowed and reported as 0, unlike a code out of range such as 999.
    std::string bytes = close_frame(close_code::none) + text_frame("after");
    EXPECT_EQ(reader.read(std::span<char>(bytes), recorder), close_code::none);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"close:0:"});
    EXPECT_TRUE(reader.done());
}

TEST(Utf8, AcceptsWellFormedTextAndRefusesTheRest) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"plain ascii, longer than one word", true},
        {"caf\xc3\xa9", true},
        {"\xe2\x82\xac and \xf0\x9d\x84\x9e", true},
        {"\xf4\x8f\xbf\xbf", true},            // U+10FFFF
        {"\xc0\xaf", false},                   // overlong slash
        {"\xe0\x80\xaf", false},               // overlong in three bytes
        {"\xed\xa0\x80", false},               // a surrogate
        {"\xf4\x90\x80\x80", false},           // beyond U+10FFFF
        {"\x80", false},                       // a lone continuation byte
        {"\xe2\x82", false},                   // cut short
        {"eight ok\xff", false},               // after a whole ASCII word
        {"\xc3\xa9\xc3\x28 more text", false}, // a lead byte without its continuation
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(is_valid_utf8(text), valid) << text;
}

TEST(FrameHeader, UsesTheShortestLengthEncoding) {
    // The sizes sit on both sides of each change of form: 125 still fits the second byte, 126 puts
    // 7e there and adds two bytes, and 65536 puts 7f there and adds eight. The first byte, 82, is
    // FIN (80) plus the binary opcode 2. The mask bit stays clear, as server frames are not
    // masked.
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {0, std::string("\x82\x00", 2)},
        {125, "\x82\x7d"},
        {126, std::string("\x82\x7e\x00\x7e", 4)},
        {65535, "\x82\x7e\xff\xff"},
        {65536, std::string("\x82\x7f\0\0\0\0\0\x01\0\0", 10)},
    };
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(frame_header(Opcode::binary, size).view(), expected) << size;
    EXPECT_EQ(frame_header(Opcode::close, 2).view(), "\x88\x02");
}

} // namespace
