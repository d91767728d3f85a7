/*
 * Checks that the main scene passes its own mode changes on to the village view: full screen while
 * the logo shows, normal after play starts, and battle mode only while the war screen is open.
 */
#include "app/VillageViewPanel.h"

#include "app/support/MainSceneFixture.h"

#include <gtest/gtest.h>

namespace {

class VillageViewPanelTest : public apptest::MainSceneFixture {};

TEST_F(VillageViewPanelTest, TheMainSceneDrivesTheVillageViewsScreenModes) {
  auto* panel = dynamic_cast<app::VillageViewPanel*>(layer->getVillage());
  ASSERT_NE(panel, nullptr);  // the real village view unless the application names another
  screens::UIVillageLayer* view = panel->getView();
  EXPECT_TRUE(view->isFullScreen());  // the logo screen
  EXPECT_EQ(view->getRect(), engine::Rect(0, 568 - 195, 320, 100));
  startPlaying();
  seconds(1.5f);
  EXPECT_FALSE(view->isFullScreen());
  layer->switchWar();
  EXPECT_TRUE(view->isBattleMode());
  // The mode number follows the switch, 4 for war and 1 after switchPPL.
  EXPECT_EQ(view->getScreenMode(), 4);
  layer->switchPPL();
  EXPECT_FALSE(view->isBattleMode());
  EXPECT_EQ(view->getScreenMode(), 1);
}

}  // namespace
