/*
 * Cuts the bytes of a WebSocket connection into frames, checks them against the protocol, and
 * builds the headers and close payloads a server sends. read takes each frame through begin_frame,
 * unmask and finish_frame, which calls the handler. A payload lying whole in the buffer is passed
 * as a view of it; otherwise its pieces collect in gathered_, control frames apart from messages,
 * since a ping may arrive between two fragments. Parsing state survives between calls, so one
 * reader must get a single connection's bytes in order. A fault or a close frame sets done_, after
 * which read does nothing.
 */
#include "net/websocket_frames.h"

#include <algorithm>
#include <cstring>

namespace gt::net::ws {
namespace {

bool is_control(Opcode opcode) {
    return static_cast<std::uint8_t>(opcode) >= 8;
}

// The header's full length, known from its first two bytes.
std::size_t header_length(const unsigned char* header) {
    // Both bytes must be in hand. A second byte of 0xfe means masked with length mark 126, so 2 +
    // 2 + 4 = 8 bytes; the most is 2 + 8 + 4 = 14, the size of header_.
    std::size_t length7 = header[1] & 0x7f;
    std::size_t extended = length7 == 126 ? 2 : length7 == 127 ? 8 : 0;
    return 2 + extended + ((header[1] & 0x80) ? 4 : 0);
}

// The gaps matter: 1005, 1006 and 1015 are reserved for local reporting and may not appear in a
// close frame.
bool is_valid_close_code(std::uint16_t code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

} // namespace

// Needs the whole text, since a character cut off at the end counts as invalid; finish_frame
// therefore checks a message only once its last fragment is in.
bool is_valid_utf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t size = text.size(), i = 0;
    while (i < size) {
        // Most of what clients send is ASCII: eight bytes at a time.
        if (size - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t point;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            point = lead & 0x1f;
        } else if ((lead & 0xf0) == 0xe0) {
            length = 3;
            point = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false; // a continuation byte, an overlong two-byte lead, or beyond U+10FFFF
        }
        if (size - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            unsigned char next = bytes[i + k];
            if ((next & 0xc0) != 0x80) return false;
            // Each continuation byte adds six bits: e2 82 ac gives 0x2, then 0x82, then 0x20ac,
            // the euro sign.
            point = point << 6 | (next & 0x3f);
        }
        // The lead byte alone cannot rule out an overlong form or a surrogate: e0 80 80 comes to 0
        // and ed a0 80 to 0xd800, and both are refused here.
        if (length == 3 && (point < 0x800 || (point >= 0xd800 && point <= 0xdfff))) return false;
        if (length == 4 && (point < 0x10000 || point > 0x10ffff)) return false;
        i += length;
    }
    return true;
}

std::size_t FrameReader::heap_bytes() const {
    if (!gathered_) return 0;
    static const std::size_t inline_capacity = std::string().capacity();
    auto held = [](const std::string& text) {
        return text.capacity() > inline_capacity ? text.capacity() : 0;
    };
    return sizeof(Gathered) + held(gathered_->message) + held(gathered_->control);
}

std::string& FrameReader::gathered(bool control) {
    if (!gathered_) gathered_ = std::make_unique<Gathered>();
    return control ? gathered_->control : gathered_->message;
}

bool FrameReader::nothing_gathered(bool control) const {
    return !gathered_ || (control ? gathered_->control : gathered_->message).empty();
}

void FrameReader::release(bool control) {
    if (!gathered_) return;
    // Swapping with a fresh string gives the memory back, where clear() would keep the capacity.
    // Releasing a ping leaves a half-gathered message alone, as Gathered goes only when both
    // strings are empty.
    std::string().swap(control ? gathered_->control : gathered_->message);
    if (gathered_->control.empty() && gathered_->message.empty()) gathered_.reset();
}

std::uint16_t FrameReader::read(std::span<char> bytes, FrameHandler& handler) {
    char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0 && !done_) {
        if (!in_frame_) {
            const unsigned char* header = reinterpret_cast<const unsigned char*>(data);
            // With no header bytes carried over and the full header here, it is read in place.
            // left >= 2 must be tested first because header_length looks at the second byte.
            if (header_size_ == 0 && left >= 2 && left >= header_length(header)) {
                std::size_t length = header_length(header);
                data += length;
                left -= length;
            } else {
                // The header is split over reads: gather it, and judge its start as soon as it is there.
                while (left > 0 && (header_size_ < 2 || header_size_ < header_length(header_.data()))) {
                    header_[header_size_++] = static_cast<unsigned char>(*data++);
                    --left;
                    if (header_size_ == 2)
                        if (std::uint16_t code = check_start(header_[0], header_[1])) return stop(code);
                }
                if (header_size_ < 2 || header_size_ < header_length(header_.data())) return close_code::none;
                header = header_.data();
                header_size_ = 0;
            }
            if (std::uint16_t code = begin_frame(header)) return stop(code);
        }
        // Runs in the same pass as the header, so a frame with an empty payload is finished even
        // when no bytes are left.
        std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, left));
        char* payload = data;
        unmask(payload, take);
        data += take;
        left -= take;
        remaining_ -= take;
        bool control = is_control(opcode_);
        // A fragment is gathered even if it arrived whole, because the buffer may be gone when the
        // rest comes. in_message_ is still false for an unfragmented message, as begin_frame sets
        // it only for a first frame that is not final.
        bool whole_here = remaining_ == 0 && nothing_gathered(control) && (control || !in_message_);
        std::string_view complete(payload, take);
        if (!whole_here) {
            std::string& so_far = gathered(control);
            so_far.append(payload, take);
            if (remaining_ > 0) continue;
            complete = so_far;
        }
        in_frame_ = false;
        bool go_on = true;
        if (std::uint16_t code = finish_frame(complete, handler, go_on)) return stop(code);
        if (!go_on) break;
    }
    return close_code::none;
}

std::uint16_t FrameReader::check_start(unsigned char first, unsigned char second) const {
    if (first & 0x70) return close_code::protocol_error;     // no extension gives the reserved bits a meaning
    if (!(second & 0x80)) return close_code::protocol_error; // clients mask every frame
    switch (static_cast<Opcode>(first & 0x0f)) {
    case Opcode::continuation:
        return in_message_ ? close_code::none : close_code::protocol_error;
    case Opcode::text:
    case Opcode::binary:
        return in_message_ ? close_code::protocol_error : close_code::none;
    case Opcode::close:
    case Opcode::ping:
    case Opcode::pong:
        return (first & 0x80) && (second & 0x7f) <= 125 ? close_code::none : close_code::protocol_error;
    }
    return close_code::protocol_error;
}

std::uint16_t FrameReader::begin_frame(const unsigned char* header) {
    // A header taken in place has not been checked yet; for a split one this repeats the test made
    // after its second byte.
    if (std::uint16_t code = check_start(header[0], header[1])) return code;
    const unsigned char* at = header + 2;
    std::uint64_t length = header[1] & 0x7f;
    if (length == 126) {
        length = std::uint64_t(at[0]) << 8 | at[1];
        at += 2;
        if (length < 126) return close_code::protocol_error; // only the shortest encoding is allowed
    } else if (length == 127) {
        length = 0;
        for (int i = 0; i < 8; ++i)
            length = length << 8 | at[i];
        at += 8;
        if (length >> 63 || length <= 0xffff) return close_code::protocol_error;
    }
    std::memcpy(mask_.data(), at, 4);
    opcode_ = static_cast<Opcode>(header[0] & 0x0f);
    final_ = (header[0] & 0x80) != 0;
    if (!is_control(opcode_)) {
        std::size_t gathered = in_message_ && gathered_ ? gathered_->message.size() : 0;
        // Written as a subtraction so that a huge length cannot overflow a sum; gathered stays
        // within max_message_, as each fragment passed this test. With a limit of 100 and 80
        // gathered, a continuation of 21 is refused.
        if (length > max_message_ - gathered) return close_code::too_big;
        if (opcode_ != Opcode::continuation) {
            message_text_ = opcode_ == Opcode::text;
            in_message_ = !final_;
        }
    }
    remaining_ = length;
    mask_offset_ = 0;
    in_frame_ = true;
    return close_code::none;
}

std::uint16_t FrameReader::finish_frame(std::string_view payload, FrameHandler& handler, bool& go_on) {
    switch (opcode_) {
    case Opcode::ping:
        go_on = handler.on_ping(payload);
        release(true);
        return close_code::none;
    case Opcode::pong:
        release(true);
        return close_code::none;
    case Opcode::close: {
        if (payload.size() == 1) return close_code::protocol_error;
        std::uint16_t code = close_code::none;
        std::string_view reason;
        if (payload.size() >= 2) {
            // Big-endian, and through unsigned char so that a byte such as 0xe8 is not
            // sign-extended: 03 e8 gives 1000.
            code = static_cast<std::uint16_t>(static_cast<unsigned char>(payload[0]) << 8 |
                                              static_cast<unsigned char>(payload[1]));
            if (!is_valid_close_code(code)) return close_code::protocol_error;
            reason = payload.substr(2);
            if (!is_valid_utf8(reason)) return close_code::bad_data;
        }
        done_ = true;
        go_on = handler.on_close(code, reason);
        // Comes after the handler, because reason may point into the gathered control frame.
        gathered_.reset();
        return close_code::none;
    }
    default:
        break;
    }
    if (!final_) return close_code::none; // the message goes on in a continuation
    in_message_ = false;
    if (message_text_ && !is_valid_utf8(payload)) return close_code::bad_data;
    go_on = handler.on_message(message_text_, payload);
    release(false);
    return close_code::none;
}

std::uint16_t FrameReader::stop(std::uint16_t code) {
    done_ = true;
    gathered_.reset();
    return code;
}

void FrameReader::unmask(char* data, std::size_t size) {
    std::array<unsigned char, 8> mask;
    // Rotated to where the last piece left off: after 3 bytes the next piece starts with mask_[3],
    // then mask_[0]. Eight bytes hold the four-byte mask twice, so the wide loop keeps in step.
    for (std::size_t k = 0; k < 8; ++k)
        mask[k] = mask_[(mask_offset_ + k) & 3];
    std::uint64_t wide;
    std::memcpy(&wide, mask.data(), 8);
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        word ^= wide;
        std::memcpy(data + i, &word, 8);
    }
    for (; i < size; ++i)
        data[i] = static_cast<char>(data[i] ^ mask[i & 7]);
    mask_offset_ = static_cast<std::uint8_t>((mask_offset_ + size) & 3);
}

FrameHeader frame_header(Opcode opcode, std::size_t payload_size) {
    FrameHeader header;
    auto put = [&header](std::uint64_t byte) {
        header.bytes[header.size++] = static_cast<char>(byte & 0xff);
    };
    // The final bit is set on every header, so a message goes out as a single frame. A payload of
    // 300 bytes (0x012c) then adds the bytes 126, 1 and 44.
    put(0x80 | static_cast<std::uint8_t>(opcode));
    if (payload_size < 126) {
        put(payload_size);
    } else if (payload_size <= 0xffff) {
        put(126);
        put(payload_size >> 8);
        put(payload_size);
    } else {
        put(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            put(std::uint64_t(payload_size) >> shift);
    }
    return header;
}

std::string close_payload(std::uint16_t code) {
    if (code == close_code::none) return {};
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
}

} // namespace gt::net::ws
