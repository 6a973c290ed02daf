#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace gt::pictures {

// A picked picture file larger than this is refused before it is read.
constexpr qint64 MAX_FILE_BYTES = 20LL * 1024 * 1024;

// Opens the system's file picker over parent for one JPEG, PNG or WebP file, with that title;
// `picked` runs with the chosen path (never for a cancelled picker).
void pick_file(QWidget* parent, const QString& title, std::function<void(const QString& path)> picked);

} // namespace gt::pictures
