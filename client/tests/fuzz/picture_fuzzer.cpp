// The client's decoding of a picture from outside: the input is a picture file's bytes as a server's
// `photo` or `img` answer carries them once its Base64 is undone (or as a cache file or a picked file holds
// them). They go to Photos::load_image, the one decode entry point the Photos cache calls on receipt and on
// reading its disk, and what decodes is made a pixmap as the cache holds it. A decoded picture larger than
// the cache allows is a failure.
//
// Runs offscreen with one QGuiApplication for the whole run. Qt's messages are dropped unread: the
// decoders' warnings quote bytes of the input (chunk names, markers), and text that reached any state
// the fuzzer sees would turn every made-up chunk name into new coverage.
//
// Qt and the codecs (libpng, libjpeg, libwebp) are the system's, not built for coverage, so libFuzzer
// sees only the client's few branches and would keep nothing that goes further into a decoder. What the
// decoder handed over is told to it instead, as a small fixed set of extra counters: whether the bytes
// decoded, by signature; the pixel format; each side's power of two; the colour space; the number of
// text keys and of palette colours; an alpha channel. Never any text of the input or of a warning.

#include "media/photos.h"
#include "media/picture_decoding.h"

#include <QByteArray>
#include <QColorSpace>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using gt::Photos;
namespace pictures = gt::pictures;

namespace {

constexpr int SIGNATURES = 0, FORMATS = 8, WIDTHS = 48, HEIGHTS = 60, SPACE = 72, PRIMARIES = 73,
              TRANSFER = 80, TEXTS = 87, COLORS = 92, ALPHA = 102, OUTCOMES = 104;
static_assert(FORMATS + QImage::NImageFormats <= WIDTHS);

} // namespace

// The extra counters: libFuzzer clears them before each input and reads them after it, as it does its
// own. Not static, so that stores to them are never dropped as unread.
#if defined(__clang__)
__attribute__((section("__libfuzzer_extra_counters")))
#endif
std::uint8_t picture_fuzzer_outcome[OUTCOMES];

namespace {

int power_of_two(qint64 n, int most) {
    int p = 0;
    while (n > 1 && p < most)
        n >>= 1, ++p;
    return p;
}

void tell(int slot) {
    picture_fuzzer_outcome[slot] = 1;
}

void tell_outcome(const QByteArray& bytes, const QImage& image) {
    const QByteArray format = pictures::format_of(bytes);
    const int signature = format == "jpeg" ? 1 : format == "png" ? 2 : format == "webp" ? 3 : 0;
    tell(SIGNATURES + signature * 2 + (image.isNull() ? 0 : 1));
    if (image.isNull()) return;
    tell(FORMATS + std::clamp(int(image.format()), 0, QImage::NImageFormats - 1));
    tell(WIDTHS + power_of_two(image.width(), 11));
    tell(HEIGHTS + power_of_two(image.height(), 11));
    const QColorSpace space = image.colorSpace();
    if (space.isValid()) {
        tell(SPACE);
        tell(PRIMARIES + std::clamp(int(space.primaries()), 0, 6));
        tell(TRANSFER + std::clamp(int(space.transferFunction()), 0, 6));
    }
    tell(TEXTS + std::min(int(image.textKeys().size()), 4));
    tell(COLORS + power_of_two(image.colorCount(), 9));
    if (image.hasAlphaChannel()) tell(ALPHA);
}

void drop_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // A fatal message ends the run (Qt aborts after this handler); say it, since it is the crash's cause.
    if (type == QtFatalMsg) std::fprintf(stderr, "qFatal: %s\n", qPrintable(text));
}

QGuiApplication& application() {
    qInstallMessageHandler(drop_message);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "picture_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

[[noreturn]] void fail(const char* what, const QImage& image) {
    std::fprintf(stderr, "picture_fuzzer: %s (%d by %d, format %d)\n", what, image.width(), image.height(),
                 int(image.format()));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QGuiApplication& app = application();
    (void)app;
    // Not copied: a read past the input's end is a read past libFuzzer's buffer, which ASan sees in the
    // client's code and in the copies (memcpy) the libraries make.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QImage image = Photos::load_image(bytes);
    tell_outcome(bytes, image);
    if (image.isNull()) return 0;
    if (std::max(image.width(), image.height()) > Photos::MAX_SIDE) fail("decoded beyond MAX_SIDE", image);
    if (!pictures::decodable_size(image.size())) fail("decoded to a size refused before decoding", image);
    const QPixmap picture = QPixmap::fromImage(image);
    if (picture.isNull() || picture.size() != image.size())
        fail("the pixmap does not hold the picture", image);
    return 0;
}
