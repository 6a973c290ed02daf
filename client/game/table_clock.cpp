/*
 * Turns server timestamps into a running time and a turn's remaining share, with each clock
 * reading passed in by the caller.
 */
#include "game/table_clock.h"

#include <algorithm>

void TableClock::sync(qint64 server_now_ms, qint64 wall_ms, qint64 mono_ms) {
    offset_ms_ = server_now_ms > 0 ? server_now_ms - wall_ms : 0;
    base_ms_ = wall_ms + offset_ms_;
    mono_at_sync_ms_ = mono_ms;
}

qint64 TableClock::time_left(qint64 deadline_ms, qint64 mono_ms) const {
    return std::max<qint64>(0, deadline_ms - server_now(mono_ms));
}

void TurnBar::update(const QString& speaker, qint64 deadline_ms, qint64 server_now_ms) {
    if (known_ && speaker == speaker_ && deadline_ms == deadline_ms_) return;
    known_ = true;
    speaker_ = speaker;
    deadline_ms_ = deadline_ms;
    // At least 1, so share never divides by zero when the deadline has already passed on arrival.
    total_ms_ = std::max<qint64>(1, deadline_ms - server_now_ms);
}

double TurnBar::share(qint64 server_now_ms) const {
    const qint64 left = std::max<qint64>(0, deadline_ms_ - server_now_ms);
    return std::clamp(double(left) / double(total_ms_), 0.0, 1.0);
}
