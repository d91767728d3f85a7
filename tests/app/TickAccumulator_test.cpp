#include "app/TickAccumulator.h"

#include <gtest/gtest.h>

namespace {

TEST(TickAccumulator, HandsOverTheWholeGatheredTimeOnceATickGathered) {
  app::TickAccumulator acc;
  const float frame = 1.0f / 60.0f;
  float sum = 0;
  for (int i = 0; i < 5; ++i) {
    sum += frame;
    EXPECT_EQ(acc.advance(frame), 0.0f) << "no tick before 0.1 s gathered, frame " << i;
  }
  // A frame that brings the total past 0.1 s hands over everything gathered, not just 0.1 s.
  const float tick = acc.advance(0.05f);
  EXPECT_FLOAT_EQ(tick, sum + 0.05f);
  EXPECT_GT(tick, app::TickAccumulator::kTickSeconds);
  EXPECT_EQ(acc.gathered(), 0.0f);
}

TEST(TickAccumulator, SimulatedTimeEqualsFrameTime) {
  // Over a minute of uneven frames, every second of frame time is simulated exactly once and the
  // simulation is never more than one tick behind.
  app::TickAccumulator acc;
  const float frames[] = {1.0f / 60, 1.0f / 30, 0.25f, 1.0f / 144, 0.05f};
  double framed = 0, simulated = 0;
  for (int i = 0; i < 6000; ++i) {
    const float dt = frames[i % 5];
    framed += dt;
    simulated += acc.advance(dt);
    EXPECT_LT(framed - simulated, 0.1 + 1e-4);
  }
  EXPECT_NEAR(simulated + acc.gathered(), framed, 1e-3);
}

TEST(TickAccumulator, LongFrameIsOneTick) {
  app::TickAccumulator acc;
  EXPECT_FLOAT_EQ(acc.advance(2.5f), 2.5f);
  EXPECT_EQ(acc.advance(0.05f), 0.0f);
}

}  // namespace
