#pragma once

#include <QString>

// A name that stands as one file name on every platform: path separators, the characters that
// Windows refuses (: * ? " < > |) and control characters become '_'; letters of any script stay,
// so that distinct names stay distinct.
inline QString file_name_safe(const QString& text) {
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || refused.contains(c)) c = QLatin1Char('_');
    }
    return out;
}
