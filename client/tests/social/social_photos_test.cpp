// The photo and picture cache against a fake-socket Net, the picture decoder and the crop's arithmetic.
#include "../services/net_rig.h"

#include "diag/log.h"
#include "loc/strings.h"
#include "media/lanczos.h"
#include "media/photos.h"
#include "media/picture_decoding.h"
#include "social/crop_math.h"
#include "social/photo_crop.h"
#include "support/exif_orientation.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using gt::Photos;
namespace pictures = gt::pictures;

namespace {

// The writer takes its format by name because a memory buffer has no file name to derive one from.
// The bytes hold a complete file of that format, so tests can feed them to the decoder, send them
// in a message or cut and patch them at known offsets.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

// PNG is lossless, so a test can compare a decoded pixel with the fill colour exactly. Giving two
// versions of a photo different colours shows which one the cache returned.
QByteArray png(int w = 8, int h = 8, QColor color = Qt::red) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return encoded(image, "png");
}

// The bytes travel as base64 because JSON carries text. Base64 is plain ASCII, so the Latin-1
// conversion changes nothing, and an empty array becomes an empty "data" field.
QJsonObject photo_msg(const QString& account, const QString& ver, const QByteArray& bytes) {
    return {{"t", "photo"}, {"account", account}, {"ver", ver}, {"data", QString::fromLatin1(bytes.toBase64())}};
}

} // namespace

// Each test gets a new connected rig, a new cache and an empty cache folder, while the two
// temporary directories live as long as the test object. Time is the rig's clock, moved by hand,
// so waiting periods are tested without waiting.
class PhotosTest : public QObject {
    Q_OBJECT

    QTemporaryDir log_dir;
    std::unique_ptr<Log> log;
    std::unique_ptr<NetRig> rig;
    std::unique_ptr<Photos> photos;
    QTemporaryDir cache_root;

    // The cache gets a subfolder, not the temporary directory itself. That leaves a place just
    // above it where a test can plant a file and check that nothing else appears there.
    QString folder() const { return cache_root.path() + QStringLiteral("/media"); }
    // Counts over all that the current rig has sent, not since the last call, so a test expects 1
    // and later 2. Building the cache anew keeps the rig and therefore the count.
    int sent_count(const QString& type) { return int(rig->sent_types().count(type)); }
    // Polling right after queueing means the message has been handled when this returns, so a test
    // can check the disk, the memory and the signals on the next line.
    void say(const QJsonObject& m) {
        rig->say(m);
        rig->poll();
    }
    // The old cache is destroyed before the new one is built. A plain assignment would leave two
    // alive for a moment, while Photos::instance() can name just one. The folder is kept, so a
    // second call within a test acts as a restart: memory is empty and the files are still there.
    void make_photos() {
        photos.reset();
        photos = std::make_unique<Photos>(*rig->net, folder(), rig->clock);
    }

private slots:
    // Runs before each test. The cache comes last because it is built on the rig's net and clock,
    // and the rig is already connected, so a request the cache makes is really sent and can be
    // counted.
    void init() {
        log = std::make_unique<Log>(log_dir.path());
        rig = std::make_unique<NetRig>();
        rig->make_connected();
        make_photos();
    }
    // The cache was built on the rig's net, so it goes before the rig. Removing the folder keeps
    // one test's files from answering the next test's lookups; the constructor makes the folder
    // again.
    void cleanup() {
        photos.reset();
        rig.reset();
        QDir(folder()).removeRecursively();
    }

    void the_folder_is_made_and_serves_as_the_avatars_source() {
        QVERIFY(QDir(folder()).exists());
        QCOMPARE(gt::PhotoSource::current(), photos.get());
        QCOMPARE(Photos::instance(), photos.get());
    }

    // Both halves of the key are needed. With either one empty there is no photo to name, so the
    // lookup ends before a request is made.
    void an_empty_account_or_version_gives_none_and_asks_nothing() {
        QVERIFY(photos->photo_texture("acc-1", "").isNull());
        QVERIFY(photos->photo_texture("", "v1").isNull());
        QCOMPARE(sent_count("photo_get"), 0);
    }

    void a_missing_photo_is_asked_for_at_most_once_every_15_seconds() {
        // The wait is counted from the request at 100. The lookup at 105 is 5 seconds later and
        // stays silent; the one at 116 is 16 seconds later and asks again.
        rig->clock->t = 100;
        QVERIFY(photos->photo_texture("acc-1", "v1").isNull());
        rig->clock->t = 105;
        QVERIFY(photos->photo_texture("acc-1", "v1").isNull());
        QCOMPARE(sent_count("photo_get"), 1);
        rig->clock->t = 116;
        photos->photo_texture("acc-1", "v1");
        QCOMPARE(sent_count("photo_get"), 2);
        QCOMPARE(rig->sent().back().value("account").toString(), QString("acc-1"));
        // Chat pictures follow the same rule under their own keys.
        photos->image_texture(7);
        photos->image_texture(7);
        // Both lookups of picture 7 happen at 116, so only the first asks. It goes out although a
        // photo was asked for at that same moment, so the wait belongs to a key and not to the
        // cache as a whole.
        QCOMPARE(sent_count("img_get"), 1);
        QCOMPARE(rig->sent().back().value("id").toInt(), 7);
    }

    // Follows one photo from the message to the signal, the file, the texture and a restart. The
    // file name joins the account and the version, which is how a later run finds it.
    void a_received_photo_is_stored_on_disk_exactly_and_announced() {
        QSignalSpy ready(photos.get(), &gt::PhotoSource::photo_ready);
        const QByteArray bytes = png();
        say(photo_msg("acc-1", "v2", bytes));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.first().first().toString(), QString("acc-1"));
        QFile file(folder() + "/p_acc-1_v2.img");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The received bytes are kept as they came, not encoded again from the decoded picture, so
        // a JPEG would lose no quality by being cached.
        QCOMPARE(file.readAll(), bytes);
        // Written whole through a temporary file: nothing else is left in the folder.
        QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList{"p_acc-1_v2.img"});
        QVERIFY(!photos->photo_texture("acc-1", "v2").isNull());
        QCOMPARE(sent_count("photo_get"), 0);

        // A new run reads it back from the disk without asking.
        make_photos();
        // The new cache has nothing in memory, so this texture can only come from the file. The
        // next line's count covers the time before the restart too, and is still zero.
        QVERIFY(!photos->photo_texture("acc-1", "v2").isNull());
        QCOMPARE(sent_count("photo_get"), 0);
    }

    void a_chat_picture_is_stored_and_announced_by_its_id() {
        QSignalSpy ready(photos.get(), &Photos::image_ready);
        say({{"t", "img"}, {"id", 42}, {"data", QString::fromLatin1(png().toBase64())}});
        QCOMPARE(ready.count(), 1);
        // Read as a 64-bit number, the width the picture's id is compared in.
        QCOMPARE(ready.first().first().toLongLong(), 42);
        QVERIFY(QFile::exists(folder() + "/i_42.img"));
        QVERIFY(!photos->image_texture(42).isNull());
    }

    void a_newer_version_than_asked_is_stored_under_its_own_version_and_shown_to_the_asker() {
        // acc-1 starts with a red v1 and later receives a blue v2, so the colour tells which
        // version a lookup returned. acc-2 is there to show that replacing one account's file
        // leaves another's alone.
        photos->put_photo("acc-1", "v1", png(8, 8, Qt::red));
        photos->put_photo("acc-2", "v1", png());
        QVERIFY(QFile::exists(folder() + "/p_acc-1_v1.img"));
        rig->clock->t = 10;
        // Nothing is stored for acc-9, so this is the one lookup here that asks. The later counts
        // of 1 are this request.
        QVERIFY(photos->photo_texture("acc-9", "v0").isNull());
        QCOMPARE(sent_count("photo_get"), 1);
        // What is stored of the account already stands in for an older version asked for.
        QCOMPARE(photos->photo_texture("acc-1", "v0").toImage().pixelColor(2, 2), QColor(Qt::red));
        // The message comes without a request for acc-1 before it: what matters is the version it
        // carries, v2, which becomes the key it is stored under.
        say(photo_msg("acc-1", "v2", png(8, 8, Qt::blue)));
        QVERIFY(photos->in_memory(Photos::photo_key("acc-1", "v2")));
        // The avatar that asked for an older version shows the newer one, without asking again.
        rig->clock->t = 12;
        const QPixmap shown = photos->photo_texture("acc-1", "v0");
        QVERIFY(!shown.isNull());
        QCOMPARE(shown.toImage().pixelColor(2, 2), QColor(Qt::blue));
        // No request for acc-1 has gone out so far, so it is not the 15-second wait that keeps the
        // count at 1: the stored v2 answered the lookup.
        QCOMPARE(sent_count("photo_get"), 1);
        // The older file of that account is gone; other accounts keep theirs.
        QCOMPARE(QDir(folder()).entryList({"p_acc-1_*"}, QDir::Files), QStringList{"p_acc-1_v2.img"});
        QVERIFY(QFile::exists(folder() + "/p_acc-2_v1.img"));
    }

    // Three ways an answer can fail: no data, valid base64 of something that is no picture, and
    // text that is not base64. Decoding comes before storing and announcing, so none of them
    // leaves a file or tells a listener that a photo is ready.
    void bad_answers_store_and_announce_nothing() {
        QSignalSpy ready(photos.get(), &gt::PhotoSource::photo_ready);
        say(photo_msg("acc-1", "v1", QByteArray()));
        say(photo_msg("acc-1", "v1", QByteArray("not a picture at all")));
        say({{"t", "photo"}, {"account", "acc-1"}, {"ver", "v1"}, {"data", "%%%not base64"}});
        QCOMPARE(ready.count(), 0);
        QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    }

    void keys_from_network_ids_outside_the_safe_letters_never_touch_the_disk_data() {
        // A file just outside the cache folder, where "../" would lead.
        const QString outside = cache_root.path() + "/p_x_v1.img";
        QFile planted(outside);
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write(png());
        planted.close();
        // Separators of both kinds, dots, a space and a letter outside ASCII. The loop tries each
        // one as the account and as the version, since both become part of the file name.
        const QStringList bad = {"../p_x", "a/b", "a\\b", "..", "a.b", "a b", "ü"};
        for (const QString& account : bad) {
            QVERIFY2(photos->photo_texture(account, "v1").isNull(), qPrintable(account));
            QVERIFY2(photos->photo_texture("acc", account).isNull(), qPrintable(account));
        }
        // Read nothing from outside, and what arrives for such a key lives in memory only.
        QSignalSpy ready(photos.get(), &gt::PhotoSource::photo_ready);
        say(photo_msg("../evil", "v1", png()));
        say(photo_msg("acc", "../../v1", png()));
        // Such a photo is still announced, and the lookup below still shows it. Only the file is
        // left out, so it lasts no longer than this cache object.
        QCOMPARE(ready.count(), 2);
        QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
        QCOMPARE(QDir(cache_root.path()).entryList(QDir::Files), QStringList{"p_x_v1.img"});
        QVERIFY(!photos->photo_texture("../evil", "v1").isNull());
        for (const char* ok : {"acc-1", "A9", "7f3a9c2e-1b4d-4e8f-9a0b-123456789abc"})
            QVERIFY(Photos::disk_safe(ok));
        // The empty string counts as unfit too, although it holds no forbidden letter; a check
        // that only looked for bad letters would let it through.
        for (const QString& no : bad + QStringList{""})
            QVERIFY(!Photos::disk_safe(no));
    }

    // Sixty-one pictures go into a memory of sixty, so the first one is dropped. Its file stays,
    // which is why looking it up again needs no request.
    void memory_holds_sixty_and_reads_the_dropped_back_from_disk() {
        for (int i = 1; i <= 61; ++i)
            say({{"t", "img"}, {"id", i}, {"data", QString::fromLatin1(png(4, 4, QColor(i, 0, 0)).toBase64())}});
        QCOMPARE(photos->memory_count(), Photos::MAX_MEMORY);
        QVERIFY(!photos->in_memory(Photos::image_key(1)));
        QVERIFY(photos->in_memory(Photos::image_key(61)));
        QVERIFY(!photos->image_texture(1).isNull());
        QCOMPARE(sent_count("img_get"), 0);
        QVERIFY(photos->in_memory(Photos::image_key(1)));
        // Reading picture 1 back puts it into a full memory, and picture 2, by then the oldest,
        // makes room. A lookup can therefore drop another picture.
        QVERIFY(!photos->in_memory(Photos::image_key(2)));
    }

    void memory_is_bounded_by_bytes_as_well() {
        // Each 2048 x 2048 picture holds 16 MiB decoded.
        for (int i = 1; i <= 8; ++i)
            photos->put_photo(QString("acc-%1").arg(i), "v1", png(2048, 2048));
        // At four bytes a pixel, 2048 x 2048 is 16 MiB, so eight pictures would take 128 MiB.
        // Eight is far below the limit on the count, so any that were dropped fell to the limit on
        // bytes. The newest has to stay, and the first can still be shown.
        QVERIFY(photos->memory_bytes() <= Photos::MAX_MEMORY_BYTES);
        QVERIFY(photos->memory_count() < 8);
        QVERIFY(photos->in_memory(Photos::photo_key("acc-8", "v1")));
        QVERIFY(!photos->photo_texture("acc-1", "v1").isNull());
    }

    // put_photo stores just as a received message does, but emits no photo_ready, so a caller that
    // wants avatars redrawn cannot rely on the signal.
    void put_photo_stores_without_an_event() {
        QSignalSpy ready(photos.get(), &gt::PhotoSource::photo_ready);
        photos->put_photo("acc-1", "v9", png());
        QCOMPARE(ready.count(), 0);
        QVERIFY(QFile::exists(folder() + "/p_acc-1_v9.img"));
    }

    void a_cache_file_that_no_longer_decodes_counts_as_absent() {
        // Planted under the very name the lookup uses, so the file is found and then fails to
        // decode. The cache must ask for the photo again; taking the file's presence as enough
        // would leave the account without a picture.
        QFile broken(folder() + "/p_acc-1_v1.img");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("garbage!garbage!");
        broken.close();
        QVERIFY(photos->photo_texture("acc-1", "v1").isNull());
        QCOMPARE(sent_count("photo_get"), 1);
    }

    void decoding_goes_by_signature_only() {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QCOMPARE(pictures::format_of(encoded(image, "jpeg")), QByteArray("jpeg"));
        QCOMPARE(pictures::format_of(encoded(image, "png")), QByteArray("png"));
        // The length is given because the text holds zero bytes, where a C string would end: 4 for
        // RIFF, 4 for the size field, 4 for WEBP and 4 for the chunk name make 16.
        const QByteArray webp("RIFF\0\0\0\0WEBPVP8 ", 16);
        QCOMPARE(pictures::format_of(webp), QByteArray("webp"));
        // The opening bytes of a JPEG are not enough by themselves. The literal ends at its first
        // zero byte, so four bytes arrive here; the next line gives the length and passes all
        // seven to the loader.
        QCOMPARE(pictures::format_of("\xFF\xD8\xFF\xE0\0\0\0"), QByteArray());
        QVERIFY(Photos::load_image(QByteArray("\xFF\xD8\xFF\xE0\0\0\0", 7)).isNull());
        QVERIFY(!Photos::load_image(encoded(image, "jpeg")).isNull());
        QCOMPARE(Photos::load_image(encoded(image, "png")).size(), QSize(6, 4));
        // Other formats are not sniffed: a BMP or an SVG gives nothing.
        QVERIFY(Photos::load_image(encoded(image, "bmp")).isNull());
        QVERIFY(Photos::load_image("<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>").isNull());
    }

    void large_pictures_are_scaled_while_decoding_and_huge_ones_refused() {
        QImage wide(8000, 4000, QImage::Format_RGB32);
        wide.fill(Qt::green);
        const QImage decoded = Photos::load_image(encoded(wide, "jpeg"));
        // 8000 x 4000 is 32 million pixels, within the limit of 40 million, so it is decoded and
        // brought to 2048 on its longest side: 4000 * 2048 / 8000 = 1024. The 7000 x 6000 picture
        // below has 42 million and is refused, not scaled.
        QCOMPARE(decoded.size(), QSize(2048, 1024));
        QImage huge(7000, 6000, QImage::Format_RGB32);
        huge.fill(Qt::green);
        QVERIFY(pictures::decode(encoded(huge, "jpeg")).isNull());
    }

    void a_picture_is_decoded_only_when_its_header_tells_a_bounded_size() {
        QVERIFY(!pictures::decodable_size(QSize()));
        QVERIFY(!pictures::decodable_size(QSize(0, 8)));
        QVERIFY(!pictures::decodable_size(QSize(8, -1)));
        QVERIFY(pictures::decodable_size(QSize(1, 1)));
        // Exactly 40 million pixels is still allowed. One column more, 8001 x 5000, makes
        // 40,005,000 and is refused.
        QVERIFY(pictures::decodable_size(QSize(8000, 5000)));
        QVERIFY(!pictures::decodable_size(QSize(8001, 5000)));
        // The product is 2 to the power of 60. In 32 bits it would wrap to zero and pass as small,
        // so the count has to be made in 64 bits.
        QVERIFY(!pictures::decodable_size(QSize(1 << 30, 1 << 30)));

        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(Qt::blue);
        // A JPEG cut before its frame header, and a PNG whose header chunk fails its CRC, tell no size.
        const QByteArray jpeg = encoded(image, "jpeg");
        QVERIFY(Photos::load_image(jpeg.left(jpeg.indexOf("\xFF\xC0"))).isNull());
        QByteArray png = encoded(image, "png");
        QVERIFY(!Photos::load_image(png).isNull());
        // A PNG has 8 signature bytes, then the header chunk's 4 length and 4 type bytes, so the
        // width fills bytes 16 to 19. This turns 48 into 127, and the checksum over the chunk no
        // longer agrees.
        png[19] = char(0x7F); // the width's low byte, the CRC left as it was
        QVERIFY(Photos::load_image(png).isNull());
        // A header that declares more than MAX_PIXELS over a few real bytes is refused as well.
        QByteArray wide = jpeg;
        const qsizetype frame = wide.indexOf("\xFF\xC0");
        // Without the marker the index would be -1, and the patches below would hit unrelated
        // bytes.
        QVERIFY(frame > 0);
        // After the two marker bytes come two of length and one of precision, so the height is at
        // +5 and +6 and the width at +7 and +8, high byte first: 0xEA60 is 60000 and 0x0BB8 is
        // 3000.
        wide[frame + 7] = char(0xEA), wide[frame + 8] = char(0x60); // 60000 wide, 32 high
        wide[frame + 5] = char(0x0B), wide[frame + 6] = char(0xB8); // 3000 high: 180 million pixels
        QVERIFY(Photos::load_image(wide).isNull());
    }

    void a_png_chunk_longer_than_what_is_left_of_the_file_is_never_read() {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QByteArray png = encoded(image, "png");
        QVERIFY(pictures::png_chunks_fit(png));
        // The walk over the chunks ends at IEND, so what follows it is not taken for another chunk
        // with a wild length.
        QVERIFY(pictures::png_chunks_fit(png + "bytes after IEND"));
        // Found by the picture fuzzer: a text chunk of a few bytes that declares a gigabyte, which the PNG
        // decoder made a buffer for while reading the header, before it found the file too short.
        const qsizetype end = png.indexOf("IEND") - 4;
        // A chunk is a length, a type, its data and a checksum, and "end" is where IEND's length
        // begins, so the new chunk goes in just before it. The low byte 0x0C is the true 12 bytes
        // of data; the high byte 0x3F lifts the declared length to 1,056,964,620.
        const QByteArray declares_1gb = png.left(end) + QByteArray("\x3F\x00\x00\x0C", 4) +
                                        QByteArray("tEXtComment\0seed", 16) + png.mid(end);
        QVERIFY(!pictures::png_chunks_fit(declares_1gb));
        QVERIFY(Photos::load_image(declares_1gb).isNull());
        // The same for a file cut inside its pixel data; a whole file's chunks all fit.
        QVERIFY(!pictures::png_chunks_fit(png.left(png.indexOf("IDAT") + 8)));
        QCOMPARE(Photos::load_image(png).size(), QSize(6, 4));
    }

    void the_orientation_tag_stands_a_jpeg_upright_within_the_longest_side() {
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        for (int y = 0; y < 8; ++y) // the left quarter
            for (int x = 0; x < 4; ++x) image.setPixelColor(x, y, Qt::blue);
        const QByteArray jpeg = encoded(image, "jpeg");
        QCOMPARE(Photos::load_image(jpeg).size(), QSize(16, 8));
        // 6: the stored picture is to be turned a quarter clockwise, so its left edge becomes the top.
        const QImage upright = Photos::load_image(with_orientation(jpeg, 6));
        QCOMPARE(upright.size(), QSize(8, 16));
        // The blue quarter was columns 0 to 3 and becomes rows 0 to 3, so row 1 is blue and row 14
        // is red. JPEG shifts colours, most of all near an edge between them, so the test asks for
        // a clear difference instead of exact values.
        QVERIFY(upright.pixelColor(4, 1).blue() > upright.pixelColor(4, 14).blue() + 100);
        QCOMPARE(Photos::load_image(with_orientation(jpeg, 3)).size(), QSize(16, 8));
        // The bound on the longest side holds for the upright picture.
        QImage wide(4000, 1000, QImage::Format_RGB32);
        wide.fill(Qt::green);
        // Tag 8 is a quarter turn as well: 4000 x 1000 stands as 1000 x 4000, and the longest side
        // brought to 2048 leaves 1000 * 2048 / 4000 = 512.
        QCOMPARE(Photos::load_image(with_orientation(encoded(wide, "jpeg"), 8)).size(), QSize(512, 2048));
    }

    // JPEG has no alpha channel, so transparent pixels need a colour before a picture is saved as
    // one. The result must also lose the channel itself, not just have opaque pixels.
    void transparency_is_laid_on_white() {
        QImage clear(4, 4, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        const QImage flat = pictures::flatten(clear);
        QVERIFY(!flat.hasAlphaChannel());
        QCOMPARE(flat.pixelColor(1, 1), QColor(Qt::white));
    }
};

class CropTest : public QObject {
    Q_OBJECT
private slots:
    void a_large_picture_is_scaled_to_1600_before_cropping() {
        QImage big(3000, 2000, QImage::Format_RGB32);
        big.fill(Qt::gray);
        const QImage prepared = CropMath::prepare(big);
        // The height comes to 1066.67 and is cut to 1066. The crop window is 260 wide, so the
        // smallest scale that still fills it is 260 over the shorter side, and the square starts
        // at (1600 - 1066) / 2 = 267.
        QCOMPARE(prepared.size(), QSize(1600, 1066));
        CropMath math(prepared.size());
        QCOMPARE(math.min_scale(), 260.0 / 1066.0);
        // At the smallest scale, unmoved: the centred square of the picture.
        QCOMPARE(math.source_square(), QRect(267, 0, 1066, 1066));
    }

    // zoom() is the scale divided by the smallest scale, so it runs from 1 to 4 for a picture of
    // any size. zoom_around takes a plain scale instead, and a value past either end is brought
    // back to that end.
    void zoom_stays_between_the_smallest_scale_and_four_times_it() {
        CropMath math(QSizeF(1600, 1066));
        math.zoom_to(4.0);
        QCOMPARE(math.zoom(), 4.0);
        math.zoom_around(QPointF(10, 10), math.scale() * 1.1);
        QCOMPARE(math.zoom(), 4.0);
        math.zoom_around(QPointF(10, 10), math.min_scale() * 0.5);
        QCOMPARE(math.zoom(), 1.0);
    }

    void zooming_keeps_the_point_under_the_pointer_and_the_window_covered() {
        CropMath math(QSizeF(1000, 1000));
        const QPointF p(200, 60);
        // The picture point under p: at the smallest scale, 0.26, with no offset, it is about
        // (769, 231). Doubling the scale moves the offset to (-200, -60), where the 520-wide
        // picture still covers the window, so no clamping disturbs the comparison.
        const QPointF before = (p - math.offset()) / math.scale();
        math.zoom_around(p, math.scale() * 2);
        QVERIFY(qAbs(((p - math.offset()) / math.scale() - before).manhattanLength()) < 1e-9);
        // Far too long a move in both directions. The left edge stops at 0, and the bottom edge
        // stops at the window's end: 260 - 1000 * 0.52 = -260.
        math.move_by(QPointF(5000, -5000));
        QCOMPARE(math.offset().x(), 0.0);
        QCOMPARE(math.offset().y(), 260.0 - 1000 * math.scale());
    }

    void a_tiny_picture_still_crops_at_least_one_pixel() {
        for (const QSize size : {QSize(1, 1), QSize(3, 2), QSize(2, 900)}) {
            CropMath math{QSizeF(size)};
            math.zoom_to(4.0);
            // At zoom 4 the 1 x 1 picture has scale 1040, so the window spans 260 / 1040 = 0.25 of
            // a pixel. Rounding alone could give an empty square, so it must be at least one pixel
            // and still lie inside the picture.
            const QRect square = math.source_square();
            QVERIFY(square.width() >= 1 && square.height() >= 1);
            QVERIFY(QRect(QPoint(0, 0), size).contains(square));
            QImage tiny(size, QImage::Format_ARGB32);
            tiny.fill(Qt::transparent);
            const QImage out = PhotoCrop::crop(tiny, math);
            QCOMPARE(out.size(), QSize(256, 256));
            QCOMPARE(out.pixelColor(128, 128), QColor(Qt::white));
            QVERIFY(!pictures::jpeg(out, 0.85).isEmpty());
        }
    }

    void the_slider_follows_the_wheel_and_the_result_is_a_256_jpeg() {
        QImage picture(800, 400, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        PhotoCrop crop(picture);
        crop.resize(960, 540);
        QCOMPARE(crop.slider()->value(), 100);
        // The slider counts in hundredths of the zoom, so 100 is the smallest scale and 400 is
        // four times it.
        crop.slider()->setValue(400);
        QCOMPARE(crop.window()->math().zoom(), 4.0);
        QWheelEvent up(QPointF(130, 130), QPointF(130, 130), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(crop.window(), &up);
        QCOMPARE(crop.window()->math().zoom(), 4.0);
        // 120 units are one notch of the wheel. A notch down multiplies the zoom by 0.9, so 4.0
        // becomes 3.6 and the slider follows to 360. The notch up before it changed nothing
        // because the zoom was already at its limit.
        QWheelEvent down(QPointF(130, 130), QPointF(130, 130), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(crop.window(), &down);
        QCOMPARE(crop.slider()->value(), 360);
        QSignalSpy cropped(&crop, &PhotoCrop::cropped);
        crop.finish();
        // A second finish, as from a double click, must not emit again, or the listener would get
        // the same photo twice.
        crop.finish();
        QCOMPARE(cropped.count(), 1);
        // The signal carries the JPEG bytes first and the image second; both are 256 x 256, so the
        // listener can show the one and send the other without decoding.
        const QImage result = cropped.first().at(1).value<QImage>();
        QCOMPARE(result.size(), QSize(256, 256));
        QCOMPARE(Photos::load_image(cropped.first().at(0).toByteArray()).size(), QSize(256, 256));
        QVERIFY(crop.closing());
    }

    void lanczos_keeps_a_flat_colour_flat() {
        QImage flat(300, 200, QImage::Format_RGB32);
        flat.fill(QColor(40, 120, 200));
        const QImage out = gt::lanczos_resize(flat, QSize(64, 50));
        QCOMPARE(out.size(), QSize(64, 50));
        // The corners matter because the filter reaches past the picture there. If the weights
        // left inside were not brought back to a sum of one, a flat colour would darken or
        // brighten at the edges.
        for (const QPoint p : {QPoint(0, 0), QPoint(32, 25), QPoint(63, 49)})
            QCOMPARE(out.pixelColor(p), QColor(40, 120, 200));
    }
};

// Two test classes share this program, so it has its own main. The application object comes first
// because pixmaps and widgets need it, and each test object is destroyed in its own block before
// the application ends.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Loc loc;
    loc.set_lang_silently(QStringLiteral("en"));
    int failed = 0;
    {
        PhotosTest t;
        // qExec returns the number of failures. Joining the results with "or" keeps a failure of
        // the first class when the second passes; the value tells that something failed, not how
        // many.
        failed |= QTest::qExec(&t, argc, argv);
    }
    {
        CropTest t;
        failed |= QTest::qExec(&t, argc, argv);
    }
    return failed;
}

#include "social_photos_test.moc"
