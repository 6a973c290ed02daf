#include "media/picture_decoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace gt::pictures {

QByteArray format_of(const QByteArray& bytes) {
    if (bytes.size() < 8) return {};
    const auto byte = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    if (byte(0) == 0xFF && byte(1) == 0xD8) return "jpeg";
    if (byte(0) == 0x89 && byte(1) == 0x50) return "png";
    if (bytes.size() >= 12 && bytes.mid(8, 4) == "WEBP") return "webp";
    return {};
}

QSize fit_within(QSize size, int side) {
    const int longest = std::max(size.width(), size.height());
    if (side <= 0 || longest <= side) return size;
    const double f = double(side) / longest;
    return {std::max(1, int(std::floor(size.width() * f))), std::max(1, int(std::floor(size.height() * f)))};
}

bool decodable_size(QSize size) {
    return size.width() > 0 && size.height() > 0 && qint64(size.width()) * size.height() <= MAX_PIXELS;
}

bool png_chunks_fit(const QByteArray& bytes) {
    const auto byte = [&](qsizetype i) { return quint32(static_cast<unsigned char>(bytes[i])); };
    qsizetype at = 8; // past the signature
    while (bytes.size() - at >= 8) {
        const quint32 length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        if (bytes.mid(at + 4, 4) == "IEND") return true;
        // The length, the type, the data and the CRC.
        if (qint64(length) + 12 > bytes.size() - at) return false;
        at += qsizetype(length) + 12;
    }
    return true;
}

QImage decode(const QByteArray& bytes, int max_side) {
    const QByteArray format = format_of(bytes);
    if (format.isEmpty()) return {};
    if (format == "png" && !png_chunks_fit(bytes)) return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    // The header alone tells the size; a picture that does not tell it, or tells too large a one, is
    // refused before any pixel is decoded (or any buffer for them made).
    const QSize size = reader.size();
    if (!decodable_size(size)) return {};
    const QSize wanted = fit_within(size, max_side);
    if (wanted != size) reader.setScaledSize(wanted);
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return {};
    // A backstop: the reader scales as asked (WebP only after decoding the whole picture, which the
    // size check above bounds), so a picture larger than asked should never come out of it.
    if (max_side > 0 && std::max(image.width(), image.height()) > max_side)
        image = image.scaled(fit_within(image.size(), max_side), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage flatten(const QImage& picture) {
    if (!picture.hasAlphaChannel()) return picture.convertToFormat(QImage::Format_RGB888);
    QImage out(picture.size(), QImage::Format_RGB888);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    p.end();
    return out;
}

QByteArray jpeg(const QImage& picture, double quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(std::clamp(int(std::lround(quality * 100)), 0, 100));
    if (!writer.write(flatten(picture))) return {};
    return bytes;
}

} // namespace gt::pictures

#include "media/lanczos.h"

namespace gt::pictures {

QImage chat_scaled(const QImage& picture, int max_side) {
    const QSize size = fit_within(picture.size(), max_side);
    return size == picture.size() ? picture : lanczos_resize(picture, size);
}

QByteArray chat_jpeg(const QImage& picture, int max_side, qint64 max_bytes, double quality, double fallback_quality) {
    const QImage scaled = chat_scaled(picture, max_side);
    QByteArray bytes = jpeg(scaled, quality);
    if (bytes.size() > max_bytes) bytes = jpeg(scaled, fallback_quality);
    return bytes;
}

} // namespace gt::pictures
