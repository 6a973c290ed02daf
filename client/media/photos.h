#pragma once

#include "media/photo_source.h"

#include <QHash>
#include <QJsonObject>
#include <QPixmap>
#include <QString>

#include <list>
#include <memory>

class MonoClock;
class Net;

namespace gt {

// The long-lived cache of players' photos and direct-chat pictures: a bounded set in memory, every
// received file on disk, and a request to the server for what it lacks, at most once per key every
// 15 s. It serves the avatars' PhotoSource, so avatars show photos everywhere.
class Photos : public PhotoSource {
    Q_OBJECT
public:
    static constexpr int MAX_MEMORY = 60;
    // Decoded pictures held in memory are bounded by their bytes too, so sixty large ones cannot fill it.
    static constexpr qint64 MAX_MEMORY_BYTES = 96LL * 1024 * 1024;
    static constexpr double ASK_EVERY = 15.0;
    // Received pictures are decoded at most this large on their longest side.
    static constexpr int MAX_SIDE = 2048;

    // `folder` is the disk cache (created with its parents); an empty folder keeps everything in memory.
    Photos(Net& net, const QString& folder, std::shared_ptr<MonoClock> clock, QObject* parent = nullptr);
    ~Photos() override;

    // The one instance (valid while it exists); null when none was made.
    static Photos* instance();

    QPixmap photo_texture(const QString& account, const QString& version) override;
    QPixmap image_texture(qint64 id);
    // Stores bytes under that photo's key as a received photo is stored, without an event.
    void put_photo(const QString& account, const QString& version, const QByteArray& bytes);

    // Picture bytes decoded by their signature; a null picture for anything that does not decode.
    static QImage load_image(const QByteArray& bytes);

    // Cache keys; a key whose parts are not all [A-Za-z0-9-] never reaches the disk.
    static QString photo_key(const QString& account, const QString& version);
    static QString image_key(qint64 id);
    static bool disk_safe(const QString& part);

    const QString& folder() const { return folder_; }
    // How many decoded pictures memory holds now, and their bytes.
    int memory_count() const { return int(order_.size()); }
    qint64 memory_bytes() const { return bytes_; }
    bool in_memory(const QString& key) const { return memory_.contains(key); }

signals:
    void image_ready(qint64 id);

private:
    struct Held {
        QPixmap picture;
        std::list<QString>::iterator at;
    };

    void on_message_(const QJsonObject& m);
    // Memory, then the disk (when allowed); null when neither has it.
    QPixmap lookup_(const QString& key, bool on_disk);
    bool ask_allowed_(const QString& key);
    // Decodes and stores bytes; false when they do not decode.
    bool store_(const QString& key, bool on_disk, const QByteArray& bytes);
    bool store_photo_(const QString& account, const QString& version, const QByteArray& bytes);
    // Removes the files of that account's other photo versions.
    void remove_older_files_(const QString& account, const QString& version);
    void remember_(const QString& key, const QPixmap& picture);
    void touch_(Held& held, const QString& key);
    QString file_of_(const QString& key) const;

    Net& net_;
    QString folder_;
    std::shared_ptr<MonoClock> clock_;
    QHash<QString, Held> memory_;
    std::list<QString> order_; // least recently used first
    qint64 bytes_ = 0;
    QHash<QString, double> asked_at_;
    // The newest photo version stored for each account: a look-up for an older one shows it.
    QHash<QString, QString> newest_;
};

} // namespace gt
