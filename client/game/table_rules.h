#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

// The few rules the game table decides by itself: which seats a tap may pick, what a seat's badge
// and the hint line say, what the news feed shows and what the clocks read. The server judges every
// pick again; these only decide which controls to offer.
namespace table_rules {

enum class PickMode { None, Act, Vote, Turn };

struct Viewer {
    QString my_id;
    QString my_role;
};

PickMode pick_mode(const QJsonObject& room, const Viewer& viewer);
// Whether a tap on the entry's seat picks it in that mode (Act and Vote only; Turn is decided by
// the screen at release, None never picks).
bool can_pick(PickMode mode, const QJsonObject& entry, const Viewer& viewer);

// Which ring a seat wears: the own pick or vote first, then a choice of the mafia's team at night,
// then the day's speaker.
enum class SeatRing { None, Pick, Team, Speaker };
SeatRing seat_ring(const QJsonObject& room, const QJsonObject& entry);

// The seat badge's text key, "" for none.
QString seat_badge_key(const QJsonObject& room, const QJsonObject& entry, const Viewer& viewer);
// The hint line's text key, "" for none.
QString hint_key(const QJsonObject& room, const QString& my_role);

// One line of the news feed: a text key with the name it names ("" when it names none).
struct NewsLine {
    QString key;
    QString name;
    bool check = false;
    QString gender; // of the player named, for languages that word a woman differently
};
std::vector<NewsLine> news_lines(const QJsonObject& room);
// The player's own move of the phase, for the info panel: the night's pick of a player who acts at
// night, the vote or the abstention; an empty key when there is none.
NewsLine own_move(const QJsonObject& room, const QString& my_role);

// The experience a game brought, from the progress records before and after it (one level gained
// at most: a game's experience is less than a level's).
qint64 xp_gained(const QJsonObject& before, const QJsonObject& after);

// "mm:ss" of the time left, rounded up to whole seconds; "∞" for a day without a deadline and
// "--:--" for any other phase without one.
QString timer_text(const QString& phase, qint64 deadline, qint64 left_ms);
// The timer turns crimson in the last ten seconds.
bool timer_urgent(qint64 deadline, qint64 left_ms);

// A share of a progress bar, always within 0..1.
double share(double part, double whole);

// A reaction index from a `react` message's `e`: -1 when absent or not one of the seven.
int reaction_index(const QJsonObject& message);

// The longest a chat line may be, in characters (code points), as the server counts them.
inline constexpr int CHAT_MAX = 200;
int code_points(const QString& text);
// The text cut to at most max code points, never inside a surrogate pair.
QString cut_to_code_points(const QString& text, int max);

} // namespace table_rules
