/*
 * Checks the clock in UtilMgr, which returns the device time until a server time is set, and from
 * then on the server time plus the seconds passed to updateTimeDiff. Both time sources are set by
 * hand in most tests, so the results don't depend on when they run.
 */
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

namespace {

using zkextension::UtilMgr;

TEST(UtilMgrClock, WithoutServerTimeTheDeviceClockIsUsed) {
  UtilMgr util;
  util.setDeviceClock([] { return 1700000000u; });
  // The 50 seconds must not be added to the device time.
  util.updateTimeDiff(50.0);
  EXPECT_EQ(util.getTime(), 1700000000u);
}

TEST(UtilMgrClock, ServerTimePlusElapsedFrames) {
  UtilMgr util;
  util.setDeviceClock([] { return 5u; });
  util.setServerTime(1000);
  // 90 frames of 1/60 s add up to 1.5 s. The fraction is cut off, not rounded, and the sum is
  // compared with a tolerance because 1/60 is inexact in binary.
  for (int frame = 0; frame < 90; ++frame) util.updateTimeDiff(1.0 / 60.0);
  EXPECT_EQ(util.getTime(), 1001u);  // 1.5 s after the server time, whole seconds
  EXPECT_NEAR(util.getTimeSinceServerTime(), 1.5, 1e-9);
}

TEST(UtilMgrClock, NewServerTimeRestartsTheElapsedTime) {
  UtilMgr util;
  util.setServerTime(1000);
  util.updateTimeDiff(30.0);
  util.setServerTime(2000);
  EXPECT_EQ(util.getTime(), 2000u);
  EXPECT_EQ(util.getServerTime(), 2000u);
  EXPECT_DOUBLE_EQ(util.getTimeSinceServerTime(), 0.0);
}

TEST(UtilMgrClock, ElapsedTimeThatWouldLeaveTheRangeIsHeldAtItsEnds) {
  UtilMgr util;
  util.setServerTime(10);
  util.updateTimeDiff(-100.0);
  EXPECT_EQ(util.getTime(), 0u);
  // Also restarts the elapsed time, so the -100 s above don't count against the +100 s below.
  util.setServerTime(4294967290u);
  util.updateTimeDiff(100.0);
  EXPECT_EQ(util.getTime(), 4294967295u);
}

TEST(UtilMgrClock, DefaultDeviceClockIsTheSystemClock) {
  UtilMgr util;
  // Reading the system clock on both sides lets the second change during the test.
  auto before = static_cast<std::uint32_t>(std::time(nullptr));
  std::uint32_t now = util.getTime();
  auto after = static_cast<std::uint32_t>(std::time(nullptr));
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

TEST(UtilMgrClock, SharedInstanceKeepsItsClockUntilPurged) {
  UtilMgr::sharedMgr()->setServerTime(1234);
  EXPECT_EQ(UtilMgr::sharedMgr()->getTime(), 1234u);
  UtilMgr::purgeMgr();
  EXPECT_EQ(UtilMgr::sharedMgr()->getServerTime(), 0u);
  UtilMgr::purgeMgr();
}

}  // namespace
