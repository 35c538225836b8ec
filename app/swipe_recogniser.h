#pragma once

#include <QPointF>
#include <QtGlobal>

namespace cuaderno {

// Tells a quick horizontal flick from every other pointer track, the same way for a
// finger and a mouse. It watches one press at a time and names a swipe at most once
// per press, on the step that completes it; the press and its release still go on to
// the course as they are.
class SwipeRecogniser {
  public:
    // How far, how fast and how level a flick must be.
    static constexpr double kMinDistance = 80;      // page units, along x
    static constexpr quint64 kMaxDurationMs = 350;  // from the press
    static constexpr double kMinSlope = 2;          // |dx| at least this many times |dy|

    static constexpr int kLeft = -1;   // towards the left: forward
    static constexpr int kRight = +1;  // towards the right: back

    void press(QPointF at, quint64 timeMs);
    // Each returns the direction of a swipe recognised at this step, or 0.
    int move(QPointF at, quint64 timeMs);
    int release(QPointF at, quint64 timeMs);
    // The press ended without a release of its own (grab lost, window left).
    void cancel() { pressed_ = false; }

  private:
    int step(QPointF at, quint64 timeMs);

    bool pressed_ = false;
    bool reported_ = false;
    QPointF start_;
    quint64 startMs_ = 0;
};

}  // namespace cuaderno
