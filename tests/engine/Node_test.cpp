/*
 * Exercises the node tree: child order and lookup, enter and exit, cascading colour and opacity,
 * coordinate conversion, and the drawing walk. Most tests build a small tree by hand, and those
 * about running state hang it under the scene from runScene(), because nodes enter once they are
 * attached to a running scene. The conversion cases are table driven. The drawing tests replace
 * real output with nodes that log their names and a renderer that counts frames.
 */
#include "engine/Node.h"

#include "engine/AffineTransform.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/support/EngineTest.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

class NodeTree : public enginetest::EngineTest {
protected:
  static RefPtr<Node> named(const std::string& name) {
    auto n = Node::create();
    n->setName(name);
    return n;
  }
  // Reads the names in the order getChildren() gives them, so a test can compare the whole child
  // order in one expectation.
  static std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
  }
};

TEST_F(NodeTree, ChildrenOrderByZThenArrival) {
  auto parent = Node::create();
  parent->addChild(named("a"), 1);
  parent->addChild(named("b"), 0);
  parent->addChild(named("c"), -1);
  parent->addChild(named("d"), 0);
  parent->addChild(named("e"), 1);
  // Sorted by z with ties in order of arrival: c at -1, then b and d at 0, then a and e at 1.
  EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"c", "b", "d", "a", "e"}));
  // Reordering counts as a new arrival within the new z-order.
  parent->reorderChild(parent->getChildByName("b"), 1);
  // b now shares z 1 with a and e but goes behind both, although it was added before e.
  EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"c", "d", "a", "e", "b"}));
  // Changing z on the child itself must also move it in its parent's list; -2 puts e ahead of c at
  // -1.
  parent->getChildByName("e")->setLocalZOrder(-2);
  EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"e", "c", "d", "a", "b"}));
}

TEST_F(NodeTree, LookupAndRemoval) {
  auto parent = Node::create();
  auto child = named("kid");
  // The arguments after the child are its z-order, 0, and its tag, 7.
  parent->addChild(child, 0, 7);
  EXPECT_EQ(parent->getChildByTag(7), child.get());
  EXPECT_EQ(parent->getChildByName("kid"), child.get());
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  EXPECT_EQ(child->getParent(), parent.get());
  parent->removeChildByTag(7);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  EXPECT_EQ(child->getParent(), nullptr);
  // The local handle kept the child alive through its removal, so the same node can be added
  // again.
  parent->addChild(child);
  child->removeFromParent();
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  // Removing a node that is not a child changes nothing.
  auto stranger = Node::create();
  parent->addChild(named("x"));
  parent->removeChild(stranger.get());
  EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeTree, EnterAndExitFollowTheRunningScene) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child);
  EXPECT_FALSE(child->isRunning());
  auto* scene = runScene();
  EXPECT_TRUE(scene->isRunning());
  scene->addChild(parent);
  EXPECT_TRUE(parent->isRunning());
  EXPECT_TRUE(child->isRunning());
  auto late = Node::create();
  // Adding to a node that is already running makes the newcomer enter at once.
  child->addChild(late);
  EXPECT_TRUE(late->isRunning());
  // Leaving the scene reaches the whole subtree: late sits one level below child and stops running
  // too. The local handles keep the nodes alive, so the tree can be attached again further down.
  parent->removeFromParent();
  EXPECT_FALSE(parent->isRunning());
  EXPECT_FALSE(late->isRunning());
  EXPECT_EQ(parent->getScene(), nullptr);
  scene->addChild(parent);
  EXPECT_EQ(late->getScene(), scene);
}

// A node whose entry changes its parent's children while the parent walks them.
class Meddler : public Node {
public:
  // Points to the test's own vector, which must be set before the node enters, since onEnter
  // writes through it unchecked.
  std::vector<std::string>* log = nullptr;
  void onEnter() override {
    // The base call comes first, so the node has done its own entering before it logs and changes
    // its siblings.
    Node::onEnter();
    log->push_back("enter " + getName());
    if (getName() == "first") {
      getParent()->removeChildByName("third");
      auto added = Node::create();
      added->setName("added");
      getParent()->addChild(added);
    }
  }
};

TEST_F(NodeTree, ChildrenChangedDuringTheEnterWalk) {
  std::vector<std::string> log;
  auto parent = Node::create();
  for (const char* n : {"first", "second", "third"}) {
    auto m = engine::makeRef<Meddler>();
    m->setName(n);
    m->log = &log;
    parent->addChild(m);
  }
  // The parent enters here and walks its children. While that walk is on its first child, "first"
  // removes "third" and adds a new node. The new node is a plain Node that logs nothing, so its
  // entry is checked through isRunning().
  runScene()->addChild(parent);
  // "third" was removed before its turn; "added" entered when it was added, and only then.
  EXPECT_EQ(log, (std::vector<std::string>{"enter first", "enter second"}));
  EXPECT_EQ(names(parent.get()), (std::vector<std::string>{"first", "second", "added"}));
  EXPECT_TRUE(parent->getChildByName("added")->isRunning());
  EXPECT_EQ(parent->getChildByName("third"), nullptr);
}

TEST_F(NodeTree, LookupsSeeChildrenAddedDuringAWalk) {
  auto parent = Node::create();
  bool seen = false;
  struct Adder : Node {
    std::function<void()> hook;
    void onEnter() override {
      Node::onEnter();
      if (hook) hook();
    }
  };
  auto adder = engine::makeRef<Adder>();
  // The hook captures locals by reference, which holds because it runs inside the addChild call
  // below, before the test returns.
  adder->hook = [&] {
    Node* p = adder->getParent();
    auto fresh = Node::create();
    p->addChild(fresh, 0, 42);
    // Evaluated during the walk itself, so both the lookup by tag and the count, the adder plus
    // the new node, must already include the new child.
    seen = p->getChildByTag(42) == fresh.get() && p->getChildrenCount() == 2;
  };
  parent->addChild(adder);
  runScene()->addChild(parent);
  EXPECT_TRUE(seen);
}

TEST_F(NodeTree, DisplayedOpacityAndColourCascadeWhenEnabled) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child);
  child->setOpacity(128);
  parent->setOpacity(128);
  // Without cascading, the parent's 128 has no effect on the child.
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  parent->setCascadeOpacityEnabled(true);
  // With cascading the two values multiply as fractions of 255: 128 × 128 / 255 is about 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  parent->setOpacity(255);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  parent->setCascadeColorEnabled(true);
  parent->setColor({255, 0, 128});
  child->setColor({255, 255, 255});
  // White times the parent's colour gives the parent's colour. Only the displayed value changes;
  // getColor() still returns the child's own.
  EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 0, 128));
  EXPECT_EQ(child->getColor(), engine::Color3B(255, 255, 255));
}

TEST_F(NodeTree, VisibilityInTree) {
  auto parent = Node::create();
  auto child = Node::create();
  parent->addChild(child);
  EXPECT_TRUE(child->isVisibleInTree());
  parent->setVisible(false);
  // isVisible() reports the node's own flag, while isVisibleInTree() also takes the ancestors into
  // account.
  EXPECT_TRUE(child->isVisible());
  EXPECT_FALSE(child->isVisibleInTree());
}

// ---- transforms ---------------------------------------------------------------------------

struct TransformCase {
  // The name becomes part of the test's name, so it has to be unique in the list and made of
  // letters, digits or underscores.
  std::string name;
  Vec2 position;
  Vec2 anchor;
  float scaleX;
  float scaleY;
  // In degrees, positive being clockwise.
  float rotation;
  // A point in the node's own space, measured from its bottom-left corner; world is where that
  // same point must land.
  Vec2 local;
  Vec2 world;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TransformCase. It makes a failing case print its name instead of raw bytes.
void PrintTo(const TransformCase& c, std::ostream* os) {
  *os << c.name;
}

class NodeTransform : public enginetest::EngineTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeTransform, ConvertsBetweenNodeAndWorldSpace) {
  const auto& c = GetParam();
  auto node = Node::create();
  // The expected values below rest on this size: an anchor of 0.5, 0.5 is the point (50, 25) in
  // the node.
  node->setContentSize({100, 50});
  node->setPosition(c.position);
  node->setAnchorPoint(c.anchor);
  node->setScale(c.scaleX, c.scaleY);
  node->setRotation(c.rotation);
  const Vec2 world = node->convertToWorldSpace(c.local);
  EXPECT_NEAR(world.x, c.world.x, 1e-3);
  EXPECT_NEAR(world.y, c.world.y, 1e-3);
  // Starts from the expected world point, not the computed one, so an error in one direction
  // cannot cancel out in the other.
  const Vec2 back = node->convertToNodeSpace(c.world);
  EXPECT_NEAR(back.x, c.local.x, 1e-3);
  EXPECT_NEAR(back.y, c.local.y, 1e-3);
}

// Each case puts local minus the anchor point through scale, then rotation, then adds the
// position. For RotateClockwise, (0, 0) minus (50, 25) is (-50, -25), doubled (-100, -50), turned
// clockwise (-50, 100), and from (200, 100) that gives (150, 200).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeTransform,
    ::testing::Values(TransformCase{"Translate", {10, 20}, {0, 0}, 1, 1, 0, {5, 5}, {15, 25}},
                      TransformCase{"AnchorCentre", {200, 100}, {0.5f, 0.5f}, 1, 1, 0, {0, 0}, {150, 75}},
                      TransformCase{"ScaleAroundAnchor", {200, 100}, {0.5f, 0.5f}, 2, 3, 0, {0, 0}, {100, 25}},
                      // Clockwise: the bottom-left corner of a node turned 90 degrees is up-left.
                      TransformCase{"RotateClockwise", {200, 100}, {0.5f, 0.5f}, 2, 2, 90, {0, 0}, {150, 200}},
                      TransformCase{"RotateCorner", {0, 0}, {0, 0}, 1, 1, 90, {100, 0}, {0, -100}},
                      TransformCase{"FlipByNegativeScale", {50, 0}, {0, 0}, -1, 1, 0, {10, 10}, {40, 10}}),
    [](const auto& info) { return info.param.name; });

TEST_F(NodeTree, NestedTransformsCompose) {
  auto parent = Node::create();
  parent->setPosition(10, 20);
  parent->setScale(2);
  auto child = Node::create();
  child->setPosition(5, 5);
  parent->addChild(child);
  const Vec2 world = child->convertToWorldSpace({1, 0});
  // The child's offset applies first, then the parent's scale and position: (1 + 5) × 2 + 10 = 22
  // and (0 + 5) × 2 + 20 = 30.
  EXPECT_FLOAT_EQ(world.x, 22);
  EXPECT_FLOAT_EQ(world.y, 30);
  const Vec2 local = child->convertToNodeSpace({22, 30});
  EXPECT_NEAR(local.x, 1, 1e-5);
  EXPECT_NEAR(local.y, 0, 1e-5);
}

TEST_F(NodeTree, LayerPositionIsItsBottomLeftCornerAndItScalesAroundItsCentre) {
  // Set before the layer is created, because the layer takes its content size from the design
  // resolution.
  director()->getView().setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
  auto layer = engine::Layer::create();
  EXPECT_EQ(layer->getContentSize(), engine::Size(320, 480));
  layer->setPosition(10, 10);
  EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(10, 10));
  layer->setScale(0.5f);
  const Vec2 corner = layer->convertToWorldSpace({0, 0});
  // Halving around the centre (160, 240) moves the corner half that distance inwards, by 80 and
  // 120, on top of the position of 10.
  EXPECT_FLOAT_EQ(corner.x, 10 + 80);
  EXPECT_FLOAT_EQ(corner.y, 10 + 120);
}

TEST_F(NodeTree, BoundingBoxInParentSpace) {
  auto node = Node::create();
  node->setContentSize({100, 50});
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition(200, 100);
  EXPECT_EQ(node->getBoundingBox(), engine::Rect(150, 75, 100, 50));
  node->setRotation(90);
  const auto box = node->getBoundingBox();
  // The quarter turn swaps width and height around the anchor at (200, 100): the box is now 50 ×
  // 100, so it starts at 200 - 25 = 175 and 100 - 50 = 50.
  EXPECT_NEAR(box.origin.x, 175, 1e-3);
  EXPECT_NEAR(box.origin.y, 50, 1e-3);
  EXPECT_NEAR(box.size.width, 50, 1e-3);
  EXPECT_NEAR(box.size.height, 100, 1e-3);
}

TEST_F(NodeTree, AnchorRelativeConversions) {
  auto node = Node::create();
  node->setContentSize({100, 50});
  node->setAnchorPoint({0.5f, 0.5f});
  node->setPosition(200, 100);
  // The AR variants measure from the anchor point instead of the bottom-left corner, and the
  // anchor lies at the node's position, so that position maps to (0, 0).
  EXPECT_EQ(node->convertToNodeSpaceAR({200, 100}), Vec2(0, 0));
  EXPECT_EQ(node->convertToWorldSpaceAR({10, 0}), Vec2(210, 100));
}

// ---- drawing walk -------------------------------------------------------------------------

class RecordingRenderer : public engine::Renderer {
public:
  // Stands in for a real renderer: it counts the frames begun and draws nothing, so these tests
  // need no graphics context.
  int frames = 0;
  void beginFrame(const engine::View&) override { ++frames; }
  void endFrame() override {}
};

class DrawnNode : public Node {
public:
  std::vector<std::string>* log = nullptr;
  // Where the node's own (0, 0) landed under the transform passed to draw(), which shows that the
  // walk combined the ancestors' transforms.
  Vec2 origin;
  void draw(engine::Renderer&, const engine::AffineTransform& t) override {
    log->push_back(getName());
    origin = t.apply(Vec2{0, 0});
  }
};

TEST_F(NodeTree, VisitDrawsInZOrderAroundTheParentAndSkipsHiddenSubtrees) {
  std::vector<std::string> log;
  auto make = [&](const std::string& name) {
    auto n = engine::makeRef<DrawnNode>();
    n->setName(name);
    n->log = &log;
    return n;
  };
  auto root = make("root");
  root->addChild(make("front"), 1);
  root->addChild(make("back"), -1);
  root->addChild(make("middle"), 0);
  auto hidden = make("hidden");
  hidden->addChild(make("underHidden"));
  hidden->setVisible(false);
  root->addChild(hidden, 2);
  RecordingRenderer renderer;
  root->visit(renderer, engine::AffineTransform::identity());
  // Children with negative z draw before their parent, the others after it. A hidden node leaves
  // out its whole subtree, so underHidden is missing although its own flag is still on.
  EXPECT_EQ(log, (std::vector<std::string>{"back", "root", "middle", "front"}));
}

TEST_F(NodeTree, DirectorDrawsTheRunningSceneWithWorldTransforms) {
  std::vector<std::string> log;
  auto* scene = runScene();
  auto parent = Node::create();
  parent->setPosition(100, 0);
  auto child = engine::makeRef<DrawnNode>();
  child->setName("child");
  child->log = &log;
  child->setPosition(5, 7);
  parent->addChild(child);
  scene->addChild(parent);
  auto renderer = std::make_unique<RecordingRenderer>();
  // Kept because ownership moves to the director on the next line; the pointer is read while the
  // director still holds the renderer.
  RecordingRenderer* r = renderer.get();
  director()->setRenderer(std::move(renderer));
  director()->mainLoop(1 / 60.f);
  EXPECT_EQ(r->frames, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"child"}));
  // The parent's (100, 0) plus the child's (5, 7).
  EXPECT_EQ(child->origin, Vec2(105, 7));
}

}  // namespace
