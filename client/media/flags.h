#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

class QWidget;

namespace gt {

// Every country code's flag picture and its name in the current language, and the order in which
// countries are offered. The atlas and the index are packaged; both are read on first use and kept.
class Flags {
public:
    static constexpr int W = 48;
    static constexpr int H = 36;
    static constexpr int COLS = 16;

    static bool has(const QString& code);
    // The popular codes the index knows (in their order), then every other code by cell number.
    static QStringList codes();
    // The name in the current language, else the index's English name, else the code in capitals.
    static QString name_of(const QString& code);
    // The index's English name ("" for an unknown code).
    static QString english_name(const QString& code);
    // The flag's region of the atlas; a null picture for an unknown code.
    static QPixmap texture(const QString& code);
    // A picture control for a row of text, height × 4/3 wide; no space at all without a flag.
    static QWidget* icon(const QString& code, int height = 14);

    // Reads another index and atlas (tests); empty paths restore the packaged ones.
    static void use_files(const QString& index_path, const QString& atlas_path);
};

} // namespace gt
