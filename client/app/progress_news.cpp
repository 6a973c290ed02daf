/*
 * Turns server messages into what the player sees: a progress message becomes reveal items plus at
 * most one toast, and an error message becomes one text. Both functions read the JSON through Msg
 * and word it through Loc, and they keep nothing between calls.
 */
#include "app/progress_news.h"

#include "catalogue/progression.h"
#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"
#include "net/net.h"

namespace {
bool notable(const QString& rarity) {
    return rarity == QLatin1String("epic") || rarity == QLatin1String("legendary") ||
           rarity == QLatin1String("mythic");
}
} // namespace

ProgressNews ProgressNews::of(const QJsonObject& m) {
    const Loc& loc = Loc::instance();
    ProgressNews news;
    QStringList small_names;
    const QJsonObject rank = Msg::object(m, u"rank");
    const qint64 before = Msg::integer(rank, u"before");
    const qint64 after = Msg::integer(rank, u"after");
    // A promotion needs a rank object whose number went up: before 3 and after 4 appends rank 4,
    // while equal numbers append nothing.
    if (!rank.isEmpty() && after > before) news.reveal.append(QJsonObject{{"kind", "rank"}, {"rank", after}});
    for (const QString& id : Msg::strings(m, u"new")) {
        // An achievement goes either to the reveal or, by its translated name, into the toast, so
        // none is announced twice.
        if (notable(gt::Progression::rarity_of(QStringLiteral("ach"), id)))
            news.reveal.append(QJsonObject{{"kind", "ach"}, {"id", id}});
        else
            small_names << loc.t(QStringLiteral("ach_") + id);
    }
    for (const QString& id : Msg::strings(m, u"new_frames"))
        news.reveal.append(QJsonObject{{"kind", "frame"}, {"id", id}});
    for (const QString& id : Msg::strings(m, u"new_titles"))
        news.reveal.append(QJsonObject{{"kind", "title"}, {"id", id}});

    // The first match wins, so a level-up that comes with a lesser achievement leaves the toast to
    // the achievement. A fall from rank 4 to 3 names rank 3. A points change comes last and keeps
    // its sign, 12 reading as "+12".
    if (!small_names.isEmpty())
        news.toast = loc.t(QStringLiteral("achievement_unlocked"), {small_names.join(QStringLiteral(", "))});
    else if (Msg::flag(m, u"level_up"))
        news.toast = loc.t(QStringLiteral("level_up"), {Msg::integer(Msg::object(m, u"p"), u"level", 1)});
    else if (!rank.isEmpty() && after < before)
        news.toast = loc.t(QStringLiteral("rank_down"), {gt::Progression::rank_name(int(after))});
    else if (!rank.isEmpty() && Msg::flag(rank, u"ranked") && Msg::integer(rank, u"delta") != 0)
        news.toast = loc.isolated(loc.t(
            QStringLiteral("rp_change"),
            {QString::asprintf("%+lld", static_cast<long long>(Msg::integer(rank, u"delta")))}));
    return news;
}

QString error_text(const QJsonObject& m, const QString& fallback_code) {
    const QString code = Msg::str(m, u"code", fallback_code);
    // A code "x" looks up "err_x"; getting the key itself back from t() means that there is no
    // such text.
    const QString key = QStringLiteral("err_") + code;
    const Loc& loc = Loc::instance();
    // A code without a text of its own (a newer server's) reads as a general failure too.
    if (code.isEmpty() || loc.t(key) == key) return loc.t(QStringLiteral("err_general"));
    // An error speaks to the player, in words that agree with the player's gender where they must.
    return gt::text_for(key, Net::instance().gender());
}
