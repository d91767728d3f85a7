/*
 * Tests how events travel from the dispatcher to listeners. A touch is first offered through
 * onTouchBegan, from the topmost node down, with fixed priorities below zero before the scene
 * graph and those above zero after it. A listener that returns true claims the touch, and the
 * later moves, end or cancel go to claimers only. Swallowing or stopping propagation cuts the walk
 * short. Key and custom events go through the same dispatcher, and several tests change nodes or
 * listeners in the middle of a walk.
 */
#include "engine/Event.h"
#include "engine/EventCustom.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerCustom.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Layer.h"
#include "engine/Touch.h"
#include "engine/support/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::RefPtr;
using engine::Touch;
using engine::Vec2;

// Shares one running scene, the director's dispatcher and a log. Tests build nodes with square,
// feed touches straight into the dispatcher and compare the log, so the order of entries is the
// order of delivery. Touches sent without an id share the same default one and count as the same
// finger.
class EventTest : public enginetest::EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = runScene();
    dispatcher = director()->getEventDispatcher();
  }

  // A square node at (x, y) whose listener claims touches inside it and logs every call.
  RefPtr<Node> square(const std::string& name, float x, float y, float size, bool swallow, Node* parent = nullptr,
                      int z = 0) {
    auto n = Node::create();
    n->setName(name);
    n->setPosition(x, y);
    n->setContentSize({size, size});
    (parent ? parent : scene)->addChild(n, z);
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    // A plain pointer, because a RefPtr held by the callback would keep the node alive through its
    // listener, and the tests on removed nodes would not see it go.
    Node* raw = n.get();
    listener->onTouchBegan = [this, raw](Touch* t, engine::Event* e) {
      EXPECT_EQ(e->getCurrentTarget(), raw);
      // The check uses the node's own coordinates. For a square at (50, 50), a touch at (75, 75)
      // becomes (25, 25) and is inside, while (25, 25) becomes (-25, -25) and is out.
      const Vec2 p = raw->convertToNodeSpace(t->getLocation());
      const bool inside =
          engine::Rect(0, 0, raw->getContentSize().width, raw->getContentSize().height).containsPoint(p);
      // A declined touch is logged too, so a test can tell a listener that was asked and refused
      // from one that was not reached.
      log.push_back("began " + raw->getName() + (inside ? "" : " (out)"));
      // The answer is the claim: only after true do moved, ended and cancelled follow for this
      // touch.
      return inside;
    };
    listener->onTouchMoved = [this, raw](Touch*, engine::Event*) { log.push_back("moved " + raw->getName()); };
    listener->onTouchEnded = [this, raw](Touch*, engine::Event*) { log.push_back("ended " + raw->getName()); };
    listener->onTouchCancelled = [this, raw](Touch*, engine::Event*) { log.push_back("cancelled " + raw->getName()); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, raw);
    // Kept in order of creation, so listeners[0] belongs to the first square. The extra reference
    // also lets a test query a listener after the dispatcher has dropped it.
    listeners.push_back(listener);
    return n;
  }

  using Log = std::vector<std::string>;
  engine::Scene* scene = nullptr;
  engine::EventDispatcher* dispatcher = nullptr;
  Log log;
  std::vector<RefPtr<EventListenerTouchOneByOne>> listeners;
};

TEST_F(EventTest, TopmostNodeHearsFirstAndSwallowingStopsTheRest) {
  square("low", 0, 0, 100, true);
  square("high", 50, 50, 100, true);
  dispatcher->dispatchTouchBegan(75, 75);
  EXPECT_EQ(log, (Log{"began high"}));
  log.clear();
  // Outside the top square: it declines, so the touch goes on down.
  dispatcher->dispatchTouchBegan(25, 25);
  EXPECT_EQ(log, (Log{"began high (out)", "began low"}));
}

TEST_F(EventTest, ZOrderDecidesWhichSiblingIsOnTop) {
  square("front", 0, 0, 100, true, nullptr, 5);
  square("back", 0, 0, 100, true, nullptr, -3);
  square("middle", 0, 0, 100, true, nullptr, 0);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"began front"}));
  // Order is worked out from the current z values, not from those at registration: with front at
  // -5, middle at 0 now lies above back at -3.
  scene->getChildByName("front")->setLocalZOrder(-5);
  log.clear();
  // The first touch was not ended. A second begin with the same id starts over, and no cancel is
  // logged.
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"began middle"}));
}

// The walk is the draw order reversed: below, parent, above, sibling are drawn in that sequence,
// so sibling hears first.
TEST_F(EventTest, NonSwallowingListenersAllHearInDrawOrderFromTheTop) {
  auto parent = square("parent", 0, 0, 100, false);
  square("above", 0, 0, 100, false, parent.get(), 1);   // drawn after its parent
  square("below", 0, 0, 100, false, parent.get(), -1);  // drawn before its parent
  square("sibling", 0, 0, 100, false);                  // added later at the same z: on top
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"began sibling", "began above", "began parent", "began below"}));
}

TEST_F(EventTest, MovesAndEndsGoOnlyToTheClaimers) {
  square("a", 0, 0, 100, false);
  square("b", 200, 0, 100, false);
  dispatcher->dispatchTouchBegan(10, 10);
  dispatcher->dispatchTouchMoved(250, 10);  // moving over b does not make b a claimer
  dispatcher->dispatchTouchEnded(250, 10);
  EXPECT_EQ(log, (Log{"began b (out)", "began a", "moved a", "ended a"}));
  log.clear();
  dispatcher->dispatchTouchMoved(10, 10);  // no touch in progress
  EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, SwallowingClaimerKeepsMovesFromLowerClaimers) {
  square("low", 0, 0, 100, false);
  auto high = square("high", 0, 0, 100, false);
  dispatcher->dispatchTouchBegan(10, 10);
  // Both already hold a claim. Swallowing is read when an event is delivered, so turning it on
  // mid-touch cuts low off from the next move.
  listeners[1]->setSwallowTouches(true);
  dispatcher->dispatchTouchMoved(11, 11);
  EXPECT_EQ(log, (Log{"began high", "began low", "moved high"}));
}

TEST_F(EventTest, TouchTracksItsLocations) {
  auto n = Node::create();
  scene->addChild(n);
  auto listener = EventListenerTouchOneByOne::create();
  std::vector<Vec2> seen;
  listener->onTouchBegan = [](Touch*, engine::Event*) { return true; };
  listener->onTouchMoved = [&](Touch* t, engine::Event*) {
    seen.push_back(t->getStartLocation());
    seen.push_back(t->getPreviousLocation());
    seen.push_back(t->getLocation());
  };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, n.get());
  dispatcher->dispatchTouchBegan(1, 2);
  dispatcher->dispatchTouchMoved(3, 4);
  dispatcher->dispatchTouchMoved(5, 6);
  // Three entries per move: start, previous, current. Start stays (1, 2), while previous advances
  // to the location of the event before, (3, 4) on the second move.
  EXPECT_EQ(seen, (std::vector<Vec2>{{1, 2}, {1, 2}, {3, 4}, {1, 2}, {3, 4}, {5, 6}}));
}

TEST_F(EventTest, SeparateTouchesAreClaimedSeparately) {
  square("a", 0, 0, 100, true);
  square("b", 200, 0, 100, true);
  dispatcher->dispatchTouchBegan(10, 10, 1);
  dispatcher->dispatchTouchBegan(210, 10, 2);
  log.clear();
  dispatcher->dispatchTouchEnded(210, 10, 2);
  dispatcher->dispatchTouchEnded(10, 10, 1);
  EXPECT_EQ(log, (Log{"ended b", "ended a"}));
}

// A node's own flag is not enough: b is visible itself but stays silent while its parent is
// hidden. The second touch still skips a, which remains hidden, and the node that is not in the
// scene.
TEST_F(EventTest, HiddenOrStoppedNodesHearNothing) {
  auto a = square("a", 0, 0, 100, false);
  auto parent = Node::create();
  scene->addChild(parent);
  auto b = square("b", 0, 0, 100, false, parent.get());
  auto outside = Node::create();  // never added to the scene
  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, engine::Event*) {
    log.push_back("began outside");
    return true;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, outside.get());
  a->setVisible(false);
  parent->setVisible(false);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_TRUE(log.empty());
  parent->setVisible(true);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"began b"}));
}

TEST_F(EventTest, ClaimerRemovedFromTheSceneMidTouchGetsNoEnd) {
  auto a = square("a", 0, 0, 100, true);
  dispatcher->dispatchTouchBegan(10, 10);
  // The test's RefPtr keeps the node alive, so its listener is skipped because the node left the
  // scene, not because it is gone. The claim is dropped all the same, or it would linger for the
  // next touch with that id.
  a->removeFromParent(false);
  dispatcher->dispatchTouchEnded(10, 10);
  EXPECT_EQ(log, (Log{"began a"}));
  EXPECT_FALSE(listeners[0]->hasClaimed(0));  // no claim left behind
}

#ifdef NDEBUG  // a second registration is a programmer error, asserted in debug builds
TEST_F(EventTest, SecondRegistrationOfAListenerIsRefusedAndKeepsItsNode) {
  auto a = square("a", 0, 0, 100, true);
  auto b = Node::create();
  scene->addChild(b);
  dispatcher->addEventListenerWithSceneGraphPriority(listeners[0], b.get());
  dispatcher->addEventListenerWithFixedPriority(listeners[0], -1);
  EXPECT_EQ(listeners[0]->getSceneGraphNode(), a.get());
  EXPECT_EQ(dispatcher->getListenerCount(), 1u);
}
#endif

TEST_F(EventTest, DisabledListenerHearsNothing) {
  square("a", 0, 0, 100, true);
  listeners[0]->setEnabled(false);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_TRUE(log.empty());
}

// Registered out of order, so the numbers alone decide: ascending below zero, then the scene
// graph, then ascending above zero. Fixed listeners have no node, hence the null target. Returning
// false keeps the walk going.
TEST_F(EventTest, FixedPrioritiesWrapTheSceneGraph) {
  square("node", 0, 0, 100, false);
  auto fixed = [&](const std::string& name, int priority) {
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this, name](Touch*, engine::Event* e) {
      EXPECT_EQ(e->getCurrentTarget(), nullptr);
      log.push_back(name);
      return false;
    };
    dispatcher->addEventListenerWithFixedPriority(l, priority);
  };
  fixed("after2", 2);
  fixed("after1", 1);
  fixed("before", -1);
  fixed("first", -10);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"first", "before", "began node", "after1", "after2"}));
}

TEST_F(EventTest, ListenerRemovedDuringDispatchHearsNoMore) {
  auto low = square("low", 0, 0, 100, false);
  auto high = Node::create();
  scene->addChild(high);
  auto remover = EventListenerTouchOneByOne::create();
  remover->onTouchBegan = [&](Touch*, engine::Event*) {
    log.push_back("remover");
    // The listener of low is still ahead in the walk at this point, so the dispatcher has to pass
    // over listeners removed since the walk began.
    dispatcher->removeEventListener(listeners[0].get());
    return false;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(remover, high.get());
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"remover"}));
  EXPECT_EQ(dispatcher->getListenerCount(), 1u);
  EXPECT_FALSE(listeners[0]->isRegistered());
}

TEST_F(EventTest, ListenerAddedDuringDispatchHearsTheNextEvent) {
  auto n = Node::create();
  scene->addChild(n);
  auto adder = EventListenerTouchOneByOne::create();
  bool added = false;
  adder->onTouchBegan = [&](Touch*, engine::Event*) {
    if (!added) {
      added = true;
      square("late", 0, 0, 100, false);  // a new node on top with its listener
    }
    return false;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(adder, n.get());
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_TRUE(log.empty());
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"began late"}));
}

// After the callback returns, the dispatcher must not read the node through its pointer, since the
// last reference is gone. The answer true does not end the walk, so below is still offered the
// touch and gets its end.
TEST_F(EventTest, NodeDestroyedDuringItsOwnCallback) {
  auto holder = Node::create();
  scene->addChild(holder);
  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [&](Touch*, engine::Event*) {
    holder->removeFromParent();
    holder.reset();  // the last owner: the node and its listener go
    return true;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, holder.get());
  square("below", 0, 0, 100, false);
  // Puts the square under holder, so the destroying callback runs before it.
  scene->getChildByName("below")->setLocalZOrder(-1);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"began below"}));
  EXPECT_FALSE(listener->isRegistered());
  dispatcher->dispatchTouchEnded(10, 10);
  EXPECT_EQ(log, (Log{"began below", "ended below"}));
}

TEST_F(EventTest, ListenersGoWithTheirNode) {
  {
    auto n = square("gone", 0, 0, 100, true);
    n->removeFromParent();
  }
  listeners.clear();
  EXPECT_EQ(dispatcher->getListenerCount(), 0u);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, StopPropagationEndsTheWalk) {
  square("low", 0, 0, 100, false);
  auto top = Node::create();
  scene->addChild(top);
  auto stopper = EventListenerTouchOneByOne::create();
  stopper->onTouchBegan = [](Touch*, engine::Event* e) {
    // Stops the walk without claiming: low is not asked even though this listener returns false.
    e->stopPropagation();
    return false;
  };
  dispatcher->addEventListenerWithSceneGraphPriority(stopper, top.get());
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, CancelAllTouchesCancelsEveryClaim) {
  square("a", 0, 0, 100, true);
  square("b", 200, 0, 100, true);
  dispatcher->dispatchTouchBegan(10, 10, 0);
  dispatcher->dispatchTouchBegan(210, 10, 1);
  log.clear();
  dispatcher->cancelAllTouches();
  // The order follows the touches, 0 then 1, although b lies above a.
  EXPECT_EQ(log, (Log{"cancelled a", "cancelled b"}));
  EXPECT_FALSE(dispatcher->isTouchActive(0));
}

TEST_F(EventTest, DisabledDispatcherDeliversNothing) {
  square("a", 0, 0, 100, true);
  dispatcher->setEnabled(false);
  dispatcher->dispatchTouchBegan(10, 10);
  dispatcher->setEnabled(true);
  // The begin was dropped, not stored, so the end finds no claimer even though the dispatcher is
  // enabled again.
  dispatcher->dispatchTouchEnded(10, 10);
  EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, BackKeyReachesTheTopmostListenerThatStopsIt) {
  auto lower = Node::create();
  scene->addChild(lower);
  auto upper = Node::create();
  scene->addChild(upper);
  // Only onKeyReleased is set, and nodes added later sit higher, so popup can keep Back from the
  // two below it. Once hidden, popup is passed over and its stop no longer counts.
  auto listen = [&](Node* n, const std::string& name, bool stop) {
    auto l = engine::EventListenerKeyboard::create();
    l->onKeyReleased = [this, name, stop](engine::KeyCode key, engine::Event* e) {
      if (key != engine::KeyCode::Back) return;
      log.push_back(name);
      if (stop) e->stopPropagation();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, n);
  };
  listen(lower.get(), "lower", false);
  listen(upper.get(), "upper", false);
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, true);  // press: nobody listens to presses
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, false);
  EXPECT_EQ(log, (Log{"upper", "lower"}));
  log.clear();
  auto popup = Node::create();
  scene->addChild(popup);
  listen(popup.get(), "popup", true);
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, false);
  EXPECT_EQ(log, (Log{"popup"}));
  log.clear();
  popup->setVisible(false);
  dispatcher->dispatchKeyEvent(engine::KeyCode::Back, false);
  EXPECT_EQ(log, (Log{"upper", "lower"}));
}

TEST_F(EventTest, KeyboardHiddenNoticeReachesItsListenersOnly) {
  int hidden = 0;
  int other = 0;
  dispatcher->addEventListenerWithFixedPriority(
      engine::EventListenerCustom::create(engine::EventDispatcher::kKeyboardHiddenEvent,
                                          [&](engine::EventCustom* e) {
                                            EXPECT_EQ(e->getName(), engine::EventDispatcher::kKeyboardHiddenEvent);
                                            ++hidden;
                                          }),
      1);
  dispatcher->addEventListenerWithFixedPriority(
      engine::EventListenerCustom::create("something.else", [&](engine::EventCustom*) { ++other; }), 1);
  dispatcher->dispatchKeyboardHidden();
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(other, 0);
  int payload = 7;
  int got = 0;
  dispatcher->addEventListenerWithFixedPriority(
      engine::EventListenerCustom::create("with.data",
                                          [&](engine::EventCustom* e) { got = *static_cast<int*>(e->getUserData()); }),
      -1);
  // The payload is passed as an untyped pointer and cast back in the listener, so sender and
  // listener must agree on the type. Delivery happens inside the call, which is why a local
  // variable will do.
  dispatcher->dispatchCustomEvent("with.data", &payload);
  EXPECT_EQ(got, 7);
  EXPECT_FALSE(engine::EventListenerCustom::create("", [](engine::EventCustom*) {}));
}

TEST_F(EventTest, RemoveListenersForATargetRecursively) {
  auto parent = square("parent", 0, 0, 100, false);
  square("child", 0, 0, 100, false, parent.get());
  square("other", 0, 0, 100, false);
  // Removes the listeners of parent and child, 2 of the 3; other is a sibling and stays.
  dispatcher->removeEventListenersForTarget(parent.get(), true);
  EXPECT_EQ(dispatcher->getListenerCount(), 1u);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"began other"}));
}

// Receives touches through the layer's virtual methods rather than through callbacks set on a
// listener, and records them for the test to compare.
class TouchLayer : public engine::Layer {
public:
  static RefPtr<TouchLayer> create() { return engine::createWithInit<TouchLayer>(); }
  std::vector<std::string> calls;
  bool claim = true;
  bool onTouchBegan(Touch*, engine::Event*) override {
    calls.push_back("began");
    return claim;
  }
  void onTouchEnded(Touch* t, engine::Event*) override {
    calls.push_back("ended " + std::to_string(int(t->getLocation().x)));
  }
};

TEST_F(EventTest, TouchEnabledLayerGetsItsVirtualCallbacks) {
  auto layer = TouchLayer::create();
  scene->addChild(layer);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_TRUE(layer->calls.empty());
  layer->setTouchEnabled(true);
  square("below", 0, 0, 100, false);
  // The square has to lie under the layer: on top it would hear the touch first and the log would
  // not stay empty.
  scene->getChildByName("below")->setLocalZOrder(-1);
  dispatcher->dispatchTouchBegan(10, 10);
  dispatcher->dispatchTouchEnded(30, 10);
  EXPECT_EQ(layer->calls, (std::vector<std::string>{"began", "ended 30"}));
  EXPECT_TRUE(log.empty());  // swallowed by default
  layer->setSwallowsTouches(false);
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_EQ(log, (Log{"began below"}));
  layer->setTouchEnabled(false);
  layer->calls.clear();
  dispatcher->dispatchTouchBegan(10, 10);
  EXPECT_TRUE(layer->calls.empty());
}

TEST_F(EventTest, DestroyingATouchLayerRemovesItsListener) {
  // Compared with the starting count, so other listeners do not matter. The layer is not added to
  // a scene; enabling touch alone registers the listener, and the end of the block, dropping the
  // last reference, removes it.
  const std::size_t before = dispatcher->getListenerCount();
  {
    auto layer = TouchLayer::create();
    layer->setTouchEnabled(true);
    EXPECT_EQ(dispatcher->getListenerCount(), before + 1);
  }
  EXPECT_EQ(dispatcher->getListenerCount(), before);
}

}  // namespace
