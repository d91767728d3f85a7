/*
 * Checks the loading cover: a row of dots with a light that steps along them, and a layer that
 * keeps touches from what lies below. The tests add the cover to the fixture's scene and advance
 * the clock, since the light moves with time.
 */
#include "app/UILoadingLayer.h"

#include "app/support/LayerFixture.h"

#include <gtest/gtest.h>

namespace {

using app::UILoadingLayer;

class UILoadingLayerTest : public apptest::LayerFixture {};

TEST_F(UILoadingLayerTest, DotsSitInARowWithTheFirstLit) {
  auto cover = UILoadingLayer::create();
  scene_->addChild(cover);
  for (int i = 0; i < UILoadingLayer::kDots; ++i) {
    // Dot 2 is the middle one, at x = 240, and the others stand 15 apart, so the row runs from 210
    // to 270.
    EXPECT_EQ(cover->getDot(i)->getPosition(), engine::Vec2(240 + 15.0f * static_cast<float>(i - 2), 72)) << i;
    EXPECT_FLOAT_EQ(cover->getDot(i)->getScale(), 4);
    EXPECT_EQ(cover->getDot(i)->getColor(), i == 0 ? engine::Color3B::white() : UILoadingLayer::kFirstDarkTint);
  }
  EXPECT_EQ(cover->getLitDot(), 0);
  EXPECT_TRUE(cover->isActive());
}

TEST_F(UILoadingLayerTest, TheLightMovesEveryHalfSecondAndWraps) {
  auto cover = UILoadingLayer::create();
  scene_->addChild(cover);
  seconds(0.45f);
  EXPECT_EQ(cover->getLitDot(), 0);
  seconds(0.1f);
  EXPECT_EQ(cover->getLitDot(), 1);
  EXPECT_EQ(cover->getDot(1)->getColor(), engine::Color3B::white());
  EXPECT_EQ(cover->getDot(0)->getColor(), UILoadingLayer::kDarkTint);
  EXPECT_STREQ(cover->getDotPicture(1), UILoadingLayer::kLitPicture);
  EXPECT_STREQ(cover->getDotPicture(0), UILoadingLayer::kDarkPicture);
  // The clock goes from 0.55 to 2.05 s and passes 1.0, 1.5 and 2.0, which takes the light from dot
  // 1 to dot 4; the next step wraps to dot 0.
  seconds(1.5f);  // three more steps
  EXPECT_EQ(cover->getLitDot(), 4);
  seconds(0.5f);
  EXPECT_EQ(cover->getLitDot(), 0);
  EXPECT_EQ(cover->getDot(4)->getColor(), UILoadingLayer::kDarkTint);
}

TEST_F(UILoadingLayerTest, TheCoverSwallowsTouches) {
  struct Catcher : engine::Layer {
    bool heard = false;
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return heard = true; }
  };
  auto below = engine::makeRef<Catcher>();
  below->init();
  below->setTouchEnabled(true);
  scene_->addChild(below);
  // The cover is added after the catcher, so it lies above it and gets the touch first.
  auto cover = UILoadingLayer::create();
  scene_->addChild(cover);
  tap(10, 10);
  EXPECT_FALSE(below->heard);
  cover->removeFromParent();
  tap(10, 10);
  EXPECT_TRUE(below->heard);
}

}  // namespace
