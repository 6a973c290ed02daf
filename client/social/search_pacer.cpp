#include "social/search_pacer.h"

#include "social/friend_rules.h"
#include "ui/animation_clock.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

double now() {
    const gt::ui::AnimationClock& clock = gt::ui::AnimationClock::shared();
    if (clock.installed()) return clock.timer_now();
    // Tools without a frame loop: the timers run on real time, and so must the budget.
    static QElapsedTimer real;
    if (!real.isValid()) real.start();
    return double(real.elapsed()) / 1000.0;
}

// The budget is the connection's, not one sheet's: a sheet opened again does not start afresh.
class Budget {
public:
    // Takes one search; otherwise the seconds until one is there.
    double take() {
        const double t = now();
        tokens_ = std::min(SearchPacer::BURST, tokens_ + std::max(0.0, t - at_) / SearchPacer::REFILL_EVERY);
        at_ = t;
        if (tokens_ >= 1.0) {
            tokens_ -= 1.0;
            return 0.0;
        }
        return (1.0 - tokens_) * SearchPacer::REFILL_EVERY;
    }

private:
    double tokens_ = SearchPacer::BURST;
    double at_ = now();
};

Budget& budget() {
    static Budget shared;
    return shared;
}

} // namespace

SearchPacer::SearchPacer(Send send, QObject* parent)
    : QObject(parent)
    , send_(std::move(send)) {}

void SearchPacer::typed(const QString& text) {
    const qsizetype grown = text.size() - last_text_.size();
    last_text_ = text;
    const QString q = friend_rules::search_query(text);
    if (q.isEmpty()) {
        // Too short to search: nothing waits, and the results shown stay.
        waiting_ = false;
        ++wake_;
        return;
    }
    wanted_ = q;
    waiting_ = true;
    again_ = false;
    if (grown > 1 && friend_rules::is_friend_code(q))
        send_or_wait_();
    else
        wake_after_(PAUSE);
}

void SearchPacer::submitted(const QString& text) {
    last_text_ = text;
    const QString q = friend_rules::search_query(text);
    if (q.isEmpty()) return;
    wanted_ = q;
    waiting_ = true;
    again_ = true;
    send_or_wait_();
}

void SearchPacer::send_or_wait_() {
    ++wake_;
    if (!waiting_) return;
    if (!again_ && wanted_ == sent_) {
        waiting_ = false;
        return;
    }
    const double wait = budget().take();
    if (wait > 0.0) return wake_after_(wait);
    waiting_ = false;
    again_ = false;
    sent_ = wanted_;
    send_(sent_);
}

void SearchPacer::wake_after_(double seconds) {
    const int wake = ++wake_;
    gt::ui::AnimationClock::after(this, seconds, [this, wake] {
        if (wake == wake_) send_or_wait_();
    });
}
