/*
 * Drives a scheduler by hand with chosen frame times and counts which callbacks run, so timing,
 * order and removal are checked without a real clock. Tests on the bare scheduler share a fixture
 * that supplies fresh targets, and a table of frame sequences covers the timer arithmetic. Further
 * tests change the schedule from inside a callback, where the walk over the entries must cope with
 * removal, replacement and addition. The last two go through a node and the director, which adds
 * the rule that a node's timers wait until it is in the running scene.
 */
#include "engine/Scheduler.h"

#include "engine/Node.h"
#include "engine/support/EngineTest.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

using engine::RefPtr;
using engine::Scheduler;

// A bare reference-counted object, enough to serve as a target: the scheduler tells entries apart
// by target, and the reference count can be checked afterwards.
class Owner : public engine::Ref {
public:
  static RefPtr<Owner> create() { return engine::makeRef<Owner>(); }
};

// GoogleTest builds a new fixture for each test, so no entry leaks from one to the next. The
// callbacks capture locals of the test body by reference, so update must not be called once those
// locals are gone.
class SchedulerTest : public ::testing::Test {
protected:
  RefPtr<Scheduler> scheduler = Scheduler::create();
  RefPtr<Owner> a = Owner::create();
  RefPtr<Owner> b = Owner::create();
};

struct FrameCase {
  std::string name;
  float interval;
  // Firings after the first one: 0 fires once, 2 fires three times.
  unsigned repeat;
  float delay;
  std::vector<float> frames;
  // Running totals, not firings per frame, with one value for each element of frames.
  std::vector<int> firedAfterEachFrame;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FrameCase. Failures then show the case's name instead of its raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) {
  *os << c.name;
}

class SchedulerTimerTable : public SchedulerTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(SchedulerTimerTable, FiresWhenItsTimeHasComeOverUnevenFrames) {
  const FrameCase& c = GetParam();
  int fired = 0;
  scheduler->schedule([&](float) { ++fired; }, a.get(), "t", c.interval, c.repeat, c.delay, false);
  // The loop indexes both lists with one counter, so a table row with lists of unequal length must
  // stop here.
  ASSERT_EQ(c.frames.size(), c.firedAfterEachFrame.size());
  for (std::size_t i = 0; i < c.frames.size(); ++i) {
    scheduler->update(c.frames[i]);
    EXPECT_EQ(fired, c.firedAfterEachFrame[i]) << "after frame " << i;
  }
}

// In the Delay row the clock reads 0.6, 0.99, 1.01, 1.51, 1.96 and 2.01 after the frames. Firings
// are due at 1.0, 1.5 and 2.0, which gives the totals 0, 0, 1, 2, 2, 3. The names returned by the
// lambda at the end become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTimerTable,
    ::testing::Values(
        // 0.05 0.12 0.14 0.44 0.45: due at 0.1, 0.2, 0.3, 0.4; a long frame catches up.
        FrameCase{"Uneven", 0.1f, Scheduler::kRepeatForever, 0, {0.05f, 0.07f, 0.02f, 0.3f, 0.01f}, {0, 1, 1, 4, 4}},
        // Six frames of 1/60 s add up to one 0.1 s interval despite float rounding.
        FrameCase{"SixtiethsMakeATenth",
                  0.1f,
                  Scheduler::kRepeatForever,
                  0,
                  {1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f, 1 / 60.f},
                  {0, 0, 0, 0, 0, 1, 1}},
        // repeat 2: three firings in all.
        FrameCase{"RepeatCount", 0.5f, 2, 0, {0.5f, 0.5f, 0.5f, 0.5f, 2.0f}, {1, 2, 3, 3, 3}},
        FrameCase{"RepeatCountInOneLongFrame", 0.5f, 2, 0, {5.0f}, {3}},
        // First firing after the delay, then every interval.
        FrameCase{"Delay",
                  0.5f,
                  Scheduler::kRepeatForever,
                  1.0f,
                  {0.6f, 0.39f, 0.02f, 0.5f, 0.45f, 0.05f},
                  {0, 0, 1, 2, 2, 3}},
        // Once after a delay.
        FrameCase{"Once", 0, 0, 0.25f, {0.2f, 0.1f, 1.0f}, {0, 1, 1}},
        // Once without delay: the next frame.
        FrameCase{"OnceNow", 0, 0, 0, {0.0f, 1.0f}, {1, 1}},
        // Interval 0: every frame, once per frame, however long.
        FrameCase{"EveryFrame", 0, Scheduler::kRepeatForever, 0, {0.01f, 2.0f, 0.0f}, {1, 2, 3}},
        FrameCase{"EveryFrameAfterDelay", 0, Scheduler::kRepeatForever, 0.1f, {0.05f, 0.06f, 0.01f}, {0, 1, 2}}),
    [](const auto& info) { return info.param.name; });

TEST_F(SchedulerTest, CallbackGetsTheIntervalOrTheFrameTime) {
  std::vector<float> timer;
  std::vector<float> frame;
  scheduler->schedule([&](float dt) { timer.push_back(dt); }, a.get(), "t", 0.5f, Scheduler::kRepeatForever, 0.2f,
                      false);
  scheduler->scheduleUpdate(b.get(), 0, false, [&](float dt) { frame.push_back(dt); });
  scheduler->update(0.3f);
  scheduler->update(0.45f);
  EXPECT_EQ(timer, (std::vector<float>{0.2f, 0.5f}));
  EXPECT_EQ(frame, (std::vector<float>{0.3f, 0.45f}));
}

TEST_F(SchedulerTest, FinishedTimersAreRemoved) {
  // Repeat 1 means two firings, at 0.1 and 0.2, so one frame of 0.25 uses the timer up.
  scheduler->schedule([](float) {}, a.get(), "t", 0.1f, 1, 0, false);
  EXPECT_TRUE(scheduler->isScheduled("t", a.get()));
  scheduler->update(0.25f);
  EXPECT_FALSE(scheduler->isScheduled("t", a.get()));
  EXPECT_EQ(scheduler->getEntryCount(), 0u);
  // Just the fixture's own reference is left, so a finished timer does not keep its target alive.
  EXPECT_EQ(a->getReferenceCount(), 1u);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrivalThenTimers) {
  std::vector<std::string> order;
  auto c = Owner::create();
  auto d = Owner::create();
  // Registered first and still expected last: timers come after the updates whatever their order
  // of arrival. Here d also owns an update, so one target can hold both kinds.
  scheduler->schedule([&](float) { order.push_back("timer"); }, d.get(), "t", 0, false);
  scheduler->scheduleUpdate(a.get(), 5, false, [&](float) { order.push_back("a5"); });
  scheduler->scheduleUpdate(b.get(), -1, false, [&](float) { order.push_back("b-1"); });
  scheduler->scheduleUpdate(c.get(), 5, false, [&](float) { order.push_back("c5"); });
  scheduler->scheduleUpdate(d.get(), 0, false, [&](float) { order.push_back("d0"); });
  scheduler->update(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"b-1", "d0", "a5", "c5", "timer"}));
}

// The key alone does not identify a timer. Both targets use "same", and removing it for one must
// leave the other running.
TEST_F(SchedulerTest, TimersKeyedByTargetAndKey) {
  int fromA = 0;
  int fromB = 0;
  scheduler->schedule([&](float) { ++fromA; }, a.get(), "same", 0, false);
  scheduler->schedule([&](float) { ++fromB; }, b.get(), "same", 0, false);
  scheduler->unschedule("same", a.get());
  scheduler->update(0.1f);
  EXPECT_EQ(fromA, 0);
  EXPECT_EQ(fromB, 1);
  // Scheduling a key again replaces the timer.
  int replaced = 0;
  scheduler->schedule([&](float) { ++replaced; }, b.get(), "same", 0, false);
  scheduler->update(0.1f);
  EXPECT_EQ(fromB, 1);
  EXPECT_EQ(replaced, 1);
}

TEST_F(SchedulerTest, CallbackThatUnschedulesItselfRunsOnce) {
  int fired = 0;
  scheduler->schedule(
      [&](float) {
        ++fired;
        scheduler->unschedule("self", a.get());
      },
      a.get(), "self", 0.1f, false);
  scheduler->update(0.5f);  // would fire five times without the unschedule
  scheduler->update(0.5f);
  EXPECT_EQ(fired, 1);
}

// The update of a has the lower priority number and runs first, removing both the update and the
// timer of b while the frame is still being walked. The one entry left is the update of a.
TEST_F(SchedulerTest, EntryRemovedByAnEarlierCallbackDoesNotRunLaterInTheSameFrame) {
  int second = 0;
  scheduler->scheduleUpdate(a.get(), 0, false, [&](float) { scheduler->unscheduleAllForTarget(b.get()); });
  scheduler->scheduleUpdate(b.get(), 1, false, [&](float) { ++second; });
  scheduler->schedule([&](float) { ++second; }, b.get(), "t", 0, false);
  scheduler->update(0.1f);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(scheduler->getEntryCount(), 1u);
}

TEST_F(SchedulerTest, EntriesAddedDuringAWalkStartNextFrame) {
  int added = 0;
  bool once = false;
  scheduler->scheduleUpdate(a.get(), 0, false, [&](float) {
    // The callback runs again in the second frame; without this guard it would schedule both
    // entries anew while they are being counted.
    if (once) return;
    once = true;
    // Priority -5 sorts before the running entry and the timer belongs to the later phase, so
    // neither position lets a new entry into the current frame.
    scheduler->scheduleUpdate(b.get(), -5, false, [&](float) { ++added; });
    scheduler->schedule([&](float) { ++added; }, b.get(), "t", 0, false);
  });
  scheduler->update(0.1f);
  EXPECT_EQ(added, 0);
  scheduler->update(0.1f);
  EXPECT_EQ(added, 2);
}

TEST_F(SchedulerTest, OnceTimerMayScheduleItsOwnKeyAgain) {
  int fired = 0;
  // The lambda captures the variable that holds it, so it can pass itself on. The variable must
  // therefore outlive the updates below.
  std::function<void(float)> again = [&](float) {
    ++fired;
    // The key has to be free for reuse while its last shot is still running, and clearing up that
    // shot must not remove the new timer. The third call schedules nothing, which ends the chain
    // well within the ten frames.
    if (fired < 3) scheduler->scheduleOnce(again, a.get(), "chain", 0.1f, false);
  };
  scheduler->scheduleOnce(again, a.get(), "chain", 0.1f, false);
  for (int i = 0; i < 10; ++i) scheduler->update(0.1f);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(scheduler->isScheduled("chain", a.get()));
}

TEST_F(SchedulerTest, PausedTargetAccumulatesNoTime) {
  int fired = 0;
  scheduler->schedule([&](float) { ++fired; }, a.get(), "t", 1.0f, false);
  scheduler->update(0.6f);
  scheduler->pauseTarget(a.get());
  EXPECT_TRUE(scheduler->isTargetPaused(a.get()));
  // If paused time counted, these 5 seconds would make the timer due at once on resuming. Instead
  // it goes on from 0.6: 0.9 is too early and 1.0 fires.
  scheduler->update(5.0f);
  EXPECT_EQ(fired, 0);
  scheduler->resumeTarget(a.get());
  scheduler->update(0.3f);
  EXPECT_EQ(fired, 0);
  scheduler->update(0.1f);
  EXPECT_EQ(fired, 1);
}

// The frame of 1.0 spans ten intervals of 0.1, so the catch-up loop has to look at the pause again
// after each firing.
TEST_F(SchedulerTest, PausedFromItsOwnCallbackStopsCatchingUp) {
  int fired = 0;
  scheduler->schedule(
      [&](float) {
        ++fired;
        scheduler->pauseTarget(a.get());
      },
      a.get(), "t", 0.1f, false);
  scheduler->update(1.0f);
  EXPECT_EQ(fired, 1);
}

// Entries at the system priority survive the sweep, while both the update and the timer of b go.
TEST_F(SchedulerTest, UnscheduleAllKeepsSystemUpdates) {
  int system = 0;
  int game = 0;
  scheduler->scheduleUpdate(a.get(), Scheduler::kPrioritySystem, false, [&](float) { ++system; });
  scheduler->scheduleUpdate(b.get(), 0, false, [&](float) { ++game; });
  scheduler->schedule([&](float) { ++game; }, b.get(), "t", 0, false);
  scheduler->unscheduleAll();
  scheduler->update(0.1f);
  EXPECT_EQ(system, 1);
  EXPECT_EQ(game, 0);
}

// The callback is replaced while it is still executing. The new one waits for the next frame, so
// the calls are 1 then 2, not both at once.
TEST_F(SchedulerTest, UpdateReplacedFromItsOwnCallback) {
  std::vector<int> calls;
  scheduler->scheduleUpdate(a.get(), 0, false, [&](float) {
    calls.push_back(1);
    scheduler->scheduleUpdate(a.get(), 0, false, [&](float) { calls.push_back(2); });
  });
  scheduler->update(0.1f);
  scheduler->update(0.1f);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_TRUE(scheduler->isUpdateScheduled(a.get()));
}

class SchedulerNodeTest : public enginetest::EngineTest {};

TEST_F(SchedulerNodeTest, NodeTimersWaitUntilTheNodeRuns) {
  auto node = engine::Node::create();
  int ticks = 0;
  node->schedule([&](float) { ++ticks; }, "tick");
  director()->getScheduler()->update(0.1f);
  EXPECT_EQ(ticks, 0);
  runScene()->addChild(node);
  director()->getScheduler()->update(0.1f);
  EXPECT_EQ(ticks, 1);
  // Passing false keeps the node's timers: the tick stops but stays scheduled.
  node->removeFromParent(false);  // kept but paused
  director()->getScheduler()->update(0.1f);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(node->isScheduled("tick"));
}

TEST_F(SchedulerNodeTest, ScheduleUpdateCallsTheVirtualUpdate) {
  // Overriding update is enough, since scheduleUpdate takes no callback. The times 0.25 and 0.5
  // are exact in binary and add up to 0.75.
  struct Ticker : engine::Node {
    float total = 0;
    void update(float dt) override { total += dt; }
  };
  auto ticker = engine::makeRef<Ticker>();
  runScene()->addChild(ticker);
  ticker->scheduleUpdate();
  director()->mainLoop(0.25f);
  director()->mainLoop(0.5f);
  EXPECT_FLOAT_EQ(ticker->total, 0.75f);
  ticker->unscheduleUpdate();
  director()->mainLoop(0.5f);
  EXPECT_FLOAT_EQ(ticker->total, 0.75f);
}

}  // namespace
