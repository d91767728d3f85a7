/*
 * Pins down who owns a reference-counted object and when it dies. The first tests check the raw
 * count and the RefPtr handle with small objects that report their own destruction. The later ones
 * use CountedNode, whose alive counter shows how many nodes exist, to check that parents, the
 * scheduler, the action manager and the running scene hold nodes for as long as they need them and
 * then let go.
 */
#include "engine/ActionManager.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Scheduler.h"
#include "engine/support/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::RefPtr;
using enginetest::CountedNode;

// Sets the caller's flag on destruction, so a test can see the deletion without touching the freed
// object. The flag has to outlive the object.
class Tracked : public engine::Ref {
public:
  explicit Tracked(bool* gone) : gone_(gone) {}
  ~Tracked() override { *gone_ = true; }

private:
  bool* gone_;
};

// Counts its living instances and lets the caller decide whether init() succeeds.
class FailingInit : public engine::Ref {
public:
  static int alive;
  FailingInit() { ++alive; }
  ~FailingInit() override { --alive; }
  bool init(bool ok) { return ok; }
};
int FailingInit::alive = 0;

TEST(RefCounting, StartsAtOneAndDeletesAtZero) {
  bool gone = false;
  auto* raw = new Tracked(&gone);
  EXPECT_EQ(raw->getReferenceCount(), 1u);
  raw->retain();
  EXPECT_EQ(raw->getReferenceCount(), 2u);
  raw->release();
  EXPECT_FALSE(gone);
  raw->release();
  EXPECT_TRUE(gone);
}

TEST(RefPtrHandle, AdoptTakesTheCountRetainAddsOne) {
  bool gone = false;
  auto* raw = new Tracked(&gone);
  {
    // A new object already has a count of 1; adopt takes that one over, whereas retain below adds
    // a second that goes when its handle does.
    auto owner = RefPtr<Tracked>::adopt(raw);
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    {
      auto second = RefPtr<Tracked>::retain(raw);
      EXPECT_EQ(raw->getReferenceCount(), 2u);
    }
    EXPECT_EQ(raw->getReferenceCount(), 1u);
  }
  EXPECT_TRUE(gone);
}

TEST(RefPtrHandle, CopyRetainsMoveStealsResetReleases) {
  bool gone = false;
  auto a = engine::makeRef<Tracked>(&gone);
  Tracked* raw = a.get();
  RefPtr<Tracked> b = a;
  EXPECT_EQ(raw->getReferenceCount(), 2u);
  // The move passes a's share on to c, leaving a empty and the count at 2, held by b and c.
  RefPtr<Tracked> c = std::move(a);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(raw->getReferenceCount(), 2u);
  b = c;  // self-equal assignment keeps the count right
  EXPECT_EQ(raw->getReferenceCount(), 2u);
  b.reset();
  EXPECT_EQ(raw->getReferenceCount(), 1u);
  RefPtr<engine::Ref> base = c;  // upcast retains too
  EXPECT_EQ(raw->getReferenceCount(), 2u);
  c.reset();
  EXPECT_FALSE(gone);
  // The last handle has the base type, so the right destructor runs through Ref's virtual one.
  base.reset();
  EXPECT_TRUE(gone);
}

TEST(RefPtrHandle, DetachHandsOverTheCount) {
  bool gone = false;
  auto a = engine::makeRef<Tracked>(&gone);
  // After detach no handle owns the object, yet its count is still 1. Someone has to take it over,
  // as adopt does below, or it would leak.
  Tracked* raw = a.detach();
  EXPECT_FALSE(a);
  EXPECT_FALSE(gone);
  EXPECT_EQ(raw->getReferenceCount(), 1u);
  auto back = RefPtr<Tracked>::adopt(raw);
  back.reset();
  EXPECT_TRUE(gone);
}

TEST(RefCreateWithInit, FailedInitGivesNullAndFreesTheObject) {
  EXPECT_FALSE(engine::createWithInit<FailingInit>(false));
  EXPECT_EQ(FailingInit::alive, 0);
  auto ok = engine::createWithInit<FailingInit>(true);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->getReferenceCount(), 1u);
  ok.reset();
  EXPECT_EQ(FailingInit::alive, 0);
}

class RefOwnership : public enginetest::EngineTest {};

TEST_F(RefOwnership, DynamicCastChecksTheType) {
  RefPtr<engine::Node> node = CountedNode::create();
  EXPECT_TRUE(engine::dynamicRefCast<CountedNode>(node));
  RefPtr<engine::Node> plain = engine::Node::create();
  EXPECT_FALSE(engine::dynamicRefCast<CountedNode>(plain));
}

TEST_F(RefOwnership, ParentRetainsItsChildren) {
  auto parent = CountedNode::create();
  {
    auto child = CountedNode::create();
    parent->addChild(child);
    // One for the local handle and one for the parent.
    EXPECT_EQ(child->getReferenceCount(), 2u);
  }
  EXPECT_EQ(CountedNode::alive, 2);  // the child lives on in its parent
  parent->removeAllChildren();
  EXPECT_EQ(CountedNode::alive, 1);
  parent.reset();
  EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(RefOwnership, DestroyingAParentFreesItsTreeAndUnlinksHeldChildren) {
  auto held = CountedNode::create();
  {
    auto parent = CountedNode::create();
    auto middle = CountedNode::create();
    parent->addChild(middle);
    middle->addChild(CountedNode::create());
    middle->addChild(held);
  }
  // The block's end drops parent, which frees middle and its unnamed child; held survives through
  // its own handle. Its parent link must be cleared, or it would point to a deleted node.
  EXPECT_EQ(CountedNode::alive, 1);
  EXPECT_EQ(held->getParent(), nullptr);
  EXPECT_EQ(held->getReferenceCount(), 1u);
}

TEST_F(RefOwnership, SchedulerHoldsATargetOnlyWhileItHasWork) {
  auto node = CountedNode::create();
  CountedNode* raw = node.get();
  int fired = 0;
  raw->scheduleOnce([&](float) { ++fired; }, 0.5f, "once");
  raw->onEnter();  // let the timer run
  // One for the local handle and one for the scheduler.
  EXPECT_EQ(raw->getReferenceCount(), 2u);
  node.reset();
  EXPECT_EQ(CountedNode::alive, 1);  // kept by the pending timer
  // Reaches the 0.5 second delay in one step, so the callback fires once and the scheduler drops
  // its hold on the node.
  director()->getScheduler()->update(0.5f);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(CountedNode::alive, 0);  // released once the timer finished
}

TEST_F(RefOwnership, ActionManagerHoldsATargetOnlyWhileActionsRun) {
  auto node = CountedNode::create();
  node->onEnter();
  node->runAction(engine::DelayTime::create(1.0f));
  EXPECT_EQ(node->getReferenceCount(), 2u);
  node.reset();
  EXPECT_EQ(CountedNode::alive, 1);
  director()->getActionManager()->update(0.4f);
  EXPECT_EQ(CountedNode::alive, 1);
  // 0.4 + 0.6 completes the delay of one second, and with no action left the manager lets the node
  // go.
  director()->getActionManager()->update(0.6f);
  EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(RefOwnership, RemovingWithCleanupReleasesScheduledChildren) {
  auto* scene = runScene();
  {
    auto child = CountedNode::create();
    scene->addChild(child);
    child->scheduleUpdate();
    child->schedule([](float) {}, 0.1f, "tick");
  }
  ASSERT_EQ(CountedNode::alive, 1);
  // Passing true also unschedules the child's update and its "tick" timer; while they were pending
  // they would keep the child alive after its removal.
  scene->removeAllChildren(true);
  EXPECT_EQ(CountedNode::alive, 0);
  EXPECT_EQ(director()->getScheduler()->getEntryCount(), 1u);  // only the action manager's update
}

TEST_F(RefOwnership, ResettingTheDirectorFreesTheRunningScene) {
  auto* scene = runScene();
  scene->addChild(CountedNode::create());
  auto child = CountedNode::create();
  scene->addChild(child);
  child->runAction(engine::DelayTime::create(5.0f));
  // From here on the child is held by the scene and by the unfinished action, and the reset has to
  // release both.
  child.reset();
  engine::Director::resetInstance();
  EXPECT_EQ(CountedNode::alive, 0);
}

}  // namespace
