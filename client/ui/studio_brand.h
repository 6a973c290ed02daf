#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace gt::ui {

// The studio's credit block: its packaged logo picture (or the drawn emblem with the studio's name)
// and a line with the studio's web address.
class StudioBrand : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* STUDIO = "ZEMBRAK GAME STUDIOS";
    static constexpr QColor SILVER = QColor(0xb9, 0xbc, 0xc2);
    // The web address shown; the application may replace it from its settings.
    static QString site();
    static void set_site(const QString& address);

    explicit StudioBrand(bool on_dark = false, int size_px = 11, QWidget* parent = nullptr);
    bool shows_picture() const { return shows_picture_; }

private:
    bool shows_picture_ = false;
};

} // namespace gt::ui
