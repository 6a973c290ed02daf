#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The one place that reads fields of server messages and records. Any field may be absent or of
// the wrong type; then the default applies: strings "", booleans false, numbers 0, lists and
// objects empty, unless a caller names another default. Integers are JSON numbers truncated.
class Msg {
public:
    static QString str(const QJsonObject& m, QStringView key, const QString& fallback = {});
    static bool flag(const QJsonObject& m, QStringView key, bool fallback = false);
    static qint64 integer(const QJsonObject& m, QStringView key, qint64 fallback = 0);
    static double number(const QJsonObject& m, QStringView key, double fallback = 0.0);
    static QJsonArray list(const QJsonObject& m, QStringView key);
    static QJsonObject object(const QJsonObject& m, QStringView key);
    // Strings of a list; elements that are not strings are skipped.
    static QStringList strings(const QJsonObject& m, QStringView key);

    // Truncation of a JSON number into the 64-bit range; NaN and non-numbers give the fallback.
    static qint64 to_integer(const QJsonValue& v, qint64 fallback = 0);

    static QString type(const QJsonObject& m) { return str(m, u"t"); }
    static QByteArray encode(const QJsonObject& m);
};
