/*
 * Takes the logo screen through its ways in and out: starting with and without an account, a new
 * game, maintenance and the return from a pause. While the logo shows, the bars stay parked and
 * touches on the tab bar do nothing; play gets control only after the logo is gone and the bars
 * are in. The rating reward is tested here as well, since its button sits on the logo screen, and
 * the prompt's answer must lead to the same payment.
 */
#include "app/MainGameLayer.h"

#include "app/GameMgr.h"
#include "app/support/MainSceneFixture.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"

#include "app/HostEntryPoints.h"
#include "app/NativeAlert.h"
#include "zkextension/AlertPresenter.h"
#include "host/AlertQueue.h"

#include <gtest/gtest.h>

namespace {

class MainSceneLogo : public apptest::MainSceneFixture {};

TEST_F(MainSceneLogo, StartWithoutAnAccountOpensTheAccountScreenAndClosingItComesBack) {
  load();
  // The missing account is what sends the start touch to the account screen.
  ASSERT_FALSE(simulation::PlayerMgr::sharedMgr()->hasAccount());
  touch(centreOf(layer->getStartLabel()));
  // Exactly one sound, so the touch was handled once.
  EXPECT_EQ(effects, std::vector<int>{8});
  ASSERT_NE(layer->getAccountScreen(), nullptr);
  EXPECT_EQ(layer->getTopSubLayer(), layer->getAccountScreen());
  EXPECT_FALSE(layer->getLogo()->isVisible());
  EXPECT_FALSE(layer->getStartLabel()->isVisible());
  EXPECT_FALSE(layer->getSoundSwitch()->isVisible());
  layer->closeCreateAccount();
  EXPECT_EQ(layer->getSubLayerCount(), 0u);
  EXPECT_TRUE(layer->getLogo()->isVisible());
  EXPECT_TRUE(layer->getVersionLabel()->isVisible());
  // The logo and version come back, but the start label stays hidden after the account screen
  // closes.
  EXPECT_FALSE(layer->getStartLabel()->isVisible());
  EXPECT_TRUE(layer->isLogoShowingNow());
}

TEST_F(MainSceneLogo, StartSlidesTheBarsInAndHandsTheSceneToTheFirstTutorialState) {
  startPlaying();
  EXPECT_FALSE(layer->isActive());  // until the bars are in
  EXPECT_FALSE(layer->getStartLabel()->isVisible());
  EXPECT_FALSE(layer->getCreditLabel()->isVisible());
  EXPECT_FALSE(layer->getVillage()->isFullScreen());
  for (int i = 0; i < app::MainGameLayer::kTapTargets; ++i) EXPECT_TRUE(layer->getTapTarget(i)->isVisible());
  // The steps follow one another: at 0.25 s the logo is gone and the tab bar has yet to move, by
  // 0.75 s both bars are in place, and by 1.25 s the scene is active.
  seconds(0.25f);
  EXPECT_FALSE(layer->getLogo()->isVisible());
  EXPECT_EQ(layer->getTabBar()->getPosition(), engine::Vec2(0, -50));
  seconds(0.5f);
  EXPECT_NEAR(layer->getTabBar()->getPositionY(), 0, 1e-4);
  EXPECT_NEAR(layer->getResourceBar()->getPositionY(), 0, 1e-4);
  EXPECT_TRUE(layer->isLogoShowingNow());
  seconds(0.5f);
  EXPECT_FALSE(layer->isLogoShowingNow());
  EXPECT_TRUE(layer->isActive());

  // The tap tutorial's first state lets only food be tapped and says so.
  ASSERT_EQ(simulation::TutorialMgr::sharedMgr()->getCurrentState(), 3);
  EXPECT_TRUE(layer->isTapTargetEnabled(0));
  for (int i = 1; i < app::MainGameLayer::kTapTargets; ++i) {
    EXPECT_FALSE(layer->isTapTargetEnabled(i)) << i;
    // A locked target stays visible and is tinted, so the player can see that it exists.
    EXPECT_EQ(layer->getTapTarget(i)->getColor(), app::MainGameLayer::kDisabledTint);
  }
  ASSERT_NE(layer->getBubble(), nullptr);
  EXPECT_FALSE(layer->getBubble()->getShownText().empty());
}

TEST_F(MainSceneLogo, TheSoundSwitchTurnsMusicAndEffectsOffAndOn) {
  load();
  auto* sound = services::SoundMgr::sharedMgr();
  ASSERT_TRUE(sound->getBGMOn());
  touch(centreOf(layer->getSoundSwitch()));
  // One switch governs both music and effects, so the two must change together.
  EXPECT_FALSE(sound->getBGMOn());
  EXPECT_FALSE(sound->getEffectOn());
  touch(centreOf(layer->getSoundSwitch()));
  EXPECT_TRUE(sound->getBGMOn());
  EXPECT_TRUE(sound->getEffectOn());
  EXPECT_TRUE(layer->isLogoShowingNow());
}

TEST_F(MainSceneLogo, TheRateButtonGivesTwentyGoldOnceAndThanks) {
  startPlaying();
  seconds(1.5f);
  auto* player = simulation::PlayerMgr::sharedMgr();
  // The battle count is what the rating rule needs here; the next line makes sure that it is met.
  player->mutableState().battleCount = 5;
  ASSERT_TRUE(player->canRate());
  app::GameMgr::sharedMgr()->pause();  // the resume cover is the logo screen again
  app::GameMgr::sharedMgr()->resume();
  frames(2);
  ASSERT_TRUE(layer->getRateButton()->isVisible());
  const double gold = player->getResource(8);
  touch(centreOf(layer->getRateButton()));
  EXPECT_DOUBLE_EQ(player->getResource(8), gold + 20);
  EXPECT_FALSE(player->canRate());
  // Once rated, the button goes, so the 20 gold cannot be taken a second time.
  EXPECT_FALSE(layer->getRateButton()->isVisible());
  ASSERT_EQ(host_->pendingAlerts().size(), 1u);
  EXPECT_EQ(host_->pendingAlerts()[0].message, app::MainGameLayer::kThanks);
}

TEST_F(MainSceneLogo, AYesToTheRatingPromptRatesAndIsRewardedLikeTheButton) {
  startPlaying();
  seconds(1.5f);
  auto* player = simulation::PlayerMgr::sharedMgr();
  player->mutableState().battleCount = 5;
  const double gold = player->getResource(8);
  zkextension::setAlertPresenter(&app::NativeAlert::presenter());  // as the game's start-up does
  player->finishBattle();                                          // the rules allow asking now
  // The presenter is set for the whole program, so it is taken out again before the thanks alert
  // and before other tests.
  zkextension::setAlertPresenter(nullptr);
  ASSERT_EQ(host_->pendingAlerts().size(), 1u);
  // A copy, because answering removes the prompt from the pending list and its id is still needed.
  const host::Alert prompt = host_->pendingAlerts()[0];
  EXPECT_EQ(prompt.message, "If you enjoy the game");
  // Asking alone pays nothing.
  EXPECT_DOUBLE_EQ(player->getResource(8), gold);
  app::HostEntryPoints entries;  // the answer reaches the game through them, as in the game
  host::setEntryPoints(&entries);
  ASSERT_TRUE(host_->answerAlert(prompt.id, host::kReturnButton));  // "Yes"
  // Pumped while the entry points are still installed, since the answer comes in through them;
  // they are local and are taken out right after.
  host_->pump(0);
  host::setEntryPoints(nullptr);
  EXPECT_DOUBLE_EQ(player->getResource(8), gold + 20);
  EXPECT_FALSE(player->canRate());
  // The answered prompt is gone, so the one alert left is the thanks.
  ASSERT_EQ(host_->pendingAlerts().size(), 1u);
  EXPECT_EQ(host_->pendingAlerts()[0].message, app::MainGameLayer::kThanks);
}

TEST_F(MainSceneLogo, MaintenanceKeepsTheGameOnTheLogoWithoutStart) {
  startPlaying();
  seconds(1.5f);
  layer->maintenance();
  EXPECT_TRUE(layer->isLogoShowingNow());
  // With the start label hidden and the cover up, the player has no way into the game from here.
  EXPECT_FALSE(layer->getStartLabel()->isVisible());
  EXPECT_FALSE(layer->isActive());
  EXPECT_TRUE(layer->isLoadingShown());
  EXPECT_EQ(layer->getTabBar()->getPosition(), engine::Vec2(0, -50));
}

TEST_F(MainSceneLogo, ANewGameWaitsFourSecondsUnderTheCoverBeforeTheLogoGoes) {
  load();
  layer->hideLogoScreenForNewGame();
  EXPECT_TRUE(layer->isLoadingShown());
  seconds(3.9f);
  EXPECT_TRUE(layer->isLoadingShown());
  EXPECT_TRUE(layer->getLogo()->isVisible());
  // 3.9 + 0.2 = 4.1 s, just past the four seconds; the logo then needs its usual time to go, which
  // the 1.3 s below allow for.
  seconds(0.2f);
  EXPECT_FALSE(layer->isLoadingShown());
  seconds(1.3f);
  EXPECT_FALSE(layer->isLogoShowingNow());
}

TEST_F(MainSceneLogo, TouchesOnTheTabBarWhileTheLogoShowsAreIgnored) {
  load();
  // The number of sounds played stands for a reaction: a button that answered would have added
  // one.
  const auto before = effects.size();
  touch(centreOf(layer->getTabBar()->getButton(0)));
  EXPECT_EQ(effects.size(), before);
}

}  // namespace
