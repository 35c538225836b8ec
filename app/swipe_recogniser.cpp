#include "app/swipe_recogniser.h"

#include <cmath>

namespace cuaderno {

void SwipeRecogniser::press(QPointF at, quint64 timeMs) {
    pressed_ = true;
    reported_ = false;
    start_ = at;
    startMs_ = timeMs;
}

int SwipeRecogniser::move(QPointF at, quint64 timeMs) {
    return step(at, timeMs);
}

int SwipeRecogniser::release(QPointF at, quint64 timeMs) {
    const int direction = step(at, timeMs);
    pressed_ = false;
    return direction;
}

int SwipeRecogniser::step(QPointF at, quint64 timeMs) {
    if (!pressed_ || reported_)
        return 0;
    // Clocks of input events only go forward, but a wrapped or mixed-up stamp must not
    // turn a slow drag into a flick.
    if (timeMs < startMs_ || timeMs - startMs_ > kMaxDurationMs)
        return 0;
    const double dx = at.x() - start_.x();
    const double dy = at.y() - start_.y();
    if (std::abs(dx) < kMinDistance || std::abs(dx) < kMinSlope * std::abs(dy))
        return 0;
    reported_ = true;
    return dx < 0 ? kLeft : kRight;
}

}  // namespace cuaderno
