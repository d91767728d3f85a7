// The logo screen of the main scene: built at entry, shown at start-up, during maintenance and
// while the game is in the background; "start", the rate button and the sound switch.
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/NativeAlert.h"
#include "app/UILoadingLayer.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/FadeTo.h"
#include "engine/MoveTo.h"
#include "engine/RepeatForever.h"
#include "engine/Sequence.h"
#include "services/AdMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "war/BattleMgr.h"
#include "zkextension/ZkNodeFactory.h"

namespace app {

namespace {
constexpr int kLogoZ = 20;
constexpr int kStartEffect = 8;
constexpr int kStartBlinkTag = 7301;
// buildLogo measures the literal text "Get 20" to place the gold icon, so a new amount must be
// changed there as well.
constexpr int kRateGold = 20;

// A node's box in the layer's space widened by margin on every side.
engine::Rect widened(const engine::Node* node, float margin) {
  return node->getBoundingBox().widened(margin);
}
}  // namespace

void MainGameLayer::buildLogo() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  logo_ = zkextension::ZkNodeFactory::sprite("logo/logo.png");
  if (auto* texture = logo_->getTexture()) texture->setAliasTexParameters();
  logo_->setScale(6);
  logo_->setPosition(win.width / 2, win.height * 0.62f);
  addChild(logo_, kLogoZ);

  version_ = zkextension::ZkNodeFactory::bitmapLabel(font, kVersion);
  // Under the logo picture (60 points under the logo's centre when there is no picture).
  const float logoBottom =
      logo_->getContentSize().height > 0 ? logo_->getBoundingBox().getMinY() : win.height * 0.62f - 50 * f();
  version_->setPosition(win.width / 2, logoBottom - 10 * f());
  addChild(version_, kLogoZ);

  credit_ = zkextension::ZkNodeFactory::bitmapLabel(font, kCredit, engine::TextHAlignment::Center);
  credit_->setPosition(win.width / 2, 16 * f());
  addChild(credit_, kLogoZ);

  // The dark letters stand out on the sky and the clouds.
  start_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(2, 1), "start");
  start_->setPosition(win.width / 2, win.height * 0.3f);
  addChild(start_, kLogoZ);

  soundSwitch_ = zkextension::ZkNodeFactory::sprite("ico/btn/btn_snd01.png");
  soundSwitch_->setPosition(win.width - 30 * f(), win.height - 30 * f());
  addChild(soundSwitch_, kLogoZ);
  updateSoundSwitch();

  rateButton_ = zkextension::ZkNodeFactory::sprite("ico/btn/btn_rate.png");
  rateButton_->setPosition(win.width / 2 - 50 * f(), win.height * 0.16f);
  addChild(rateButton_, kLogoZ);
  rateLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, kRateText);
  rateLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
  rateLabel_->setPosition(rateButton_->getPositionX() + 20 * f(), rateButton_->getPositionY());
  addChild(rateLabel_, kLogoZ);
  // The gold icon sits in the gap of the second line ("Get 20   Free!").
  const float before = zkextension::ZkNodeFactory::bitmapLabel(font, "Get 20")->getContentSize().width;
  const float gap = zkextension::ZkNodeFactory::bitmapLabel(font, "   ")->getContentSize().width;
  const float lineHeight = rateLabel_->getContentSize().height / 2;
  rateGold_ = zkextension::ZkNodeFactory::sprite("ico/resource/ico_gold.png");
  rateGold_->setScale(0.5f);
  rateGold_->setPosition(rateLabel_->getPositionX() + before + gap / 2, rateLabel_->getPositionY() - lineHeight / 2);
  addChild(rateGold_, kLogoZ + 1);
}

void MainGameLayer::updateSoundSwitch() {
  const bool on = services::SoundMgr::sharedMgr()->getBGMOn();
  zkextension::ZkNodeFactory::setPicture(soundSwitch_.get(), on ? "ico/btn/btn_snd01.png" : "ico/btn/btn_snd02.png");
}

bool MainGameLayer::isLogoStartShown() const {
  return logoShowing_ && start_ && start_->isVisible();
}

void MainGameLayer::showLogoScreen(bool showStart) {
  if (logoShowing_) return;
  logoShowing_ = true;
  tabBarIn_ = false;
  for (auto& panel : panels_) panel->setVisible(false);
  showTapTargets(false);
  tabBar_->stopAllActions();
  tabBar_->setPosition(0, -50 * f());
  resourceBar_->stopAllActions();
  resourceBar_->setPosition(0, 100 * f());
  village_->setFullScreen(true);
  for (engine::Node* n : {static_cast<engine::Node*>(logo_.get()), static_cast<engine::Node*>(version_.get())}) {
    n->stopAllActions();
    n->setOpacity(255);
    n->setVisible(true);
  }
  credit_->setVisible(true);
  soundSwitch_->setVisible(true);
  updateSoundSwitch();
  start_->setVisible(showStart);
  if (!showStart) showLoading(0);
  const bool canRate = simulation::PlayerMgr::sharedMgr()->canRate();
  rateButton_->setVisible(canRate);
  rateLabel_->setVisible(canRate);
  rateGold_->setVisible(canRate);
  // "start" blinks for ever: full, down to a quarter in 1 s, back to full in 1 s, held 1 s. It
  // never fades out of sight: over the light clouds behind it a faint word could not be read.
  start_->stopAllActions();
  start_->setOpacity(kStartBright);
  auto blink = engine::RepeatForever::create(engine::Sequence::create(
      {engine::FadeTo::create(1, kStartDim), engine::FadeTo::create(1, kStartBright), engine::DelayTime::create(1)}));
  blink->setTag(kStartBlinkTag);
  start_->runAction(blink);
}

void MainGameLayer::showLogoStart() {
  start_->setVisible(true);
  resumeCover_ = false;
  hideLoading();
  showReturnReport();
}

void MainGameLayer::hideLogoScreen() {
  credit_->setVisible(false);
  start_->setVisible(false);
  soundSwitch_->setVisible(false);
  rateButton_->setVisible(false);
  rateLabel_->setVisible(false);
  rateGold_->setVisible(false);
  for (engine::Node* n : {static_cast<engine::Node*>(logo_.get()), static_cast<engine::Node*>(version_.get())}) {
    n->stopAllActions();
    engine::RefPtr<engine::Node> node = engine::RefPtr<engine::Node>::retain(n);
    n->runAction(engine::Sequence::create(
        {engine::FadeTo::create(0.2f, 0), engine::CallFunc::create([node] { node->setVisible(false); })}));
  }
  resourceBar_->stopAllActions();
  resourceBar_->runAction(
      engine::Sequence::create({engine::DelayTime::create(0.5f), engine::MoveTo::create(0.2f, engine::Vec2(0, 0)),
                                engine::DelayTime::create(0.5f), engine::CallFunc::create([this] { setHideLogo(); })}));
  tabBar_->stopAllActions();
  tabBar_->runAction(
      engine::Sequence::create({engine::DelayTime::create(0.5f), engine::MoveTo::create(0.2f, engine::Vec2(0, 0)),
                                engine::CallFunc::create([this] {
                                  tabBarIn_ = true;
                                  showNext();
                                })}));
  showTapTargets(true);
  village_->setFullScreen(false);
  switchClick();
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  const int before = tutorial->getCurrentState();
  tutorial->checkAllTutorial(false);
  tabBar_->updateTabButton();
  // A tap step whose amount the village reached while away (its stores filled) is done: the
  // player is not asked to tap for what is already there.
  if (!advanceTapSteps()) {
    const int state = tutorial->getCurrentState();
    if (state >= 3 && state <= 6) {
      updateDisplay();
    } else if (state != 0 && state != before) {
      // A state whose moment came while the player was away (its hint had nobody to start it,
      // its prerequisite being done only later) starts now: its goal is told and its tab marked,
      // never opened in silence.
      showTutorialMessage();
      const int mark = simulation::tutorial_rules::hintTab(state);
      if (mark > 0) tabBar_->showAttention(mark);
    }
  }
  deactive();
}

void MainGameLayer::setHideLogo() {
  logoShowing_ = false;
  active();
  // The messages that waited for the logo screen to go: the first shows now.
  if (!bubble_ && !waitingMessages_.empty()) clearTutorial(false);
}

void MainGameLayer::hideLogoScreenForNewGame() {
  showLoading(0);
  // The loading display covers 4 s, and hideLogoScreen then needs another 1.2 s, so the layer
  // takes touches about 5.2 s after this call.
  runAction(engine::Sequence::create({engine::DelayTime::create(4), engine::CallFunc::create([this] {
                                        hideLoading();
                                        hideLogoScreen();
                                      })}));
}

void MainGameLayer::maintenance() {
  showLogoScreen(false);
  // Needed when the logo screen was already up with "start" showing, because showLogoScreen then
  // returns without hiding it.
  start_->setVisible(false);
  deactive();
}

void MainGameLayer::showGameResume() {
  auto* battle = war::BattleMgr::peekMgr();
  if (battle && !battle->isIdle()) return;
  resumeCover_ = true;
  showLogoScreen(false);
  // Drawing stops in the background: the cover goes on screen now, not at the next frame.
  engine::Director::getInstance()->drawScene();
}

void MainGameLayer::newGame() {
  showCreateAccount();
}

void MainGameLayer::showCreateAccount() {
  // The parts are hidden one by one and logoShowing_ stays true: hideLogoScreen would bring in the
  // bars and open the village before there is an account.
  logo_->setVisible(false);
  version_->setVisible(false);
  soundSwitch_->setVisible(false);
  rateButton_->setVisible(false);
  rateLabel_->setVisible(false);
  rateGold_->setVisible(false);
  start_->setVisible(false);
  const ScenePanelFactory& factory = ScenePanelFactory::shared();
  account_ = factory.make(factory.account, "account", engine::Rect(engine::Vec2(), getContentSize()));
  pushSubLayer(account_.get());
}

void MainGameLayer::closeCreateAccount() {
  logo_->setVisible(true);
  version_->setVisible(true);
  // The panel is taken out while account_ still holds it, since its pointer comes from there.
  if (account_) eraseSubLayer(account_.get());
  account_.reset();
  // With "start" hidden, touchLogo cannot open the account panel a second time.
  start_->setVisible(false);
}

bool MainGameLayer::touchLogo(const engine::Vec2& p) {
  if (rateButton_->isVisible() &&
      (widened(rateButton_.get(), kTouchMargin).containsPoint(p) || rateLabel_->getBoundingBox().containsPoint(p))) {
    services::AdMgr::sharedMgr()->rateApp();
    rewardRating();
    return true;
  }
  if (soundSwitch_->isVisible() && widened(soundSwitch_.get(), kTouchMargin).containsPoint(p)) {
    auto* sound = services::SoundMgr::sharedMgr();
    sound->switchBGMOn();
    sound->switchEffectOn();
    updateSoundSwitch();
    return true;
  }
  if (start_->isVisible() && widened(start_.get(), kTouchMargin).containsPoint(p)) {
    playEffect(kStartEffect);
    if (!simulation::PlayerMgr::sharedMgr()->hasAccount()) {
      newGame();
    } else {
      hideLogoScreen();
    }
    return true;
  }
  return false;
}

void MainGameLayer::rewardRating() {
  auto* player = simulation::PlayerMgr::sharedMgr();
  if (player->state().haveRated) return;  // rated once, rewarded once
  player->setHaveRate();
  player->addResource(8, kRateGold);
  NativeAlert::show("", kThanks, "OK");
  rateButton_->setVisible(false);
  rateLabel_->setVisible(false);
  rateGold_->setVisible(false);
}

void MainGameLayer::askRateApp() {
  services::AdMgr::sharedMgr()->askRateApp([this] { rewardRating(); });
}

}  // namespace app
