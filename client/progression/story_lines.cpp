/*
 * Turns one story object into translated text that is ready to show. StoryLines::of walks the
 * rounds in order and, for each, searches the nights, days and departures for entries of that
 * round, adding a night part and then a day part and dropping a part with nothing to tell. Players
 * are referred to by seat number, and a negative seat means nobody. The seat helpers look the
 * number up in the story's own player list, so the names, genders and roles in the lines come from
 * the same object. Nothing is kept between calls.
 */
#include "progression/story_lines.h"

#include "loc/strings.h"
#include "loc/text.h"
#include "net/message.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>

namespace gt {
namespace {

QString say(const QString& key, const QVariantList& args) {
    return Loc::instance().t(key, args);
}

// A linear search in which the first match wins. The default of -1 keeps an entry without a seat
// number from passing for seat 0. No match gives an empty object, which seat_name recognises with
// isEmpty().
QJsonObject seat_at(const QJsonObject& story, int seat) {
    const QJsonArray players = Msg::list(story, u"players");
    for (const QJsonValue& p : players)
        if (Msg::integer(p.toObject(), u"seat", -1) == seat) return p.toObject();
    return {};
}

// A line about one seat, worded for that player's gender where the language needs it.
QString about(const QJsonObject& story, const QString& key, int seat, const QVariantList& args) {
    return text_for(key, Msg::str(seat_at(story, seat), u"gender"), args);
}

QString role_of(const QJsonObject& story, int seat) {
    // The stored role becomes part of the string key, so "doctor" looks up role_doctor. A seat
    // that is not in the list, or an entry without a role, reads as a citizen.
    return text(QStringLiteral("role_") + Msg::str(seat_at(story, seat), u"role", QStringLiteral("citizen")));
}

// Departures of the round in that phase, as lines.
QStringList departures(const QJsonObject& story, int round, bool at_night) {
    QStringList lines;
    for (const QJsonValue& v : Msg::list(story, u"departures")) {
        const QJsonObject d = v.toObject();
        // Before the first night the round is still 0.
        if (std::max<qint64>(1, Msg::integer(d, u"round")) != round) continue;
        const QString phase = Msg::str(d, u"phase");
        // The roles phase counts as night, and a phase that is neither of these two goes to the
        // day, so the two calls for a round never tell the same departure twice. A departure with
        // round 0 and phase "roles" is told in the night of round 1.
        const bool night = phase == QLatin1String("night") || phase == QLatin1String("roles");
        if (night != at_night) continue;
        const int seat = int(Msg::integer(d, u"seat", -1));
        lines << about(story, QStringLiteral("story_left"), seat, {StoryLines::seat_name(story, seat)});
    }
    return lines;
}

} // namespace

QStringList StoryLines::vote_rows(const QJsonObject& story, const QJsonArray& votes) {
    // Who voted against whom, one row per target (most votes first), then who abstained.
    QList<int> targets;
    // The hash has no useful order of its own, so targets records the order in which players were
    // first voted against.
    QHash<int, QStringList> voters;
    QStringList abstained;
    for (const QJsonValue& vote : votes) {
        const int from = int(Msg::integer(vote.toObject(), u"from", -1));
        const int to = int(Msg::integer(vote.toObject(), u"to", -1));
        // A missing target reads as -1 and so counts as an abstention too.
        if (to < 0) {
            abstained << seat_name(story, from);
            continue;
        }
        // This has to come before the next statement: voters[to] inserts the key, after which
        // contains() would be true and the target would never be listed.
        if (!voters.contains(to)) targets << to;
        voters[to] << seat_name(story, from);
    }
    // Stable, so targets with equal counts stay in the order they were first voted against. With
    // votes 1→4, 2→5, 3→5 and 6→-1, targets starts as 4, 5 and becomes 5, 4; the rows are seat 5
    // with two voters, seat 4 with one, then one abstainer.
    std::stable_sort(targets.begin(), targets.end(),
                     [&](int a, int b) { return voters[a].size() > voters[b].size(); });
    QStringList rows;
    for (int target : targets)
        rows << say(QStringLiteral("story_votes_against"),
                    {seat_name(story, target), int(voters[target].size()), name_list(voters[target])});
    if (!abstained.isEmpty())
        rows << say(QStringLiteral("story_abstainers"), {int(abstained.size()), name_list(abstained)});
    return rows;
}

QString StoryLines::seat_name(const QJsonObject& story, int seat) {
    const QJsonObject p = seat_at(story, seat);
    if (Msg::flag(p, u"deleted") || p.isEmpty()) return text(QStringLiteral("story_deleted"));
    return Msg::str(p, u"name");
}

QList<StoryPart> StoryLines::of(const QJsonObject& story) {
    QList<StoryPart> parts;
    const QJsonArray nights = Msg::list(story, u"nights");
    const QJsonArray days = Msg::list(story, u"days");
    // At least one round is told even when the story counts none, which gives departures from
    // before the first night a part to appear in. Entries numbered above this count are not told.
    const int rounds = std::max(1, int(Msg::integer(story, u"rounds")));
    for (int round = 1; round <= rounds; ++round) {
        StoryPart night;
        night.kind = StoryPart::Kind::night;
        night.round = round;
        night.heading = say(QStringLiteral("story_night_n"), {round});
        for (const QJsonValue& v : nights) {
            const QJsonObject n = v.toObject();
            if (Msg::integer(n, u"round") != round) continue;
            // Seat 0 is a real seat, hence the -1 defaults and the >= 0 tests. A kill takes
            // precedence; a rescue is told only when the picked seat is known. With nobody killed,
            // saved set and picked 3, the line is about seat 3; without picked it is the "no kill"
            // line.
            const int killed = int(Msg::integer(n, u"killed", -1));
            const int picked = int(Msg::integer(n, u"picked", -1));
            if (killed >= 0)
                night.lines << about(story, QStringLiteral("story_killed"), killed,
                                     {seat_name(story, killed), role_of(story, killed)});
            else if (Msg::flag(n, u"saved") && picked >= 0)
                night.lines << about(story, QStringLiteral("story_saved"), picked, {seat_name(story, picked)});
            else
                night.lines << text(QStringLiteral("story_no_kill"));
            // Independent of the kill, so one night can give both an outcome line and a check
            // line.
            const int checked = int(Msg::integer(n, u"checked", -1));
            if (checked >= 0)
                night.lines << say(Msg::flag(n, u"found_mafia") ? QStringLiteral("story_checked_mafia")
                                                                 : QStringLiteral("story_checked_town"),
                                   {seat_name(story, checked)});
        }
        night.lines << departures(story, round, true);
        // A night that ended the game before it was over has only its departures.
        if (!night.lines.isEmpty()) parts << night;
        StoryPart day;
        day.kind = StoryPart::Kind::day;
        day.round = round;
        day.heading = say(QStringLiteral("story_day_n"), {round});
        bool voted = false;
        for (const QJsonValue& v : days) {
            const QJsonObject d = v.toObject();
            if (Msg::integer(d, u"round") != round) continue;
            voted = true;
            day.votes = vote_rows(story, Msg::list(d, u"votes"));
            const int out = int(Msg::integer(d, u"out", -1));
            // No seat voted out, whether negative or absent, is told as a tie.
            day.lines << (out >= 0 ? about(story, QStringLiteral("story_voted_out"), out,
                                           {seat_name(story, out), role_of(story, out)})
                                   : text(QStringLiteral("story_tie")));
        }
        // A departure alone is enough to keep the day, even when no vote was held in that round.
        day.lines << departures(story, round, false);
        // A game can end at night: a day with nothing in it is not part of the story.
        if (voted || !day.lines.isEmpty()) parts << day;
    }
    return parts;
}

} // namespace gt
