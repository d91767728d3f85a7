/*
 * Turns the application's launch, background and foreground moves into calls on the director, the
 * audio engine and GameMgr. Launch installs the panel builders before GameMgr starts the game; the
 * two later callbacks mirror each other step by step.
 */
#include "app/AppDelegate.h"

#include "app/AccountPanelEntry.h"
#include "app/ClanPanelEntry.h"
#include "app/BrushPanelEntry.h"
#include "app/GameMgr.h"
#include "app/ManagementPanelEntry.h"
#include "app/ScenePanelFactory.h"
#include "app/TradePanelEntry.h"
#include "app/WarPanelEntry.h"
#include "engine/Director.h"
#include "engine/audio/AudioEngine.h"

namespace app {

bool AppDelegate::applicationDidFinishLaunching() {
  auto* director = engine::Director::getInstance();
  director->setAnimationInterval(1.0 / 60.0);
  // The screens the subsystems provide, before the main scene builds its panels.
  installAccountPanel(ScenePanelFactory::shared());
  installClanPanel(ScenePanelFactory::shared());
  installManagementPanel(ScenePanelFactory::shared());
  installBrushPanel(ScenePanelFactory::shared());
  installTradePanel(ScenePanelFactory::shared());
  installWarPanel(ScenePanelFactory::shared());
  // This runs the first scene, so the panel builders above must already be in the factory by now.
  GameMgr::sharedMgr()->initSetting();
  // Nothing reports a failed start directly; a missing running scene is the sign of it, and
  // runGame then gives up.
  return director->getRunningScene() != nullptr;
}

void AppDelegate::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  engine::AudioEngine::getInstance().pauseAllEffects();
  GameMgr::sharedMgr()->pause();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  engine::AudioEngine::getInstance().resumeAllEffects();
  GameMgr::sharedMgr()->resume();
}

}  // namespace app
