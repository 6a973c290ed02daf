#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>
#include <QString>

// Room codes as players type them: four letters of the server's alphabet (no I, no O, which look
// like 1 and 0).
namespace room_code {

inline constexpr int LENGTH = 4;
inline const QString ALPHABET = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");

// The typed text reduced to what a code can hold: ASCII letters of the alphabet in upper case,
// at most LENGTH of them. Upper-casing only ASCII keeps the length (no "ß" -> "SS").
QString filter(const QString& typed);
// The code to join, or "" when the text is not a whole code.
QString to_join(const QString& text);

} // namespace room_code

// The public room list as the sheet shows it.
namespace room_list {

// The summaries whose name contains the query (trimmed, any case), in the order received.
QJsonArray shown(const QJsonArray& rooms, const QString& query);
// The muted info line of a summary: pace, "Open" when open talk, and the language's name when it
// is one of the interface's languages, joined by "  ·  ".
QString info_line(const QJsonObject& summary);

} // namespace room_list

// The home screen's side column, laid out from its size.
struct SideColumnLayout {
    QRectF card;
    QRectF big;   // the mafia photograph
    QRectF left;  // the detective photograph
    QRectF right; // the doctor photograph

    static constexpr double CARD_TOP = 22;
    static constexpr double CARD_H = 176;
    static constexpr double CARD_W = 260;

    // The photographs' area never goes below zero: a short column shows them at size 0.
    static SideColumnLayout compute(double w, double h);
};
