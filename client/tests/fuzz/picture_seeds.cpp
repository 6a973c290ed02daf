// Writes the picture fuzzer's seeds: a photo and a chat picture as the client itself makes them (and so as
// the server hands them back), small pictures of each kind the client decodes (PNG, JPEG with and without
// an orientation tag, WebP), cut ones, and headers that declare a huge size. Made with Qt's own writers
// and a few byte patches, so every run writes the same bytes.
//
// Usage: picture_seeds FOLDER   (client/tests/fuzz/corpus/picture in the tree)

#include "media/picture_decoding.h"
#include "support/exif_orientation.h"

#include <QBuffer>
#include <QColorSpace>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>

namespace pictures = gt::pictures;

namespace {

QImage gradient(int w, int h, QImage::Format format = QImage::Format_RGB32) {
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, 128, 255));
    return image.convertToFormat(format);
}

QByteArray encoded(const QImage& image, const char* format,
                   const std::function<void(QImageWriter&)>& set = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (set) set(writer);
    if (!writer.write(image))
        std::fprintf(stderr, "cannot write %s: %s\n", format, qPrintable(writer.errorString()));
    return bytes;
}

std::uint32_t crc32(const QByteArray& bytes) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : bytes)
        c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray be32(std::uint32_t v) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = char((v >> (24 - 8 * i)) & 0xFF);
    return out;
}

QByteArray png_chunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type, 4) + data;
    return be32(std::uint32_t(data.size())) + body + be32(crc32(body));
}

// A PNG of one 8-bit RGB row whose IHDR (with a right CRC) declares w by h, then no pixels at all.
QByteArray png_declaring(std::uint32_t w, std::uint32_t h) {
    const QByteArray ihdr = be32(w) + be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", ihdr) +
           png_chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + png_chunk("IEND", {});
}

// The JPEG with its frame header (SOF0 or SOF2) declaring w by h instead.
QByteArray jpeg_declaring(QByteArray jpeg, int w, int h) {
    for (qsizetype i = 2; i + 8 < jpeg.size(); ++i) {
        const auto marker = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            jpeg[i + 5] = char(h >> 8), jpeg[i + 6] = char(h & 0xFF);
            jpeg[i + 7] = char(w >> 8), jpeg[i + 8] = char(w & 0xFF);
            return jpeg;
        }
    }
    return {};
}

// The lossless WebP with its VP8L header declaring w by h (each at most 16384).
QByteArray webp_declaring(QByteArray webp, std::uint32_t w, std::uint32_t h) {
    if (webp.size() < 25 || webp.mid(12, 4) != "VP8L") return {};
    const std::uint32_t old = std::uint32_t(static_cast<unsigned char>(webp[21])) |
                              std::uint32_t(static_cast<unsigned char>(webp[22])) << 8 |
                              std::uint32_t(static_cast<unsigned char>(webp[23])) << 16 |
                              std::uint32_t(static_cast<unsigned char>(webp[24])) << 24;
    const std::uint32_t bits = (old & 0xF0000000u) | ((w - 1) & 0x3FFF) | ((h - 1) & 0x3FFF) << 14;
    for (int i = 0; i < 4; ++i)
        webp[21 + i] = char((bits >> (8 * i)) & 0xFF);
    return webp;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_seeds FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path())) return 1;
    int written = 0;
    const auto save = [&](const char* name, const QByteArray& bytes) {
        if (bytes.isEmpty()) {
            std::fprintf(stderr, "seed %s came out empty\n", name);
            return;
        }
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) ++written;
    };

    const QImage wide = gradient(16, 8);
    QImage clear = gradient(5, 4, QImage::Format_ARGB32);
    clear.setPixel(0, 0, qRgba(0, 0, 0, 0));
    clear.setPixel(2, 1, qRgba(255, 0, 0, 100));
    QImage indexed(7, 5, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgba(0, 0, 255, 60)});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            indexed.setPixel(x, y, uint((x + y) % 4));

    // What the server sends back: a cropped photo (256 by 256, JPEG at 0.85) and a chat picture.
    save("jpeg-photo-256x256", pictures::jpeg(gradient(256, 256), 0.85));
    save("jpeg-chat-320x200", pictures::chat_jpeg(gradient(320, 200)));

    // PNG.
    const QByteArray png = encoded(wide, "png");
    save("png-rgb-16x8", png);
    save("png-alpha-5x4", encoded(clear, "png"));
    save("png-gray-6x6", encoded(gradient(6, 6, QImage::Format_Grayscale8), "png"));
    save("png-indexed-7x5", encoded(indexed, "png"));
    save("png-16bit-4x4", encoded(gradient(4, 4, QImage::Format_RGBA64), "png"));
    QImage tagged = gradient(4, 4);
    tagged.setText(QStringLiteral("Comment"), QStringLiteral("seed"));
    tagged.setColorSpace(QColorSpace::DisplayP3);
    save("png-text-icc-4x4", encoded(tagged, "png"));
    save("png-cut-after-ihdr", png.left(33));
    save("png-cut-in-idat", png.left(png.indexOf("IDAT") + 12));
    save("png-declares-30000x30000", png_declaring(30000, 30000));
    save("png-declares-6000x6000", png_declaring(6000, 6000));
    save("png-declares-1x1000000", png_declaring(1, 1000000));
    // A text chunk before IEND that declares a gigabyte, over the few bytes the file has of it.
    const qsizetype iend = png.indexOf("IEND") - 4;
    save("png-text-declares-1gb",
         png.left(iend) + be32(0x3F00000C) + QByteArray("tEXtComment\0seed", 16) + png.mid(iend));
    save("png-signature-only", QByteArray("\x89PNG\r\n\x1a\n", 8));

    // JPEG, upright and with orientation tags in both byte orders.
    const QByteArray jpeg = encoded(wide, "jpeg");
    save("jpeg-16x8", jpeg);
    save("jpeg-progressive-16x8",
         encoded(wide, "jpeg", [](QImageWriter& w) { w.setProgressiveScanWrite(true); }));
    save("jpeg-gray-8x8", encoded(gradient(8, 8, QImage::Format_Grayscale8), "jpeg"));
    save("jpeg-icc-4x4", encoded(tagged, "jpeg"));
    save("jpeg-exif-rotate90-16x8", with_orientation(jpeg, 6));
    save("jpeg-exif-rotate180-16x8", with_orientation(jpeg, 3));
    save("jpeg-exif-bigendian-rotate270-16x8", with_orientation(jpeg, 8, true));
    const QByteArray larger = encoded(gradient(48, 32), "jpeg");
    save("jpeg-cut-in-scan-48x32",
         larger.left(larger.indexOf("\xFF\xDA") + (larger.size() - larger.indexOf("\xFF\xDA")) / 2));
    save("jpeg-cut-before-scan", jpeg.left(jpeg.indexOf("\xFF\xDA") > 0 ? jpeg.indexOf("\xFF\xDA") : 20));
    save("jpeg-declares-60000x60000", jpeg_declaring(jpeg, 60000, 60000));
    save("jpeg-declares-6000x6000", jpeg_declaring(jpeg, 6000, 6000));
    save("jpeg-declares-0x8", jpeg_declaring(jpeg, 0, 8));

    // WebP: lossy, lossless, lossy with alpha (an extended file with an ALPH chunk).
    const QByteArray lossless = encoded(wide, "webp", [](QImageWriter& w) { w.setQuality(100); });
    save("webp-lossy-16x8", encoded(wide, "webp", [](QImageWriter& w) { w.setQuality(50); }));
    save("webp-lossless-16x8", lossless);
    save("webp-alpha-5x4", encoded(clear, "webp", [](QImageWriter& w) { w.setQuality(50); }));
    save("webp-cut", lossless.left(lossless.size() / 2));
    save("webp-declares-16384x16384", webp_declaring(lossless, 16384, 16384));
    save("webp-declares-6000x6000", webp_declaring(lossless, 6000, 6000));
    save("webp-signature-only", QByteArray("RIFF\0\0\0\0WEBP", 12));

    std::printf("%d seeds in %s\n", written, qPrintable(folder.path()));
    return 0;
}
