// The way into the settings screen: the cog button shows while the game is played, not on the
// logo screen, opens the screen with the village's name, and the screen's back key closes it
// without asking to quit.
#include "app/MainGameLayer.h"

#include "app/support/MainSceneFixture.h"
#include "screens/settings/UISettingsLayer.h"
#include "simulation/PlayerMgr.h"

#include <gtest/gtest.h>

namespace {

class MainSceneSettings : public apptest::MainSceneFixture {
protected:
  screens::settings::UISettingsLayer* shown() const {
    return dynamic_cast<screens::settings::UISettingsLayer*>(layer->getTopSubLayer());
  }
};

TEST_F(MainSceneSettings, TheCogOpensTheSettingsWhilePlaying) {
  load();
  frames(1);
  EXPECT_FALSE(layer->getOptionsButton()->isVisible());  // the logo screen
  simulation::PlayerMgr::sharedMgr()->setAccountName("Willowbrook");
  startPlaying();
  seconds(1.5f);
  ASSERT_TRUE(layer->getOptionsButton()->isVisible());
  touch(centreOf(layer->getOptionsButton()));
  ASSERT_NE(shown(), nullptr);
  EXPECT_EQ(shown()->getVillageLabel()->getString(), "Willowbrook");
  touch(centreOf(shown()->getCloseButton()));
  EXPECT_EQ(shown(), nullptr);
}

}  // namespace
