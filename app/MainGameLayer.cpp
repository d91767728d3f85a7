#include "app/MainGameLayer.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"

namespace app {

namespace {
constexpr int kSubLayerZOrder = 1000;
}

engine::RefPtr<engine::Scene> MainGameLayer::scene() {
  auto scene = engine::Scene::create();
  if (auto layer = create()) scene->addChild(layer);
  return scene;
}

engine::RefPtr<MainGameLayer> MainGameLayer::create() { return engine::createWithInit<MainGameLayer>(); }

bool MainGameLayer::init() {
  if (!ZkLayer::init()) return false;
  // The main layer claims every touch that reaches it, so nothing below the game sees one.
  setTouchEnabled(true);
  setSwallowsTouches(true);
  return true;
}

void MainGameLayer::onEnter() {
  ZkLayer::onEnter();

  auto keyboard = engine::EventListenerKeyboard::create();
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, this);

  // The managers, in their fixed order of creation. The tutorial takes its sections of the
  // settings file, so it is registered before the catalogue reads the file.
  auto* logic = LogicMgr::sharedMgr();
  catalogue::GameSettingMgr::setTutorialSettingsConsumer(simulation::TutorialMgr::sharedMgr());
  catalogue::GameSettingMgr::sharedMgr();
  simulation::PlayerMgr::sharedMgr();

  logic->setMainGameLayer(this);
  GameMgr::sharedMgr()->setActiveLayer(this);
  zkextension::TextMgr::sharedMgr()->setLanguage(0);

  stack_.attach(this, this, kSubLayerZOrder);

  scheduleUpdate();
  active();
  if (auto* steps = logic->getLoadSteps()) steps->requestTicket();
}

bool MainGameLayer::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void MainGameLayer::onExit() {
  if (LogicMgr::sharedMgr()->getMainGameLayer() == this) LogicMgr::sharedMgr()->setMainGameLayer(nullptr);
  if (auto* game = GameMgr::peekMgr()) game->removeActiveLayer(this);
  ZkLayer::onExit();
}

void MainGameLayer::update(float dt) {
  zkextension::UtilMgr::sharedMgr()->updateTimeDiff(dt);
  const float tick = accumulator_.advance(dt);
  if (tick > 0) simulation::PlayerMgr::sharedMgr()->update(tick, false);
}

void MainGameLayer::showLogoStart() {
  logoStartShown_ = true;
  resumeCoverShown_ = false;
}

void MainGameLayer::showGameResume() { resumeCoverShown_ = true; }

void MainGameLayer::orientationUpdate(int, int, bool) {
  // The design resolution keeps its size in either orientation; the screens lay themselves out
  // again when they are built for the new one.
}

void MainGameLayer::onSubLayerCallback(zkextension::ZkLayer*, int) { popSubLayer(); }

void MainGameLayer::pushSubLayer(zkextension::ZkLayer* layer) { stack_.push(layer); }

int MainGameLayer::popSubLayer() { return stack_.pop(); }

void MainGameLayer::eraseSubLayer(zkextension::ZkLayer* layer) { stack_.erase(layer); }

}  // namespace app
