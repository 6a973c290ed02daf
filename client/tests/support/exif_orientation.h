#pragma once

// Test pictures: a JPEG given an Exif orientation tag, as phones write them.

#include <QByteArray>

#include <algorithm>
#include <cstdint>

// The JPEG with an Exif APP1 segment right after its SOI: a TIFF header in either byte order and one IFD
// entry, Orientation (0x0112).
inline QByteArray with_orientation(const QByteArray& jpeg, int orientation, bool big_endian = false) {
    const auto u16 = [&](int v) {
        QByteArray out(2, '\0');
        out[big_endian ? 0 : 1] = char((v >> 8) & 0xFF);
        out[big_endian ? 1 : 0] = char(v & 0xFF);
        return out;
    };
    const auto u32 = [&](std::uint32_t v) {
        QByteArray out(4, '\0');
        for (int i = 0; i < 4; ++i)
            out[i] = char((v >> (24 - 8 * i)) & 0xFF);
        if (!big_endian) std::reverse(out.begin(), out.end());
        return out;
    };
    QByteArray tiff = big_endian ? QByteArray("MM", 2) : QByteArray("II", 2);
    tiff += u16(42) + u32(8) + u16(1);
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0);
    tiff += u32(0);
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    return jpeg.left(2) + QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload +
           jpeg.mid(2);
}
