/*
 * Reads typed fields from JSON objects and writes objects as compact JSON. A value of the wrong
 * type is not converted, so the text "5" does not count as a number; integer fields go through
 * to_integer.
 */
#include "net/message.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

QString Msg::str(const QJsonObject& m, QStringView key, const QString& fallback) {
    const QJsonValue v = m.value(key);
    return v.isString() ? v.toString() : fallback;
}

bool Msg::flag(const QJsonObject& m, QStringView key, bool fallback) {
    const QJsonValue v = m.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

qint64 Msg::to_integer(const QJsonValue& v, qint64 fallback) {
    if (!v.isDouble()) return fallback;
    // The exact path keeps integers beyond 2^53 that a double would round. The lowest value
    // doubles as the sign of no exact integer, as with 3.7; a real lowest value gets through by
    // the d <= lo branch.
    const qint64 exact = v.toInteger(std::numeric_limits<qint64>::min());
    if (exact != std::numeric_limits<qint64>::min()) return exact;
    const double d = v.toDouble();
    if (std::isnan(d)) return fallback;
    constexpr double lo = static_cast<double>(std::numeric_limits<qint64>::min());
    // The largest qint64 rounds up to 2^63 as a double, so >= keeps the cast below in range: 1e30
    // gives the largest value, -3.7 gives -3.
    constexpr double hi = static_cast<double>(std::numeric_limits<qint64>::max());
    if (d <= lo) return std::numeric_limits<qint64>::min();
    if (d >= hi) return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(std::trunc(d));
}

qint64 Msg::integer(const QJsonObject& m, QStringView key, qint64 fallback) {
    return to_integer(m.value(key), fallback);
}

double Msg::number(const QJsonObject& m, QStringView key, double fallback) {
    const QJsonValue v = m.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

QJsonArray Msg::list(const QJsonObject& m, QStringView key) {
    return m.value(key).toArray();
}

QJsonObject Msg::object(const QJsonObject& m, QStringView key) {
    return m.value(key).toObject();
}

QStringList Msg::strings(const QJsonObject& m, QStringView key) {
    QStringList out;
    for (const QJsonValue& v : list(m, key)) {
        if (v.isString()) out << v.toString();
    }
    return out;
}

QByteArray Msg::encode(const QJsonObject& m) {
    return QJsonDocument(m).toJson(QJsonDocument::Compact);
}
