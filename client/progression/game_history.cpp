/*
 * Keeps a paged list of finished games in step with server replies. Asking records the cursor of
 * the awaited page in waiting_for_, and apply accepts only the reply that carries the same cursor,
 * so at most one page is awaited at a time.
 */
#include "progression/game_history.h"

#include "net/message.h"
#include "net/net.h"

namespace gt {

GameHistory::GameHistory(QObject* parent)
    : QObject(parent) {
    connect(&Net::instance(), &Net::message, this, &GameHistory::on_message_);
}

void GameHistory::ask_newest() {
    if (loading()) return;
    ask_(0);
}

void GameHistory::ask_older() {
    if (loading() || !more_ || games_.isEmpty()) return;
    // The list runs newest first, so the last game's id is the cursor for the next older page.
    ask_(Msg::integer(games_.last().toObject(), u"id"));
}

void GameHistory::ask_(qint64 before) {
    asked_ = true;
    waiting_for_ = before;
    QJsonObject request{{"t", "history"}};
    // Cursor 0 stands for the newest page and is left out of the request.
    if (before > 0) request.insert(QStringLiteral("before"), before);
    Net::instance().send(request);
    emit changed();
}

bool GameHistory::apply(const QJsonObject& m) {
    if (Msg::type(m) != QLatin1String("history") || !m.value(QLatin1String("games")).isArray()) return false;
    const qint64 before = Msg::integer(m, u"before");
    if (before != waiting_for_) return false;
    // Cleared before changed is emitted, so listeners already see loading() as false and may ask
    // for more.
    waiting_for_ = -1;
    // The newest page replaces the list; older pages are appended to it.
    if (before == 0) games_ = QJsonArray();
    for (const QJsonValue& game : Msg::list(m, u"games"))
        if (game.isObject() && Msg::integer(game.toObject(), u"id") > 0) games_.append(game);
    more_ = Msg::flag(m, u"more");
    emit changed();
    return true;
}

void GameHistory::on_message_(const QJsonObject& m) {
    const QString type = Msg::type(m);
    if (type == QLatin1String("history")) {
        apply(m);
    } else if (type == QLatin1String("me") && loading()) {
        // A request sent on a fresh connection before its sign-in is refused: ask again once signed in.
        const qint64 before = waiting_for_;
        waiting_for_ = -1;
        ask_(before);
    }
}

} // namespace gt
