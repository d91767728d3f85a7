/*
 * Starts the real main scene without a window and lets a test drive it by frames and touches.
 * SetUp hands over to startGame, which shares the settings, installs the host and lets GameMgr
 * build the scene; the helpers then work on layer, the Director and the shared managers. The
 * sounds played collect in effects, and TearDown ends the game before the base fixture goes.
 */
#include "app/support/MainSceneFixture.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/support/GameWindow.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/support/Touches.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/EncryptMgr.h"

#include <algorithm>
#include <cmath>

namespace apptest {

void MainSceneFixture::SetUp() {
  AppFixture::SetUp();
  startGame(steps);
}

void MainSceneFixture::startGame(app::ManagerLoadSteps& loadSteps) {
  // The build's settings, as the game reads them before start-up: the settings file's key.
  const auto settings = zkextension::BuildSettings::loadFile(std::string(TILVANE_ASSETS_DIR) + "/settings.json");
  // The ASSERT macros leave only this function, and only a void one, so a failed start is reported
  // through the test and not by a result.
  ASSERT_TRUE(settings.settings.has_value());
  zkextension::BuildSettings::setShared(*settings.settings);
  installHost("test-key");
  app::LogicMgr::sharedMgr()->setLoadSteps(&loadSteps);
  auto& view = engine::Director::getInstance()->getView();
  // The size and density are set before initSetting, so the scene is made for this phone.
  view.setFrameSize(640, 1136);
  view.setDpi(326);
  app::GameMgr::sharedMgr()->initSetting();
  layer = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
  ASSERT_NE(layer, nullptr);
  // Both players write to one list, so effects keeps the order across layer and tab bar. They hold
  // this, so the scene must end before the fixture does.
  layer->setEffectPlayer([this](int id) { effects.push_back(id); });
  layer->getTabBar()->setEffectPlayer([this](int id) { effects.push_back(id); });
}

void MainSceneFixture::TearDown() {
  GameWindow::endGame();
  AppFixture::TearDown();
}

void MainSceneFixture::frames(int n) {
  for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60);
}

void MainSceneFixture::seconds(float t) {
  // Rounds to the nearest frame: 0.02 s is 1.2 frames and runs 1, 0.03 s is 1.8 and runs 2.
  frames(static_cast<int>(std::lround(t * 60)));
}

void MainSceneFixture::touch(const engine::Vec2& p) {
  enginetest::tapAt(p);
}

engine::Vec2 MainSceneFixture::centreOf(const engine::Node* node) {
  return enginetest::centreOf(node);
}

void MainSceneFixture::startPlaying() {
  load();
  simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
  touch(centreOf(layer->getStartLabel()));
}

bool MainSceneFixture::told(const std::string& words) const {
  // Takes a copy, because line breaks become spaces before the search: "Hello\nthere" then holds
  // "Hello there".
  const auto holds = [&](std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text.find(words) != std::string::npos;
  };
  const auto& waiting = layer->getWaitingMessages();
  return (layer->getBubble() != nullptr && holds(layer->getBubble()->getLabel()->getString())) ||
         std::any_of(waiting.begin(), waiting.end(), holds);
}

void MainSceneFixture::tutorialDone(std::initializer_list<int> states) {
  auto* store = zkextension::EncryptMgr::sharedMgr();
  int i = 0;
  // The states {3, 5} give tut_id_0 = 3 and tut_id_1 = 5, both steps kComplete, and tut_size = 2.
  // An empty list stores size 0.
  for (int state : states) {
    store->setIntegerForKey(("tut_id_" + std::to_string(i)).c_str(), state);
    store->setIntegerForKey(("tut_step_" + std::to_string(i)).c_str(), simulation::TutorialMgr::kComplete);
    ++i;
  }
  store->setIntegerForKey("tut_size", i);
  store->setIntegerForKey("tut_state", 0);
  simulation::TutorialMgr::sharedMgr()->loadTutorial();
}

}  // namespace apptest
