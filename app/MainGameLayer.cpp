#include "app/MainGameLayer.h"
#include "app/ManagerWiring.h"

#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/UILoadingLayer.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/Scheduler.h"
#include "net/PacketMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "simulation/TutorialRules.h"
#include "war/BattleMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

namespace app {

namespace {
constexpr int kSubLayerZOrder = 1000;
constexpr const char* kLoadingDeadlineTimer = "loadingDeadline";
constexpr int kBackgroundZ = -20;
constexpr int kVillageZ = 1;
constexpr int kPanelZ = 2;
constexpr int kResourceBarZ = 5;
constexpr int kTabBarZ = 6;
}  // namespace

engine::RefPtr<engine::Scene> MainGameLayer::scene() {
  auto scene = engine::Scene::create();
  if (auto layer = create()) scene->addChild(layer);
  return scene;
}

engine::RefPtr<MainGameLayer> MainGameLayer::create() {
  return engine::createWithInit<MainGameLayer>();
}

MainGameLayer::~MainGameLayer() = default;

bool MainGameLayer::init() {
  if (!ZkLayer::init()) return false;
  // The main layer claims every touch that reaches it, so nothing below the game sees one.
  setTouchEnabled(true);
  setSwallowsTouches(true);
  effects_ = [](int id) { services::SoundMgr::sharedMgr()->playEffect(id); };
  // A cover nothing took down in time: online, the servers did not answer; offline nothing was
  // waited for that a server could bring, so there is nothing to alert about (and the network
  // manager is not made).
  loadingTimeout_ = [] {
    if (simulation::PlayerMgr::sharedMgr()->isOnline()) net::PacketMgr::sharedMgr()->serverError();
  };
  return true;
}

void MainGameLayer::playEffect(int id) {
  if (effects_) effects_(id);
}

void MainGameLayer::onEnter() {
  ZkLayer::onEnter();
  if (built_) return;
  built_ = true;
  auto* context = zkextension::appContext();
  f_ = context ? context->getDimensionFactor() : 1.0f;

  auto keyboard = engine::EventListenerKeyboard::create();
  keyboard->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::Back) GameMgr::sharedMgr()->showQuitPopup();
  };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard, this);

  // The managers, in their fixed order of creation. The tutorial takes its sections of the
  // settings file, so it is registered before the catalogue reads the file.
  auto* logic = LogicMgr::sharedMgr();
  catalogue::GameSettingMgr::setTutorialSettingsConsumer(simulation::TutorialMgr::sharedMgr());
  connectManagers();  // the hair manager is registered for its sections before the catalogue reads
  catalogue::GameSettingMgr::sharedMgr();
  auto* player = simulation::PlayerMgr::sharedMgr();
  war::BattleMgr::sharedMgr();

  logic->setMainGameLayer(this);
  GameMgr::sharedMgr()->setActiveLayer(this);
  player->setMainGame(this);
  zkextension::TextMgr::sharedMgr()->setLanguage(0);

  stack_.attach(this, this, kSubLayerZOrder);
  buildBackground();
  buildPanels();
  buildTapTargets();
  buildLogo();
  buildDisplays();
  buildOptionsButton();

  scheduleUpdate();
  active();
  showLogoScreen(false);
  services::SoundMgr::sharedMgr()->playBGM("bgm01", true);
  if (auto* steps = logic->getLoadSteps()) steps->requestTicket();
}

void MainGameLayer::onExit() {
  if (LogicMgr::sharedMgr()->getMainGameLayer() == this) LogicMgr::sharedMgr()->setMainGameLayer(nullptr);
  if (auto* game = GameMgr::peekMgr()) game->removeActiveLayer(this);
  // The managers may be gone already when the scene ends after them.
  if (auto* player = simulation::PlayerMgr::peekMgr()) player->setMainGame(nullptr);
  ZkLayer::onExit();
}

engine::Rect MainGameLayer::getPanelArea() const {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  return engine::Rect(0, 40 * f_, win.width, win.height - 235 * f_);
}

void MainGameLayer::buildBackground() {
  bgColor_ = engine::LayerColor::create(engine::Color4B(40, 74, 87, 255));
  addChild(bgColor_, kBackgroundZ);
  bgMain_ = zkextension::ZkNodeFactory::sprite("bg_main.png");
  if (auto* texture = bgMain_->getTexture()) texture->setAliasTexParameters();
  bgMain_->setScale(8);
  bgMain_->setAnchorPoint(engine::Vec2(0, 0));
  bgMain_->setPosition(0, 0);
  addChild(bgMain_, kBackgroundZ + 1);
}

void MainGameLayer::buildPanels() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const ScenePanelFactory& factory = ScenePanelFactory::shared();
  const engine::Rect area = getPanelArea();
  const engine::Rect warArea(0, 40 * f_, win.width, win.height - 310 * f_);
  panels_[0] = factory.make(factory.management, "management", area);
  panels_[1] = factory.make(factory.war, "war", warArea);
  panels_[2] = factory.make(factory.clan, "clan", area);
  panels_[3] = factory.make(factory.brush, "brush", area);
  panels_[4] = factory.make(factory.trade, "trade", area);
  for (auto& panel : panels_) {
    panel->setVisible(false);
    addChild(panel, kPanelZ);
  }
  rankGifts_ = factory.rankGifts ? factory.rankGifts : &guildGifts_;

  resourceBar_ = screens::UILayer::create();
  addChild(resourceBar_, kResourceBarZ);
  village_ = factory.makeVillage(engine::Rect(0, win.height - 195 * f_, win.width, 100 * f_));
  addChild(village_, kVillageZ);
  for (auto& panel : panels_) panel->setVillage(village_.get());
  tabBar_ = UITabLayer::create();
  tabBar_->setLogoQuery([this] { return logoShowing_; });
  tabBar_->setEffectPlayer([this](int id) { playEffect(id); });
  tabBar_->setFunc([this](int tab) { switchToTab(tab); });
  tabBar_->setLockedFunc([this](int tab) {
    const std::string text = simulation::tutorial_rules::lockedTabText(tab);
    showMessageNow(text);
  });
  addChild(tabBar_, kTabBarZ);
}

void MainGameLayer::update(float dt) {
  zkextension::UtilMgr::sharedMgr()->updateTimeDiff(dt);
  const float tick = accumulator_.advance(dt);
  if (tick > 0) {
    simulation::PlayerMgr::sharedMgr()->update(tick, false);
    resourceBar_->update(dt);
  }
  war::BattleMgr::sharedMgr()->update(dt);
  // The bubble follows what it points at (the tab bar slides in, tabs change, windows turn).
  placeBubble();
  // A display (a level-up, a gift, a new technology, the return report) covers the screen: the
  // talk bubble would show through its dimmed backdrop, its text over the display's, so it waits
  // hidden and comes back when the display closes.
  if (bubble_) bubble_->setVisible(!popupShowing_);
}

void MainGameLayer::orientationUpdate(int, int, bool) {
  // The design resolution keeps its size in either orientation; the screens lay themselves out
  // again when they are built for the new one.
}

void MainGameLayer::onSubLayerCallback(zkextension::ZkLayer*, int) {
  popSubLayer();
}

void MainGameLayer::pushSubLayer(zkextension::ZkLayer* layer) {
  stack_.push(layer);
}

int MainGameLayer::popSubLayer() {
  return stack_.pop();
}

void MainGameLayer::eraseSubLayer(zkextension::ZkLayer* layer) {
  stack_.erase(layer);
}

void MainGameLayer::showLoading(float delay) {
  if (isLoadingShown()) return;
  loading_ = UILoadingLayer::create();
  if (delay > 0) {
    loadingPending_ = true;
    pushSubLayerWithDelay(loading_.get(), delay);
  } else {
    pushSubLayer(loading_.get());
  }
  engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
  scheduler->unschedule(kLoadingDeadlineTimer, this);
  UILoadingLayer* shown = loading_.get();
  scheduler->scheduleOnce(
      [this, shown](float) {
        // Only the cover this deadline was set for: one shown later has its own.
        if (loading_.get() != shown || !isLoadingShown()) return;
        hideLoading();
        if (loadingTimeout_) loadingTimeout_();
      },
      this, kLoadingDeadlineTimer, delay + kLoadingDeadline, false);
}

void MainGameLayer::hideLoading() {
  // Only the cover goes: whatever else is on the stack stays. A cover still waiting for its
  // delayed push is dropped too.
  engine::Director::getInstance()->getScheduler()->unschedule(kLoadingDeadlineTimer, this);
  if (!loading_) return;
  engine::RefPtr<UILoadingLayer> cover = loading_;
  loading_.reset();
  loadingPending_ = false;
  if (stack_.contains(cover.get())) eraseSubLayer(cover.get());
}

void MainGameLayer::pushSubLayerWithDelayCallback(zkextension::ZkLayer* layer) {
  // A loading cover taken away before its delay ran out is not pushed any more.
  if (dynamic_cast<UILoadingLayer*>(layer)) {
    if (layer != loading_.get()) return;
    loadingPending_ = false;
  }
  pushSubLayer(layer);
}

bool MainGameLayer::isLoadingShown() const {
  // The cover counts while it is on the stack or waiting for its delay (something else may
  // have popped it).
  return loading_ && (loadingPending_ || stack_.contains(loading_.get()));
}

}  // namespace app
