#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// The client's one way of turning picture bytes from outside (the network, a picked file) into a
// picture, and of making the JPEG it sends back.
namespace gt::pictures {

// Pictures with more pixels than this are refused before decoding.
constexpr qint64 MAX_PIXELS = 40'000'000;

// Whether a picture whose header declares `size` may go on to be decoded: the header must tell a size
// (an invalid one means it could not be read), neither side may be 0, and at most MAX_PIXELS.
bool decodable_size(QSize size);

// The format its signature names: "jpeg", "png", "webp", or "" for anything else (fewer than 8 bytes).
QByteArray format_of(const QByteArray& bytes);

// Whether every chunk of a PNG up to IEND lies within `bytes`: a chunk that declares more bytes than
// the file has left is never read (the decoder would first make a buffer of the declared length, up to
// 2 GB, for a file of a few hundred bytes; such a file does not decode anyway).
bool png_chunks_fit(const QByteArray& bytes);

// Decodes by signature only (no sniffing of other formats), stood upright by its orientation tag,
// and scaled while decoding so that its longest side is at most max_side (0: no limit). A null
// picture for bytes that are not one of the three formats, do not decode, whose header does not tell a
// decodable_size, or (PNG) whose chunks do not fit: the decoder never sees those.
QImage decode(const QByteArray& bytes, int max_side = 0);

// The size that fits `size` within a longest side of `side`, each side cut to a whole number
// (never below 1); `size` itself when it already fits.
QSize fit_within(QSize size, int side);

// Opaque 8-bit RGB, transparent areas laid on white.
QImage flatten(const QImage& picture);

// JPEG bytes of the flattened picture at a quality from 0 to 1.
QByteArray jpeg(const QImage& picture, double quality);

} // namespace gt::pictures

namespace gt::pictures {

// A picked picture made ready to send in a chat: at most `max_side` on its longest side (Lanczos),
// JPEG at `quality`, again at `fallback_quality` when that is larger than `max_bytes`.
QByteArray chat_jpeg(const QImage& picture, int max_side = 1024, qint64 max_bytes = 550 * 1024,
                     double quality = 0.78, double fallback_quality = 0.55);
// The same picture as it is sent, scaled (for showing it locally).
QImage chat_scaled(const QImage& picture, int max_side = 1024);

} // namespace gt::pictures
