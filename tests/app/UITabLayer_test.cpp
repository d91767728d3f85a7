/*
 * Checks the bar of tab buttons along the foot of the screen: where they sit, how they look when
 * locked or selected, and what a tap sets off. The bar asks and reports through callbacks, which
 * the fixture ties to its own members. A test therefore changes the set of unlocked tabs or the
 * logo flag, calls updateTabButton where the buttons must follow, taps, and reads which tabs and
 * effects were recorded.
 */
#include "app/UITabLayer.h"

#include "app/support/LayerFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using app::UITabLayer;

class UITabLayerTest : public apptest::LayerFixture {
protected:
  void SetUp() override {
    LayerFixture::SetUp();
    bar = UITabLayer::create();
    // The callbacks capture the fixture and read its members at each call, so a test can change
    // unlocked or logo later without setting them again.
    bar->setTabGate([this](int tab) { return unlocked.count(tab) != 0; });
    bar->setEffectPlayer([this](int id) { effects.push_back(id); });
    bar->setLogoQuery([this] { return logo; });
    bar->setFunc([this](int tab) { chosen.push_back(tab); });
    bar->setLockedFunc([this](int tab) { told.push_back(tab); });
    scene_->addChild(bar);
  }
  // The centre of tab i's slot: x = (i + 0.5) × 480 / 9, y = 20.
  static float slotX(int i) { return (static_cast<float>(i) + 0.5f) * 480.0f / 9; }

  engine::RefPtr<UITabLayer> bar;
  // Tab 0 alone starts open, so a tap on another tab is refused until the test adds it.
  std::set<int> unlocked{0};
  std::vector<int> effects;
  std::vector<int> chosen;
  std::vector<int> told;  // locked tabs tapped
  bool logo = false;
};

TEST_F(UITabLayerTest, ButtonsSitInNineSlotsAlongTheFootAndTheHairTabWaitsHidden) {
  for (int i = 0; i < UITabLayer::kTabs; ++i) {
    // Slots are 480 / 9 = 53.33 points wide, which puts the first centre at 26.67 and the last at
    // 453.33.
    EXPECT_EQ(bar->getButton(i)->getPosition(), engine::Vec2(slotX(i), 20)) << "tab " << i;
    EXPECT_EQ(bar->getAttention(i)->getPosition(), engine::Vec2(slotX(i) - 10, 30));
    EXPECT_FALSE(bar->getAttention(i)->isVisible());
    EXPECT_EQ(bar->getButton(i)->isVisible(), i != 8);
  }
  EXPECT_EQ(bar->getSelect(), 0);
  // The picture name ends in 01 for the selected tab and in 00 for the others.
  EXPECT_EQ(bar->getButtonPicture(0), "ico/btn/btn_clicker01.png");
  EXPECT_EQ(bar->getButtonPicture(1), "ico/btn/btn_pop00.png");
  EXPECT_TRUE(bar->isActive());
  // Unlocked, the hair tab shows in its own slot; no other button moves.
  unlocked.insert(8);
  bar->updateTabButton();
  EXPECT_TRUE(bar->getButton(8)->isVisible());
  for (int i = 0; i < UITabLayer::kTabs; ++i) EXPECT_EQ(bar->getButton(i)->getPosition(), engine::Vec2(slotX(i), 20));
}

TEST_F(UITabLayerTest, LockedTabsAreGreyAndOnlyPlayTheRefusal) {
  bar->updateTabButton();
  EXPECT_EQ(bar->getButton(0)->getColor(), engine::Color3B::white());
  EXPECT_EQ(bar->getButton(1)->getColor(), UITabLayer::kLockedTint);
  tap(slotX(1), 20);
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(effects, std::vector<int>{UITabLayer::kRefuseEffect});
  EXPECT_EQ(told, std::vector<int>{1});  // the scene says what unlocks it
  unlocked.insert(1);
  bar->updateTabButton();
  EXPECT_EQ(bar->getButton(1)->getColor(), engine::Color3B::white());
  tap(slotX(1), 20);
  EXPECT_EQ(chosen, std::vector<int>{1});
  // Still the single entry from the first tap: an unlocked tab goes to the choice callback and no
  // longer to the locked one.
  EXPECT_EQ(told, std::vector<int>{1});
  EXPECT_EQ(effects.back(), UITabLayer::kConfirmEffect);
}

TEST_F(UITabLayerTest, TheTouchAreaReachesFivePointsPastTheButton) {
  bar->updateTabButton();
  const engine::Rect box = bar->getButton(0)->getBoundingBox();
  tap(box.getMaxX() + 4.5f, 20);
  EXPECT_EQ(chosen, std::vector<int>{0});
  // Six points out both across and up, one more than the margin, so the count must stay at the one
  // tap before.
  tap(box.getMaxX() + 6, box.getMaxY() + 6);
  EXPECT_EQ(chosen.size(), 1u);
}

TEST_F(UITabLayerTest, SelectingAnotherTabPutsThePreviousPictureBack) {
  bar->setSelect(1);
  bar->setSelect(3);
  EXPECT_EQ(bar->getButtonPicture(1), "ico/btn/btn_pop00.png");
  EXPECT_EQ(bar->getButtonPicture(3), "ico/btn/btn_weapon01.png");
  // Tab 0 was selected from the start, so the first setSelect must have put its plain picture back
  // too.
  EXPECT_EQ(bar->getButtonPicture(0), "ico/btn/btn_clicker00.png");
  EXPECT_EQ(bar->getSelect(), 3);
}

TEST_F(UITabLayerTest, TouchesWhileTheLogoShowsOrTheBarIsInactiveAreIgnored) {
  bar->updateTabButton();
  logo = true;
  tap(slotX(0), 20);
  // Cleared before the second tap, so that only the inactive bar can be what stops it.
  logo = false;
  bar->deactive();
  tap(slotX(0), 20);
  EXPECT_TRUE(chosen.empty());
  // An ignored touch is silent: not even the refusal effect is played.
  EXPECT_TRUE(effects.empty());
}

TEST_F(UITabLayerTest, AttentionMarksShowAndHide) {
  bar->showAttention(4);
  EXPECT_TRUE(bar->getAttention(4)->isVisible());
  bar->hideAttention(4);
  EXPECT_FALSE(bar->getAttention(4)->isVisible());
  bar->showAttention(42);  // outside the bar: nothing
}

}  // namespace
