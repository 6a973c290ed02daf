#pragma once

#include <QObject>

#include <functional>

// Runs an action on every tick of the application's frame clock for as long as its owner lives;
// does nothing where there is no frame clock (a picture taken without a frame loop).
namespace frame_follower {

void follow(QObject* owner, std::function<void(double dt)> on_frame);

} // namespace frame_follower
