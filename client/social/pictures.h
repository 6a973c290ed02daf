#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// The client's one way of turning picture bytes from outside (the network, a picked file) into a
// picture, and of making the JPEG it sends back.
namespace pictures {

// Pictures with more pixels than this are refused before decoding.
constexpr qint64 MAX_PIXELS = 40'000'000;

// The format its signature names: "jpeg", "png", "webp", or "" for anything else (fewer than 8 bytes).
QByteArray format_of(const QByteArray& bytes);

// Decodes by signature only (no sniffing of other formats), stood upright by its orientation tag,
// and scaled while decoding so that its longest side is at most max_side (0: no limit). A null
// picture for bytes that are not one of the three formats, do not decode, or are too large.
QImage decode(const QByteArray& bytes, int max_side = 0);

// The size that fits `size` within a longest side of `side`, each side cut to a whole number
// (never below 1); `size` itself when it already fits.
QSize fit_within(QSize size, int side);

// Opaque 8-bit RGB, transparent areas laid on white.
QImage flatten(const QImage& picture);

// JPEG bytes of the flattened picture at a quality from 0 to 1.
QByteArray jpeg(const QImage& picture, double quality);

} // namespace pictures

namespace pictures {

// A picked picture made ready to send in a chat: at most `max_side` on its longest side (Lanczos),
// JPEG at `quality`, again at `fallback_quality` when that is larger than `max_bytes`.
QByteArray chat_jpeg(const QImage& picture, int max_side = 1024, qint64 max_bytes = 550 * 1024,
                     double quality = 0.78, double fallback_quality = 0.55);
// The same picture as it is sent, scaled (for showing it locally).
QImage chat_scaled(const QImage& picture, int max_side = 1024);

} // namespace pictures
