#pragma once

#include <QPixmap>
#include <QString>

namespace gt {

// Packaged pictures, each looked up at most once per run; a missing one is remembered as missing.
class Pictures {
public:
    // The picture at a packaged path such as "assets/sets/ranks2/rank_1.png" (under ":/").
    static QPixmap at(const QString& path);
    // The packaged picture whose file name without extension is `name`, wherever it is packaged.
    static QPixmap named(const QString& name);
    // Where packaged files are looked for; tests point it at a folder of their own. Clears the caches.
    static void set_root(const QString& root);
    static QString root();
    // How many times a file was actually opened; lets tests see the cache working.
    static int loads();
};

} // namespace gt
