/*
 * Turns the progress record and the board answers into the fractions, texts and rows that the
 * player file draws. The functions keep no state between calls, and a missing number falls back to
 * the default given where it is read.
 */
#include "progression/player_file_figures.h"

#include "catalogue/progression.h"
#include "loc/strings.h"
#include "net/message.h"
#include "progression/medal.h"

#include <algorithm>

namespace gt {

namespace {
QString from_std(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
} // namespace

FileBar FileBar::xp(const QJsonObject& progress) {
    const qint64 in = Msg::integer(progress, u"xp_in", 0);
    // At least 1, so that a need of zero cannot divide by zero; 30 of 120 gives 0.25 and "30 / 120
    // XP".
    const qint64 need = std::max<qint64>(1, Msg::integer(progress, u"xp_need", 100));
    return {std::clamp(double(in) / double(need), 0.0, 1.0), QStringLiteral("%1 / %2 XP").arg(in).arg(need)};
}

FileBar FileBar::rank(const QJsonObject& progress) {
    const qint64 rp = Msg::integer(progress, u"rp", 0);
    const qint64 low = Msg::integer(progress, u"rank_min", 0);
    const qint64 next = Msg::integer(progress, u"rank_next", -1);
    // A missing or negative rank_next means no rank above, so the bar is full.
    if (next < 0) return {1.0, QStringLiteral("%1 RP").arg(rp)};
    // The fraction starts at the rank's own floor while the text shows the whole rating: rp 1150
    // between 1000 and 1200 fills 0.75 and reads "1150 / 1200 RP".
    const double f = double(rp - low) / double(std::max<qint64>(1, next - low));
    return {std::clamp(f, 0.0, 1.0), QStringLiteral("%1 / %2 RP").arg(rp).arg(next)};
}

AchievementCard AchievementCard::of(const catalogue::Achievement& a, const QJsonObject& progress) {
    const Loc& loc = Loc::instance();
    const QString id = from_std(a.id);
    AchievementCard card;
    card.earned = Msg::strings(progress, u"achievements").contains(id);
    card.hidden = a.category == "secret" && !card.earned;
    card.glyph = card.hidden ? QStringLiteral("lock") : Medal::glyph_of(id);
    card.name = card.hidden ? QStringLiteral("???") : loc.t(QStringLiteral("ach_") + id);
    card.description = card.hidden ? loc.t(QStringLiteral("secret_hint")) : loc.t(QStringLiteral("ach_") + id + QStringLiteral("_desc"));
    if (!card.earned && !card.hidden) {
        const qint64 counter = Msg::integer(Msg::object(progress, u"stats"), QString(from_std(a.counter)), 0);
        // The record's list decides what is earned, so a counter can be past the target here; 12
        // of 10 reads "10 / 10".
        card.progress = QStringLiteral("%1 / %2").arg(std::min<qint64>(counter, a.target)).arg(a.target);
    }
    return card;
}

BoardPlan BoardPlan::of(const QJsonObject& board, const QString& account) {
    BoardPlan plan;
    const QJsonArray rows = Msg::list(board, u"rows");
    plan.empty = rows.isEmpty();
    bool listed = false;
    // Only a row that is shown counts as the player's place.
    for (const QJsonValue& v : rows) {
        // The cut comes before the id check, so a player in the 101st row does not count as
        // listed.
        if (plan.rows.size() >= MAX_ROWS) break;
        if (Msg::str(v.toObject(), u"id") == account && !account.isEmpty()) listed = true;
        plan.rows.append(v);
    }
    plan.me = Msg::object(board, u"me");
    // Without "me" in the answer, own stays nothing; with it, a missing or zero place gives
    // play_ranked.
    if (listed || !board.contains(QStringLiteral("me"))) return plan;
    plan.own_place = int(Msg::integer(board, u"you", 0));
    plan.own = plan.own_place > 0 ? Own::row : Own::play_ranked;
    return plan;
}

QString board_facts(const QJsonObject& row) {
    const qint64 level = Msg::integer(row, u"level", 1);
    const qint64 wins = Msg::integer(row, u"wins", 0);
    const qint64 matches = Msg::integer(row, u"matches", 0);
    const QString rate = from_std(catalogue::win_rate_text(matches, wins));
    return QStringLiteral("LV %1  ·  %2 W  ·  %3").arg(level).arg(wins).arg(rate);
}

} // namespace gt
