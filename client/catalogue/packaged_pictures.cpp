/*
 * Loads pictures from under one root and keeps every result, including failures, in a single store
 * that lasts as long as the program. Lookup by name first turns the name into a path through an
 * index built on first use, then goes through the lookup by path, so both share the same cached
 * pictures.
 */
#include "catalogue/packaged_pictures.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QImage>

namespace gt {

namespace {

struct Store {
    QString root = QStringLiteral(":/");
    QHash<QString, QPixmap> by_path;
    bool indexed = false;
    QHash<QString, QString> path_of_name;
    int loads = 0;
};

Store& store() {
    static Store s;
    return s;
}

QString joined(const QString& root, const QString& path) {
    return root.endsWith('/') ? root + path : root + '/' + path;
}

} // namespace

QPixmap Pictures::at(const QString& path) {
    Store& s = store();
    const auto it = s.by_path.constFind(path);
    if (it != s.by_path.constEnd()) return it.value();
    QPixmap pic;
    // Paths come relative to the asset root, or as resource paths (":/...") from the asset list.
    const QString file = path.startsWith(QLatin1String(":/")) ? path : joined(s.root, path);
    // The count rises before decoding, so a file that exists but cannot be decoded counts too.
    if (QFileInfo::exists(file)) {
        ++s.loads;
        QImage img(file);
        if (!img.isNull()) pic = QPixmap::fromImage(img);
    }
    // A null picture is stored as well, which keeps a missing file from being looked for again.
    s.by_path.insert(path, pic);
    return pic;
}

QPixmap Pictures::named(const QString& name) {
    Store& s = store();
    if (!s.indexed) {
        // The folder walk happens once per root; files added afterwards are not found by name
        // until set_root clears the index.
        s.indexed = true;
        QDirIterator it(s.root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Strips the root and its separator: with root ":/", ":/assets/a.png" becomes
            // "assets/a.png", the form that at() joins to the root again.
            const QString rel = file.mid(s.root.endsWith('/') ? s.root.size() : s.root.size() + 1);
            const QString suffix = QFileInfo(file).suffix().toLower();
            if (suffix != "png" && suffix != "webp" && suffix != "jpg" && suffix != "jpeg") continue;
            const QString base = QFileInfo(file).completeBaseName();
            // Prefer PNG when a picture is packaged in several formats.
            if (!s.path_of_name.contains(base) || suffix == "png") s.path_of_name.insert(base, rel);
        }
    }
    const auto it = s.path_of_name.constFind(name);
    return it == s.path_of_name.constEnd() ? QPixmap() : at(it.value());
}

void Pictures::set_root(const QString& root) {
    Store& s = store();
    // A fresh store also resets the index flag and the load count, so nothing found under the old
    // root survives.
    s = Store{};
    s.root = root;
}

QString Pictures::root() {
    return store().root;
}

int Pictures::loads() {
    return store().loads;
}

} // namespace gt
