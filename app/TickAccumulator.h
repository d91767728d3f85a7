// Gathers frame times into simulation ticks: once 0.1 s or more has gathered, the whole gathered
// time is handed to the simulation in one tick and the accumulator starts again from zero.
//
// Every second of frame time reaches the simulation exactly once. (Taking only 0.1 s off after
// handing over the whole amount would hand the remainder over a second time, running the village
// about a sixth faster than the clock at 60 frames per second.)
#pragma once

namespace app {

class TickAccumulator {
public:
  static constexpr float kTickSeconds = 0.1f;

  // Adds one frame's time. Returns the time to simulate now, or 0 when less than a tick gathered.
  float advance(float dt) {
    gathered_ += dt;
    if (gathered_ < kTickSeconds) return 0.0f;
    const float tick = gathered_;
    gathered_ = 0.0f;
    return tick;
  }

  float gathered() const { return gathered_; }

private:
  float gathered_ = 0.0f;
};

}  // namespace app
