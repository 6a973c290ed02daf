/*
 * Ties a callback to the frame clock through a Qt connection that ends when the owner is
 * destroyed; each call adds another connection.
 */
#include "rooms/frame_follower.h"

#include "net/frame_clock.h"

namespace frame_follower {

void follow(QObject* owner, std::function<void(double dt)> on_frame) {
    FrameClock* clock = FrameClock::exists() ? &FrameClock::instance() : nullptr;
    if (!clock) return;
    QObject::connect(clock, &FrameClock::tick, owner, [on_frame](double, double dt) { on_frame(dt); });
}

} // namespace frame_follower
