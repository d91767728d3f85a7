/*
 * Checks by reading pixels that a panel with clipping on cuts off its children. The fixture resets
 * the engine around the GL window, and draw renders a node tree into an image that the test
 * samples at chosen points.
 */
#include "zkextension/widget/WidgetLayout.h"

#include "engine/support/GLTestWindow.h"
#include "engine/support/RenderFixtures.h"

#include <gtest/gtest.h>

namespace {

class WidgetLayoutRender : public enginetest::GLTest {
protected:
  void SetUp() override {
    enginetest::resetEngine();
    GLTest::SetUp();
  }
  void TearDown() override {
    GLTest::TearDown();
    enginetest::resetEngine();
  }
  engine::Image draw(engine::Node* root) {
    // The visit has to fall between beginFrame and endFrame, which hands back the finished
    // picture.
    beginFrame();
    root->visit(*renderer_, engine::AffineTransform::identity());
    return endFrame();
  }
};

TEST_F(WidgetLayoutRender, AClippingPanelDrawsItsChildrenOnlyInsideItself) {
  auto root = engine::Node::create();
  auto panel = zkextension::WidgetLayout::create();
  // The panel covers 10..30 × 20..30 and the block 10..50 × 20..60, so all sampled points lie on
  // the block and only clipping can blacken them.
  panel->setContentSize(engine::Size(20, 10));
  panel->setPosition(10, 20);
  panel->setClippingEnabled(true);
  root->addChild(panel);
  // A white block much larger than the panel, from the panel's origin.
  auto block = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 40, 40);
  panel->addChild(block);
  auto frame = draw(root.get());
  EXPECT_TRUE(enginetest::near(at(frame, 15, 25), {255, 255, 255, 255}));
  EXPECT_TRUE(enginetest::near(at(frame, 35, 25), {0, 0, 0, 255}));  // right of the panel
  EXPECT_TRUE(enginetest::near(at(frame, 15, 35), {0, 0, 0, 255}));  // above it
  panel->setClippingEnabled(false);
  frame = draw(root.get());
  EXPECT_TRUE(enginetest::near(at(frame, 35, 35), {255, 255, 255, 255}));
}

}  // namespace
