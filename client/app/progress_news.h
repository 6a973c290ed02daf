#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What a `progress` message brings to the screen: the rewards to reveal one by one (a promotion,
// notable achievements, new frames and titles) and the one toast that sums up the rest.
struct ProgressNews {
    QJsonArray reveal;
    QString toast; // "" for none

    static ProgressNews of(const QJsonObject& progress_message);
};

// The toast text of an `error` message: its code's text, or a general failure text without a code.
QString error_text(const QJsonObject& error_message, const QString& fallback_code = {});
