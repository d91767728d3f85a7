/*
 * Steps engine actions through the director's main loop with chosen frame times and compares the
 * node's state with hand-computed values. The base fixture puts one node into a running scene, and
 * most tests start an action on it, advance some frames and read position, scale, colour or a call
 * log. Two tables feed parameterized suites: one lists frame lengths with the value expected after
 * each, the other samples ease curves directly without running them. The single tests cover time
 * carried between actions, callbacks that change actions during a step, and pausing or stopping
 * when a node leaves the scene. Times are in seconds, and elapsed time is the sum of the frames so
 * far.
 */
#include "engine/ActionManager.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/EaseElasticIn.h"
#include "engine/EaseElasticInOut.h"
#include "engine/EaseElasticOut.h"
#include "engine/EaseSineIn.h"
#include "engine/EaseSineInOut.h"
#include "engine/EaseSineOut.h"
#include "engine/FadeIn.h"
#include "engine/FadeOut.h"
#include "engine/FadeTo.h"
#include "engine/JumpBy.h"
#include "engine/MoveBy.h"
#include "engine/MoveTo.h"
#include "engine/RemoveSelf.h"
#include "engine/RepeatForever.h"
#include "engine/RotateTo.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Spawn.h"
#include "engine/TintTo.h"
#include "engine/support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;
using enginetest::CountedNode;

// Gives each test a fresh node that is already a child of the running scene, so its actions
// advance from the first frame. A test that needs a node outside the scene has to create its own.
class ActionTest : public enginetest::EngineTest {
protected:
  void SetUp() override {
    // The base set-up goes first because runScene() and director() belong to the base fixture.
    EngineTest::SetUp();
    scene = runScene();
    node = Node::create();
    scene->addChild(node);
  }
  // Goes through the whole main loop instead of stepping an action by hand, so pausing, removal
  // and the order of targets are exercised too.
  void frame(float dt) { director()->mainLoop(dt); }

  // A plain pointer that this fixture does not own.
  engine::Scene* scene = nullptr;
  // This reference keeps the node alive after a test takes it out of the scene, so its position
  // and action count can still be read.
  RefPtr<Node> node;
};

// ---- each action's state at given times ---------------------------------------------------

// What a case reads off the node.
enum class Probe { X, Y, ScaleX, ScaleY, Rotation, Opacity, Red, Green };

// Brings each property to float so that one tolerance check serves all the table rows, including
// opacity and the colour channels.
float read(const Node& n, Probe p) {
  switch (p) {
    case Probe::X:
      return n.getPositionX();
    case Probe::Y:
      return n.getPositionY();
    case Probe::ScaleX:
      return n.getScaleX();
    case Probe::ScaleY:
      return n.getScaleY();
    case Probe::Rotation:
      return n.getRotation();
    case Probe::Opacity:
      return n.getOpacity();
    case Probe::Red:
      return n.getColor().r;
    case Probe::Green:
      return n.getColor().g;
  }
  // Each enumerator returns above, so only a value outside the enum gets here; the line also gives
  // the function a result on that path.
  return 0;
}

// One row of the timing table. The action is stored as a factory and not as an object, because the
// table is built before any fixture is set up and each test needs an action that has not run.
struct TimingCase {
  std::string name;
  // May be empty, in which case the node keeps its default state.
  std::function<void(Node&)> setup;  // state before the action
  std::function<RefPtr<engine::Action>()> make;
  Probe probe;
  // Lengths of successive frames, not points in time: {0.5, 0.5, 1.0} looks at the node at 0.5,
  // 1.0 and 2.0 s.
  std::vector<float> frames;
  // Must have as many entries as frames.
  std::vector<float> expected;  // value after each frame
};
// GoogleTest finds this overload by argument type and prints the case name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) {
  *os << c.name;
}

// Combines the scene fixture with the table parameter. WithParamInterface is used because the
// class already has a test base through ActionTest.
class ActionTiming : public ActionTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTiming, ValueAfterEachFrame) {
  const auto& c = GetParam();
  // Runs before the action starts, since actions such as MoveTo and RotateTo work from the state
  // the node has at that time.
  if (c.setup) c.setup(*node);
  node->runAction(c.make());
  // Ends the test on a malformed row, which keeps expected[i] in range in the loop below.
  ASSERT_EQ(c.frames.size(), c.expected.size());
  for (std::size_t i = 0; i < c.frames.size(); ++i) {
    frame(c.frames[i]);
    // The frame index is printed because one row checks several moments and the case name alone
    // would not tell which one failed.
    EXPECT_NEAR(read(*node, c.probe), c.expected[i], 1e-3) << "after frame " << i;
  }
}

// Builds a set-up step that places the node. The coordinates are captured by value because the
// returned lambda outlives this call.
auto at = [](float x, float y) { return [x, y](Node& n) { n.setPosition(x, y); }; };

// The name of each row becomes the test's suffix, so names must be unique and made of letters,
// digits or underscores. Opacity and colour are expected as whole numbers: FadeOut at 0.5 s is
// 127.5, listed as 128. Rotation takes the shorter way and is not wrapped: from 10 to 300 that is
// -70 degrees, so halfway is 10 - 35 = -25 and the end is -60, not 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionTiming,
    ::testing::Values(
        TimingCase{"MoveTo",
                   at(0, 0),
                   [] {
                     // Looks at 0.5, 1.0, 2.0 and 2.5 s. The last frame lies past the 2 s duration
                     // and must leave x at 100.
                     return engine::MoveTo::create(2, {100, 50});
                   },
                   Probe::X,
                   {0.5f, 0.5f, 1.0f, 0.5f},
                   {25, 50, 100, 100}},
        TimingCase{"MoveToY",
                   at(10, 10),
                   [] {
                     // The start is taken from the node: after a quarter of the time, y = 10 + (50
                     // - 10) * 0.25 = 20.
                     return engine::MoveTo::create(2, {100, 50});
                   },
                   Probe::Y,
                   {0.5f, 1.5f},
                   {20, 50}},
        TimingCase{"MoveBy",
                   at(10, 0),
                   [] {
                     // The offset is added to the starting x of 10: 10 - 40 * 0.25 = 0, then -10
                     // at half time. The third frame reaches 1.25 s and stops at -30.
                     return engine::MoveBy::create(1, {-40, 0});
                   },
                   Probe::X,
                   {0.25f, 0.25f, 0.75f},
                   {0, -10, -30}},
        TimingCase{
            "ScaleTo", nullptr, [] { return engine::ScaleTo::create(1, 3); }, Probe::ScaleX, {0.5f, 0.5f}, {2, 3}},
        TimingCase{"ScaleToXY",
                   nullptr,
                   [] { return engine::ScaleTo::create(1, 3, 0); },
                   Probe::ScaleY,
                   {0.25f, 0.75f},
                   {0.75f, 0}},
        TimingCase{"RotateTo",
                   nullptr,
                   [] { return engine::RotateTo::create(1, 90); },
                   Probe::Rotation,
                   {0.5f, 0.5f},
                   {45, 90}},
        // From 350 to 10 the short way: forwards through 360.
        TimingCase{"RotateToShortWay",
                   [](Node& n) { n.setRotation(350); },
                   [] { return engine::RotateTo::create(1, 10); },
                   Probe::Rotation,
                   {0.5f, 0.5f},
                   {360, 370}},
        TimingCase{"RotateToBackwards",
                   [](Node& n) { n.setRotation(10); },
                   [] { return engine::RotateTo::create(1, 300); },
                   Probe::Rotation,
                   {0.5f, 0.5f},
                   {-25, -60}},
        TimingCase{
            "TintTo", nullptr, [] { return engine::TintTo::create(2, 55, 0, 0); }, Probe::Red, {0.5f, 1.5f}, {205, 55}},
        TimingCase{"TintToGreen",
                   nullptr,
                   [] { return engine::TintTo::create(2, 55, 0, 0); },
                   Probe::Green,
                   {1.0f, 1.0f},
                   {128, 0}},
        TimingCase{"FadeOut",
                   nullptr,
                   [] { return engine::FadeOut::create(1); },
                   Probe::Opacity,
                   {0.2f, 0.3f, 0.5f},
                   {204, 128, 0}},
        TimingCase{"FadeIn",
                   [](Node& n) { n.setOpacity(0); },
                   [] { return engine::FadeIn::create(0.5f); },
                   Probe::Opacity,
                   {0.25f, 0.25f},
                   {128, 255}},
        TimingCase{
            "FadeTo", nullptr, [] { return engine::FadeTo::create(1, 55); }, Probe::Opacity, {0.5f, 0.5f}, {155, 55}},
        // One hop 40 high over 1 s: 4 h t (1 - t) above the straight line.
        TimingCase{"JumpByHeight",
                   at(0, 0),
                   [] {
                     // At 0.25 s the hop adds 4 * 40 * 0.25 * 0.75 = 30 and the line adds 20 *
                     // 0.25 = 5. At the end the hop is back to 0 and only the 20 remains.
                     return engine::JumpBy::create(1, {100, 20}, 40, 1);
                   },
                   Probe::Y,
                   {0.25f, 0.25f, 0.5f},
                   {5 + 30, 10 + 40, 20}},
        TimingCase{"JumpByTwoHops",
                   at(0, 0),
                   [] {
                     // Each hop lasts half a second, so 0.25 and 0.75 s are the peaks and 0.5 and
                     // 1.0 s are the landings.
                     return engine::JumpBy::create(1, {0, 0}, 10, 2);
                   },
                   Probe::Y,
                   {0.25f, 0.25f, 0.25f, 0.25f},
                   {10, 0, 10, 0}},
        TimingCase{"JumpByX",
                   at(0, 0),
                   [] {
                     // Three hops change only the height; x stays linear, giving 30 at 0.3 s.
                     return engine::JumpBy::create(1, {100, 20}, 40, 3);
                   },
                   Probe::X,
                   {0.3f, 0.7f},
                   {30, 100}},
        // A long first frame ends the action at its end state, not past it.
        TimingCase{"OvershootingFrameClamps",
                   at(0, 0),
                   [] {
                     // Without the clamp a 5 s frame on this 1 s move would put x at 50.
                     return engine::MoveBy::create(1, {10, 0});
                   },
                   Probe::X,
                   {5.0f},
                   {10}}),
    [](const auto& info) { return info.param.name; });

// ---- sequences, spawns, repeats -----------------------------------------------------------

TEST_F(ActionTest, SequenceCarriesLeftoverTimeIntoTheNextAction) {
  // The two moves act on different axes, so x and y show separately how far each has come.
  node->runAction(engine::Sequence::create({engine::MoveBy::create(1, {100, 0}), engine::MoveBy::create(1, {0, 100})}));
  frame(0.7f);
  EXPECT_NEAR(node->getPositionX(), 70, 1e-3);
  frame(0.7f);  // 1.4 s: the first move is done and the second has run 0.4 s
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
  // The whole sequence counts as one running action, whichever child is active.
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  // The total is now 2.1 s, past the 2 s length, and the finished sequence is dropped in this same
  // frame.
  frame(0.7f);
  EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceRunsEachCallOnceAtItsTime) {
  std::vector<std::string> log;
  // The text is copied into each callback because it runs long after this helper has returned; the
  // log is shared by reference.
  auto call = [&](const std::string& s) { return engine::CallFunc::create([&log, s] { log.push_back(s); }); };
  node->runAction(engine::Sequence::create({call("start"), engine::DelayTime::create(0.5f), call("half"), call("half2"),
                                            engine::DelayTime::create(0.5f), call("end")}));
  frame(0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  // At 0.45 s the delay is not over yet, so nothing new may be logged.
  frame(0.2f);
  EXPECT_EQ(log.size(), 1u);
  // At 0.55 s both calls behind the delay are due. They take no time of their own, so they run in
  // one frame and in list order.
  frame(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "half", "half2"}));
  frame(1.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "half", "half2", "end"}));
  // A frame after the end shows that the finished sequence does not fire its calls again.
  frame(1.0f);
  EXPECT_EQ(log.size(), 4u);
}

TEST_F(ActionTest, AClosingCallRunsWhenTheDurationsDoNotAddUpExactlyInSinglePrecision) {
  // 0.5f + 0.2f in double is above the float total 0.7f: the call starts after the sequence's end.
  for (float second : {0.2f, 0.1f, 0.3f, 0.7f}) {
    int calls = 0;
    node->runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::MoveBy::create(second, {10, 0}),
                                              engine::CallFunc::create([&calls] { ++calls; })}));
    // 120 frames make 2 s, beyond the longest total of 0.5 + 0.7 = 1.2 s, so the closing call is
    // due in each round.
    for (int i = 0; i < 120; ++i) frame(1.0f / 60);
    EXPECT_EQ(calls, 1) << "0.5 + " << second;
    // Each round has to end with nothing running, or the next duration would start beside a
    // leftover sequence.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

// A child must reach its end state before the next one starts, even when one frame covers them
// all. The callbacks record x at the moment they run, so a skipped or late final step of a move
// would show in the log.
TEST_F(ActionTest, OneLongFrameFinishesAWholeSequenceInOrder) {
  std::vector<std::string> log;
  node->setPosition(0, 0);
  node->runAction(engine::Sequence::create(
      {engine::MoveTo::create(1, {10, 0}),
       engine::CallFunc::create([&] { log.push_back("x=" + std::to_string(int(node->getPositionX()))); }),
       engine::MoveTo::create(1, {20, 0}),
       engine::CallFunc::create([&] { log.push_back("x=" + std::to_string(int(node->getPositionX()))); })}));
  // The 2 s of moves fit into this single 10 s frame. The first call has to see x at 10, neither
  // still at 0 nor already at 20.
  frame(10);
  EXPECT_EQ(log, (std::vector<std::string>{"x=10", "x=20"}));
}

TEST_F(ActionTest, SequenceOfInstantsRunsInOneFrame) {
  int calls = 0;
  node->runAction(engine::Sequence::create(
      {engine::CallFunc::create([&] { ++calls; }), engine::CallFunc::create([&] { ++calls; })}));
  // The total duration is zero, so a frame of zero length is enough to run both calls and finish.
  // An implementation that divides elapsed time by duration has to treat this case apart.
  frame(0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRunsTogetherAndShorterActionsHoldTheirEnd) {
  node->setPosition(0, 0);
  // A spawn lasts as long as its longest child, here 2 s.
  auto spawn = engine::Spawn::create({engine::MoveTo::create(1, {10, 0}), engine::ScaleTo::create(2, 3)});
  EXPECT_FLOAT_EQ(spawn->getDuration(), 2);
  node->runAction(spawn);
  // At 0.5 s the move is halfway at 5, while the scale is a quarter of the way from 1 to 3, which
  // is 1.5.
  frame(0.5f);
  EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
  EXPECT_NEAR(node->getScale(), 1.5f, 1e-4);
  // At 1.5 s the move has been over for half a second and must hold 10, while the scale goes on to
  // 1 + 2 * 0.75 = 2.5.
  frame(1.0f);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
  EXPECT_NEAR(node->getScale(), 2.5f, 1e-4);
  frame(0.5f);
  EXPECT_NEAR(node->getScale(), 3, 1e-4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeAcrossRounds) {
  node->setPosition(0, 0);
  node->runAction(engine::RepeatForever::create(engine::MoveBy::create(1, {10, 0})));
  // Frames of 0.6 s do not line up with the 1 s rounds. The second frame ends at 1.2 s, so 0.2 s
  // belongs to round two and x is 12; dropping the leftover would give 10.
  const float expected[] = {6, 12, 18, 24, 30};
  for (float x : expected) {
    frame(0.6f);
    EXPECT_NEAR(node->getPositionX(), x, 1e-3);
  }
  // Elapsed time goes from 3 s to 6 s. The offsets of the rounds add up because MoveBy is
  // relative, so x reaches 60.
  frame(3.0f);  // several rounds in one frame
  EXPECT_NEAR(node->getPositionX(), 60, 1e-3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverOfASequenceWithACall) {
  int calls = 0;
  node->runAction(engine::RepeatForever::create(
      engine::Sequence::create({engine::DelayTime::create(0.5f), engine::CallFunc::create([&] { ++calls; })})));
  // Ten frames of 0.25 s are 2.5 s, or five rounds of 0.5 s. Both numbers are exact in binary, so
  // the frames land right on the ends of the rounds and each call falls in the frame that
  // completes its round.
  for (int i = 0; i < 10; ++i) frame(0.25f);
  EXPECT_EQ(calls, 5);
}

TEST_F(ActionTest, EaseReshapesTheInnerActionsProgress) {
  node->setPosition(0, 0);
  node->runAction(engine::EaseSineOut::create(engine::MoveTo::create(2, {100, 0})));
  // Half the time gives a progress of sin(pi / 4) = 0.7071, so x is 70.71 where a plain move would
  // be at 50.
  frame(1.0f);
  EXPECT_NEAR(node->getPositionX(), 70.7107f, 1e-3);
  frame(1.0f);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
}

TEST_F(ActionTest, ElasticEaseOvershootsThenSettles) {
  node->setPosition(0, 0);
  node->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(1, {100, 0})));
  // The curve gives 1.015625 at half time, so x passes the target by 1.5625. The ease must hand on
  // values above 1 without clamping them.
  frame(0.5f);
  EXPECT_NEAR(node->getPositionX(), 101.5625f, 1e-3);
  frame(0.5f);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-4);
}

TEST_F(ActionTest, EasedSequenceSwingingBackRestoresTheEarlierAction) {
  node->setPosition(0, 0);
  // ElasticIn dips below 0 early on: the sequence stays on its first move, moving backwards.
  node->runAction(engine::EaseElasticIn::create(
      engine::Sequence::create({engine::MoveBy::create(1, {100, 0}), engine::MoveBy::create(1, {0, 100})})));
  frame(1.0f);  // progress 0.5: ElasticIn(0.5) = -0.015625, 0.03125 s before the start
  EXPECT_NEAR(node->getPositionX(), -3.125f, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
  // The eased progress is 1 at the end, so the sequence has to complete its first move on the way
  // to the second: x must be 100 and not what it was when the progress was still negative.
  frame(1.0f);
  EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 100, 1e-3);
}

// One sample of a curve: the ease to build, the progress t from 0 to 1 and the value expected
// there. The factory takes the inner action because an ease always wraps one.
struct EaseCase {
  std::string name;
  std::function<RefPtr<engine::ActionEase>(RefPtr<engine::ActionInterval>)> make;
  float t;
  float expected;
};
void PrintTo(const EaseCase& c, std::ostream* os) {
  *os << c.name;
}

class ActionEaseCurve : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

// Calls ease() directly, so no node, frame or target takes part.
TEST_P(ActionEaseCurve, KnownPoints) {
  const auto& c = GetParam();
  // The one-second delay only fills the place of the inner action, since creating an ease around
  // null fails.
  auto ease = c.make(engine::DelayTime::create(1));
  EXPECT_NEAR(ease->ease(c.t), c.expected, 1e-5);
}

// Makes the factory for ease type E, so that the table can name a type in place of a lambda. A
// period of 0 means that none was given.
template <class E>
std::function<RefPtr<engine::ActionEase>(RefPtr<engine::ActionInterval>)> with(float period = 0) {
  // The return type is spelled out because each E::create gives a pointer to its own class, and
  // the table needs them all as the common base.
  return [period](RefPtr<engine::ActionInterval> a) -> RefPtr<engine::ActionEase> {
    // Chosen at compile time, so that an ease not derived from EaseElastic need not have a
    // create() that takes a period.
    if constexpr (std::is_base_of_v<engine::EaseElastic, E>) {
      // With no period the one-argument create() is used, which tests the class's own default.
      return period > 0 ? E::create(a, period) : E::create(a);
    } else {
      // A period passed for such an ease has no effect.
      return E::create(a);
    }
  };
}

// SineIn at 0.5 is 1 - cos(pi / 4) = 0.2929. ElasticOut follows 1 + 2^(-10t) * sin((t - p/4) * 2
// pi / p): at 0.5 with p = 0.5 the sine is -1, giving 1 - 0.03125 = 0.96875. The in-out forms run
// each half at half height, so ElasticInOut at 0.25 is half of ElasticIn at 0.5, which is
// -0.0078125.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionEaseCurve,
    ::testing::Values(EaseCase{"SineInHalf", with<engine::EaseSineIn>(), 0.5f, 0.2928932f},
                      EaseCase{"SineInEnd", with<engine::EaseSineIn>(), 1.0f, 1.0f},
                      EaseCase{"SineOutHalf", with<engine::EaseSineOut>(), 0.5f, 0.7071068f},
                      EaseCase{"SineOutStart", with<engine::EaseSineOut>(), 0.0f, 0.0f},
                      EaseCase{"SineInOutQuarter", with<engine::EaseSineInOut>(), 0.25f, 0.1464466f},
                      EaseCase{"SineInOutHalf", with<engine::EaseSineInOut>(), 0.5f, 0.5f},
                      EaseCase{"ElasticInHalf", with<engine::EaseElasticIn>(), 0.5f, -0.015625f},
                      EaseCase{"ElasticInEnds", with<engine::EaseElasticIn>(), 1.0f, 1.0f},
                      EaseCase{"ElasticOutHalf", with<engine::EaseElasticOut>(), 0.5f, 1.015625f},
                      EaseCase{"ElasticOutStart", with<engine::EaseElasticOut>(), 0.0f, 0.0f},
                      EaseCase{"ElasticOutPeriodHalf", with<engine::EaseElasticOut>(0.5f), 0.5f, 0.96875f},
                      EaseCase{"ElasticInOutQuarter", with<engine::EaseElasticInOut>(), 0.25f, -0.0078125f},
                      EaseCase{"ElasticInOutHalf", with<engine::EaseElasticInOut>(), 0.5f, 0.5f},
                      EaseCase{"ElasticInOutThreeQuarters", with<engine::EaseElasticInOut>(), 0.75f, 1.0078125f}),
    [](const auto& info) { return info.param.name; });

// ---- stopping and removal -----------------------------------------------------------------

TEST_F(ActionTest, StopAllActionsAndByTag) {
  node->setPosition(0, 0);
  auto move = engine::MoveBy::create(1, {10, 0});
  // Different tags let one action be stopped while the other goes on.
  move->setTag(3);
  node->runAction(move);
  auto spin = engine::RotateTo::create(1, 90);
  spin->setTag(4);
  node->runAction(spin);
  EXPECT_EQ(node->getActionByTag(3), move.get());
  frame(0.5f);
  node->stopActionByTag(3);
  EXPECT_EQ(node->getActionByTag(3), nullptr);
  // Stopping detaches the action from its node. The local reference keeps the action alive, so it
  // can still be asked.
  EXPECT_EQ(move->getTarget(), nullptr);
  // The move stays at the 5 it had reached, while the rotation runs on to 0.75 s: 90 * 0.75 =
  // 67.5.
  frame(0.25f);
  EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
  EXPECT_NEAR(node->getRotation(), 67.5f, 1e-3);
  node->stopAllActions();
  // Another quarter of a second would complete the turn to 90, so an unchanged 67.5 shows that the
  // stop took effect.
  frame(0.25f);
  EXPECT_NEAR(node->getRotation(), 67.5f, 1e-3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AStoppedActionMayRunAgainFromTheStart) {
  node->setPosition(0, 0);
  auto move = engine::MoveBy::create(1, {10, 0});
  node->runAction(move);
  frame(0.5f);
  node->stopAction(move.get());
  // Running the same object again must reset its elapsed time and take the current x of 5 as the
  // new start.
  node->runAction(move);
  frame(0.5f);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-4);  // 5 from the first run, 5 from the second
}

TEST_F(ActionTest, RemovedWithCleanupStopsItsActions) {
  node->setPosition(0, 0);
  node->runAction(engine::MoveBy::create(1, {10, 0}));
  frame(0.5f);
  // Removal with cleanup stops the node's actions for good; the fixture's reference keeps the node
  // itself alive for the checks.
  node->removeFromParent(true);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  frame(0.5f);
  EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
}

TEST_F(ActionTest, RemovedWithoutCleanupPausesAndResumesWhenBack) {
  node->setPosition(0, 0);
  node->runAction(engine::MoveBy::create(1, {10, 0}));
  frame(0.5f);
  node->removeFromParent(false);
  // The action is kept but paused, so this quarter second is not counted.
  frame(0.25f);
  EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  // Adding the node back resumes the action at 0.5 s. The next 0.25 s brings it to 0.75 s, hence x
  // is 7.5.
  scene->addChild(node);
  frame(0.25f);
  EXPECT_NEAR(node->getPositionX(), 7.5f, 1e-4);
}

TEST_F(ActionTest, ActionsOnANodeOutsideTheSceneWaitForIt) {
  auto outside = Node::create();
  // An action may be started before its node is in a scene. It is held paused, and the time that
  // passes meanwhile is not made up later: of the two frames only the second one counts, so x ends
  // at 5 and not 10.
  outside->runAction(engine::MoveBy::create(1, {10, 0}));
  frame(0.5f);
  EXPECT_EQ(outside->getPositionX(), 0);
  scene->addChild(outside);
  frame(0.5f);
  EXPECT_NEAR(outside->getPositionX(), 5, 1e-4);
}

TEST_F(ActionTest, RemoveSelfAfterAFadeFreesTheNode) {
  {
    // The scope drops this local reference, leaving the engine's own references to decide how long
    // the sprite lives.
    auto sprite = CountedNode::create();
    scene->addChild(sprite);
    sprite->runAction(engine::Sequence::create({engine::FadeOut::create(0.5f), engine::RemoveSelf::create()}));
  }
  frame(0.25f);
  EXPECT_EQ(CountedNode::alive, 1);
  // The two children are the fixture's node and the sprite.
  EXPECT_EQ(scene->getChildrenCount(), 2u);
  // The fade ends exactly here, and the removal runs in the same frame. By the end of the frame
  // nothing may hold the sprite any more, neither the scene nor the finished sequence.
  frame(0.25f);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(ActionTest, NothingAfterRemoveSelfRunsOnceTheNodeIsCleanedUp) {
  int after = 0;
  // With no argument, RemoveSelf cleans the node up, which also stops the sequence it is part of.
  // The call behind it must therefore not run, although it is due in the same frame.
  node->runAction(engine::Sequence::create({engine::RemoveSelf::create(), engine::CallFunc::create([&] { ++after; })}));
  frame(0.1f);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfWithoutCleanupLetsTheSequenceFinishLater) {
  int after = 0;
  // Passing false removes the node without cleanup, so the rest of the sequence is kept and waits.
  node->runAction(engine::Sequence::create({engine::RemoveSelf::create(false), engine::DelayTime::create(0.5f),
                                            engine::CallFunc::create([&] { ++after; })}));
  frame(0.1f);
  EXPECT_EQ(node->getParent(), nullptr);
  frame(1.0f);
  EXPECT_EQ(after, 0);  // paused while out of the scene
  scene->addChild(node);
  // Back in the scene, these 0.5 s cover the whole delay, so the call is due by the end of this
  // frame.
  frame(0.5f);
  EXPECT_EQ(after, 1);
}

TEST_F(ActionTest, CallbackStartingAndStoppingActionsDuringTheWalk) {
  node->setPosition(0, 0);
  auto other = Node::create();
  scene->addChild(other);
  // Targets step in order of arrival: the node's call runs before the other node's move.
  node->runAction(engine::CallFunc::create([&] {
    // The new action is added while the actions are being walked, so the engine must cope with its
    // lists changing underneath it.
    node->runAction(engine::MoveBy::create(1, {10, 0}));  // starts stepping next frame
    other->stopAllActions();
  }));
  // Has to be started after the node's callback: the order of arrival decides that the callback
  // comes first and can stop this move before its first step.
  other->runAction(engine::MoveBy::create(1, {0, 10}));
  frame(0.5f);
  EXPECT_EQ(node->getPositionX(), 0);
  EXPECT_EQ(other->getPositionY(), 0);  // stopped before its turn in the same walk
  frame(0.5f);
  EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
}

// The callback stops the very sequence that is executing it. The sequence must survive until the
// callback returns and must then not go on to its second call.
TEST_F(ActionTest, CallbackStoppingItsOwnSequence) {
  int after = 0;
  node->runAction(engine::Sequence::create(
      {engine::CallFunc::create([&] { node->stopAllActions(); }), engine::CallFunc::create([&] { ++after; })}));
  frame(0.1f);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The factories report bad arguments with an empty pointer. One null child is enough to refuse a
// whole sequence, and JumpBy refuses a count of zero hops.
TEST_F(ActionTest, InvalidActionsAreNotCreated) {
  EXPECT_FALSE(engine::Sequence::create(std::vector<RefPtr<engine::FiniteTimeAction>>{}));
  EXPECT_FALSE(engine::Sequence::create({engine::DelayTime::create(1), nullptr}));
  EXPECT_FALSE(engine::Spawn::create(std::vector<RefPtr<engine::FiniteTimeAction>>{}));
  EXPECT_FALSE(engine::RepeatForever::create(nullptr));
  EXPECT_FALSE(engine::EaseSineIn::create(nullptr));
  EXPECT_FALSE(engine::JumpBy::create(1, {0, 0}, 10, 0));
  EXPECT_FALSE(engine::CallFunc::create(nullptr));
}

TEST_F(ActionTest, FirstFrameAfterRunningAdvancesByThatFrame) {
  node->setPosition(0, 0);
  node->runAction(engine::MoveBy::create(1, {60, 0}));
  // At 60 units a second, one frame of 1/60 s moves the node by 1. If the first frame only started
  // the action, x would still be 0.
  frame(1 / 60.f);
  EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

}  // namespace
