/*
 * Finds pictures by key in memory, then on disk, and asks the server for missing ones. A look-up
 * does not wait for the answer and may return a null picture; on_message_ later decodes and stores
 * what arrives, then emits a signal so that a caller can look again. memory_ and order_ hold the
 * same keys, each entry pointing to its place in the list, and bytes_ is the total size of the
 * pictures, so the three must change together.
 */
#include "media/photos.h"

#include "diag/log.h"
#include "media/picture_decoding.h"
#include "net/clock.h"
#include "net/message.h"
#include "net/net.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace gt {

namespace {

Photos* g_photos = nullptr;

qint64 bytes_of(const QPixmap& p) {
    return qint64(p.width()) * p.height() * 4;
}

} // namespace

Photos::Photos(Net& net, const QString& folder, std::shared_ptr<MonoClock> clock, QObject* parent)
    : PhotoSource(parent)
    , net_(net)
    , folder_(folder)
    , clock_(std::move(clock)) {
    // Without a folder the cache goes on in memory only, since an empty folder_ turns off each
    // disk step.
    if (!folder_.isEmpty() && !QDir().mkpath(folder_)) {
        Log::warn(QStringLiteral("photo cache folder %1 cannot be made; keeping pictures in memory").arg(folder_));
        folder_.clear();
    }
    connect(&net_, &Net::message, this, &Photos::on_message_);
    g_photos = this;
}

Photos::~Photos() {
    if (g_photos == this) g_photos = nullptr;
}

Photos* Photos::instance() {
    return g_photos;
}

bool Photos::disk_safe(const QString& part) {
    // The underscore is not in the set: with it, the pattern p_a_*.img would also match the files
    // of an account named a_b.
    static const QRegularExpression SAFE(QStringLiteral("^[A-Za-z0-9-]+$"));
    return SAFE.match(part).hasMatch();
}

QString Photos::photo_key(const QString& account, const QString& version) {
    return QStringLiteral("p_%1_%2").arg(account, version);
}

QString Photos::image_key(qint64 id) {
    return QStringLiteral("i_%1").arg(id);
}

QImage Photos::load_image(const QByteArray& bytes) {
    return pictures::decode(bytes, MAX_SIDE);
}

QPixmap Photos::photo_texture(const QString& account, const QString& version) {
    if (account.isEmpty() || version.isEmpty()) return {};
    // A newer version that has arrived stands in for the one the caller knows of.
    const QString newest = newest_.value(account);
    if (!newest.isEmpty() && newest != version) {
        // A miss here sends no request; the search goes on to the version asked for.
        const QPixmap newer = lookup_(photo_key(account, newest), disk_safe(account) && disk_safe(newest));
        if (!newer.isNull()) return newer;
    }
    const QString key = photo_key(account, version);
    const QPixmap found = lookup_(key, disk_safe(account) && disk_safe(version));
    // The request names the account alone, so the answer may carry another version; it is stored
    // under that one, and newest_ leads later look-ups to it.
    if (found.isNull() && ask_allowed_(key))
        net_.send({{QStringLiteral("t"), QStringLiteral("photo_get")}, {QStringLiteral("account"), account}});
    return found;
}

QPixmap Photos::image_texture(qint64 id) {
    if (id <= 0) return {};
    const QString key = image_key(id);
    const QPixmap found = lookup_(key, true);
    if (found.isNull() && ask_allowed_(key))
        net_.send({{QStringLiteral("t"), QStringLiteral("img_get")}, {QStringLiteral("id"), id}});
    return found;
}

void Photos::put_photo(const QString& account, const QString& version, const QByteArray& bytes) {
    if (account.isEmpty() || version.isEmpty()) return;
    store_photo_(account, version, bytes);
}

bool Photos::store_photo_(const QString& account, const QString& version, const QByteArray& bytes) {
    const bool on_disk = disk_safe(account) && disk_safe(version);
    if (!store_(photo_key(account, version), on_disk, bytes)) return false;
    // The version stored last counts as the newest; versions are not compared. Bytes that do not
    // decode leave the earlier entry in place.
    newest_.insert(account, version);
    if (on_disk) remove_older_files_(account, version);
    return true;
}

void Photos::remove_older_files_(const QString& account, const QString& version) {
    if (folder_.isEmpty()) return;
    QDir dir(folder_);
    const QString keep = photo_key(account, version) + QStringLiteral(".img");
    // The account is disk-safe here, so it holds no wildcard or separator.
    for (const QString& name : dir.entryList({QStringLiteral("p_%1_*.img").arg(account)}, QDir::Files))
        if (name != keep) dir.remove(name);
}

void Photos::on_message_(const QJsonObject& m) {
    const QString type = Msg::type(m);
    if (type != QLatin1String("photo") && type != QLatin1String("img")) return;
    // Malformed base64 gives an empty array here, so the message is dropped instead of being
    // partly decoded.
    const QByteArray bytes =
        QByteArray::fromBase64(Msg::str(m, u"data").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (bytes.isEmpty()) return;
    if (type == QLatin1String("photo")) {
        const QString account = Msg::str(m, u"account");
        const QString version = Msg::str(m, u"ver");
        if (account.isEmpty() || version.isEmpty()) return;
        // Emitted after storing, so a slot that calls photo_texture at once can find the picture.
        if (store_photo_(account, version, bytes)) emit photo_ready(account);
    } else {
        const qint64 id = Msg::integer(m, u"id");
        if (id <= 0) return;
        if (store_(image_key(id), true, bytes)) emit image_ready(id);
    }
}

QPixmap Photos::lookup_(const QString& key, bool on_disk) {
    auto it = memory_.find(key);
    if (it != memory_.end()) {
        // A hit counts as use and moves the key away from the end where pictures are dropped.
        touch_(*it, key);
        return it->picture;
    }
    if (!on_disk || folder_.isEmpty()) return {};
    QFile file(file_of_(key));
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return {};
    const QImage image = load_image(file.readAll());
    // A file that does not decode counts as a miss, so the picture can be asked for again.
    if (image.isNull()) return {};
    const QPixmap picture = QPixmap::fromImage(image);
    remember_(key, picture);
    return picture;
}

bool Photos::ask_allowed_(const QString& key) {
    const double now = clock_->now();
    const auto it = asked_at_.constFind(key);
    // Asked at 100 s, a key is refused at 114.9 and allowed again at 115; a refused try does not
    // move the time.
    if (it != asked_at_.constEnd() && now - *it < ASK_EVERY) return false;
    asked_at_.insert(key, now);
    return true;
}

bool Photos::store_(const QString& key, bool on_disk, const QByteArray& bytes) {
    // Decoding comes first, so bytes that are no picture reach neither disk nor memory.
    const QImage image = load_image(bytes);
    if (image.isNull()) return false;
    if (on_disk && !folder_.isEmpty()) {
        // Written whole or not at all: a reader never meets a half-written file.
        QSaveFile file(file_of_(key));
        // A failed write is only logged: the picture still goes into memory and the call succeeds.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            Log::warn(QStringLiteral("cannot write cached picture %1").arg(key));
    }
    remember_(key, QPixmap::fromImage(image));
    return true;
}

void Photos::remember_(const QString& key, const QPixmap& picture) {
    auto it = memory_.find(key);
    if (it != memory_.end()) {
        // The old size must be taken off before the picture is replaced, or bytes_ would drift.
        bytes_ -= bytes_of(it->picture);
        it->picture = picture;
        touch_(*it, key);
    } else {
        order_.push_back(key);
        memory_.insert(key, Held{picture, std::prev(order_.end())});
    }
    bytes_ += bytes_of(picture);
    // The entry just added is last and stays even when it alone exceeds the limit. A 2048 × 2048
    // picture counts as 16 MiB, so six fill the 96 MiB exactly and a seventh drops the oldest.
    while (order_.size() > 1 && (int(order_.size()) > MAX_MEMORY || bytes_ > MAX_MEMORY_BYTES)) {
        // A copy, because pop_front destroys the string in the list.
        const QString oldest = order_.front();
        order_.pop_front();
        bytes_ -= bytes_of(memory_.value(oldest).picture);
        memory_.remove(oldest);
    }
}

// `key` must not refer to the list's own element, which is erased before `key` is copied.
void Photos::touch_(Held& held, const QString& key) {
    order_.erase(held.at);
    order_.push_back(key);
    held.at = std::prev(order_.end());
}

QString Photos::file_of_(const QString& key) const {
    return folder_ + QLatin1Char('/') + key + QStringLiteral(".img");
}

} // namespace gt
