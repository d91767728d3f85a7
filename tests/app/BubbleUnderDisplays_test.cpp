// The talk bubble is hidden while a display covers the screen (here the god-power level-up), so
// that its text does not show through the display's dimmed backdrop over the display's own, and
// it comes back when the display has closed.
#include "app/support/MainSceneFixture.h"

#include <gtest/gtest.h>

namespace {

class BubbleUnderDisplays : public apptest::MainSceneFixture {};

TEST_F(BubbleUnderDisplays, TheBubbleWaitsHiddenWhileADisplayShows) {
  startPlaying();
  seconds(1.5f);
  layer->showAlertMessage("A message to read.");
  ASSERT_NE(layer->getBubble(), nullptr);
  frames(1);
  ASSERT_TRUE(layer->getBubble()->isVisible());
  layer->showGodPower();
  frames(1);
  ASSERT_TRUE(layer->isPopupShowing());
  EXPECT_FALSE(layer->getBubble()->isVisible());
  for (int i = 0; i < 60 * 20 && layer->isPopupShowing(); ++i) frames(1);
  ASSERT_FALSE(layer->isPopupShowing()) << "the level-up display ends by itself";
  frames(1);
  ASSERT_NE(layer->getBubble(), nullptr);
  EXPECT_TRUE(layer->getBubble()->isVisible());
}

}  // namespace
