#pragma once

#include <QString>
#include <QtGlobal>

// The server's present time as the table reckons it. At each record the server's `now` is taken
// against the local wall clock; from then on time runs on the monotonic clock, so a wall clock that
// jumps does not move the timers. A record without a usable `now` applies no correction.
class TableClock {
public:
    void sync(qint64 server_now_ms, qint64 wall_ms, qint64 mono_ms);
    qint64 server_now(qint64 mono_ms) const { return base_ms_ + (mono_ms - mono_at_sync_ms_); }
    // The server's clock minus the local wall clock at the last record.
    qint64 offset() const { return offset_ms_; }
    // Milliseconds until the deadline, never below 0.
    qint64 time_left(qint64 deadline_ms, qint64 mono_ms) const;

private:
    qint64 base_ms_ = 0;
    qint64 mono_at_sync_ms_ = 0;
    qint64 offset_ms_ = 0;
};

// The speaking turn's progress bar. Its full length is the turn's length as the record that began
// the turn gave it; later records of the same turn (a mute, a reconnect) keep that length, so the
// bar does not snap back to full.
class TurnBar {
public:
    // From each record: the speaker, the turn's deadline and the server's present time then.
    void update(const QString& speaker, qint64 deadline_ms, qint64 server_now_ms);
    qint64 total_ms() const { return total_ms_; }
    qint64 deadline() const { return deadline_ms_; }
    bool shown() const { return deadline_ms_ > 0; }
    // Remaining over full length, within 0..1.
    double share(qint64 server_now_ms) const;

private:
    QString speaker_;
    qint64 deadline_ms_ = 0;
    qint64 total_ms_ = 1;
    bool known_ = false;
};
