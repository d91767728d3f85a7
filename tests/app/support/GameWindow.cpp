/*
 * Runs the game in a real but hidden window and takes it down again. open makes the window and
 * points the file lookup at the built art, startGame shares the build settings and starts the
 * managers up to the main layer, and leaveLogo and grab then drive that layer and window. They use
 * window_ and layer_ unchecked, so open and startGame must both have returned true.
 */
#include "app/support/GameWindow.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/ManagerWiring.h"
#include "app/ScenePanelFactory.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/support/PictureWindow.h"
#include "engine/support/Touches.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/SpriteMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkShaderMgr.h"

namespace apptest {

bool GameWindow::open(const std::string& title, int width, int height) {
  if (!enginetest::artIsBuilt()) return fail("the art is not built");
  window_ = enginetest::openPictureWindow(title, width, height);
  if (!window_) return fail("no GL context can be created here: " + engine::GLWindow::lastError());
  engine::FileUtils::getInstance()->setDefaultResourceRootPath(enginetest::builtArt().string());
  return true;
}

bool GameWindow::startGame(const std::function<void()>& installHost) {
  const auto settings = zkextension::BuildSettings::loadFile((enginetest::builtArt() / "settings.json").string());
  if (!settings.settings) return fail("no build settings");
  zkextension::BuildSettings::setShared(*settings.settings);
  installHost();
  zkextension::ZkShaderMgr::purgeMgr();
  // Handed over by address: steps_ is a member so that it outlives this call.
  app::LogicMgr::sharedMgr()->setLoadSteps(&steps_);
  app::GameMgr::sharedMgr()->initSetting();
  // The cast gives null for a missing layer and for one of another class, so both end in the
  // failure below.
  layer_ = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
  if (layer_ == nullptr) return fail("no main scene");
  // The layer and its tab bar each have a player of their own, so both are replaced.
  layer_->setEffectPlayer([](int) {});
  layer_->getTabBar()->setEffectPlayer([](int) {});
  return true;
}

void GameWindow::leaveLogo(int frames) {
  // Set before the touch, so that "start" is handled for a player with an account.
  simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
  touch(layer_->getStartLabel());
  runFrames(frames);
}

engine::Image GameWindow::grab() {
  window_->drawFrame(0);
  return window_->captureFrame();
}

void GameWindow::close() {
  endGame();
  dropCachedArt();
  // endGame has ended the scene, so the bare pointer is cleared; the window goes last, after
  // everything that was drawn in it.
  layer_ = nullptr;
  window_.reset();
}

void GameWindow::endGame() {
  engine::Director::resetInstance();
  app::ScenePanelFactory::shared() = app::ScenePanelFactory{};
  app::purgeGameManagers();
  zkextension::TextMgr::purgeMgr();
  zkextension::UtilMgr::purgeMgr();
  zkextension::BuildSettings::clearShared();
}

void GameWindow::dropCachedArt() {
  zkextension::SpriteMgr::purgeMgr();
  enginetest::dropCachedArt();
  zkextension::ZkShaderMgr::purgeMgr();
}

void GameWindow::touch(const engine::Node* node) {
  enginetest::tapAt(enginetest::centreOf(node));
}

// Returns false so that a caller can keep the reason and leave in one statement.
bool GameWindow::fail(std::string why) {
  error_ = std::move(why);
  return false;
}

}  // namespace apptest
