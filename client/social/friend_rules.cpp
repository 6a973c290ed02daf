/*
 * Pure decisions over the friends list's JSON entries, with no state kept between calls. The sheet
 * asks them which buttons a row gets, which entries a tab lists and how many requests wait. The
 * remaining functions work on plain text: they write a friend code, recognise one, and trim and
 * bound a search.
 */
#include "social/friend_rules.h"

#include <algorithm>

namespace friend_rules {

namespace {
QString str(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}
} // namespace

RoomAction room_action(const QJsonObject& entry, bool in_room, const QStringList& room_accounts) {
    // An entry without a state counts as offline, so it is neither invited nor joined.
    const QString state = str(entry, "state").isEmpty() ? QStringLiteral("offline") : str(entry, "state");
    const bool with_me = room_accounts.contains(str(entry, "id"));
    if (in_room && state != QLatin1String("offline") && !with_me) return RoomAction::Invite;
    if (in_room && with_me) return RoomAction::None;
    // From here on either the player is in no room or the friend is offline, and an offline friend
    // fails the "playing" test below.
    const QString join = str(entry, "join");
    if (state == QLatin1String("playing") && !join.isEmpty())
        return join == QLatin1String("direct") ? RoomAction::Join : RoomAction::AskJoin;
    return RoomAction::None;
}

AddState add_state(const QString& id, const QJsonArray& friends) {
    for (const QJsonValue& v : friends) {
        const QJsonObject e = v.toObject();
        if (str(e, "id") != id) continue;
        return str(e, "status") == QLatin1String("friend") ? AddState::AlreadyFriends : AddState::RequestSent;
    }
    return AddState::Add;
}

QJsonArray with_status(const QJsonArray& friends, const QStringList& statuses, bool online_first) {
    // Two passes keep list order inside each group; when online_first is false everything lands in
    // `rest`.
    QJsonArray online, rest;
    for (const QJsonValue& v : friends) {
        const QJsonObject e = v.toObject();
        if (!statuses.contains(str(e, "status"))) continue;
        (online_first && e.value(QLatin1String("online")).toBool() ? online : rest).append(e);
    }
    for (const QJsonValue& v : rest)
        online.append(v);
    return online;
}

int incoming_count(const QJsonArray& friends) {
    return int(with_status(friends, {QStringLiteral("incoming")}).size());
}

QString friend_code(const QString& name, int tag) {
    return tag > 0 ? QStringLiteral("%1#%2").arg(name).arg(tag) : QStringLiteral("…");
}

QString search_query(const QString& text) {
    // Counted in characters as the server counts them: one emoji is one character, not two.
    const QList<uint> chars = text.trimmed().toUcs4();
    if (chars.size() < SEARCH_MIN_CHARS) return {};
    // Cutting whole code points cannot split a surrogate pair.
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()),
                             std::min<qsizetype>(chars.size(), SEARCH_MAX_CHARS));
}

bool is_friend_code(const QString& query) {
    // The last "#" splits the code, so "a#b#12" is the name "a#b" with tag 12, while "#12" has no
    // name and is refused.
    const qsizetype hash = query.lastIndexOf(QLatin1Char('#'));
    if (hash <= 0 || query.left(hash).trimmed().isEmpty()) return false;
    const QString tag = query.mid(hash + 1);
    if (tag.isEmpty() || tag.size() > 9) return false;
    // Compares with '0' to '9' because QChar::isDigit would also accept digits of other scripts.
    return std::all_of(tag.begin(), tag.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace friend_rules
