/*
 * Judges from the room record who may talk and which microphone text applies. Missing fields are
 * read generously, phase as lobby and alive as true, so an empty record lets everyone talk.
 */
#include "voice/talk_rule.h"

namespace talk_rule {

namespace {

bool alive(const QJsonObject& room) {
    return room.value(QStringLiteral("you")).toObject().value(QStringLiteral("alive")).toBool(true);
}

} // namespace

QString phase_of(const QJsonObject& room) {
    return room.value(QStringLiteral("phase")).toString(QStringLiteral("lobby"));
}

bool can_talk(const QJsonObject& room, const QString& my_role) {
    const QString phase = phase_of(room);
    if (phase == QLatin1String("night")) return alive(room) && my_role == QLatin1String("mafia");
    if (phase == QLatin1String("day") || phase == QLatin1String("vote")) return alive(room);
    return true;
}

// The order matters: muting hides the other reasons, and mic_mafia relies on may_talk having
// already ruled out everyone else at night.
QString mic_text_key(bool muted, bool may_talk, const QJsonObject& room) {
    if (muted) return QStringLiteral("mic_off");
    if (!may_talk) return QStringLiteral("mic_not_now");
    if (phase_of(room) == QLatin1String("night")) return QStringLiteral("mic_mafia");
    return QStringLiteral("mic_on");
}

} // namespace talk_rule
