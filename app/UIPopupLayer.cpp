/*
 * Builds a popup's veil, picture and text, and takes the popup down when a touch ends. setContent
 * or setNewTech fills it, and entering the stack makes it active, without which a touch end does
 * not close it. Closing keeps a fixed order: milestone readiness, the pop from the parent, then
 * the one-time callback.
 */
#include "app/UIPopupLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkNodeFactory.h"

namespace app {

engine::RefPtr<UIPopupLayer> UIPopupLayer::create() {
  return engine::createWithInit<UIPopupLayer>();
}

bool UIPopupLayer::init() {
  if (!ZkLayer::init()) return false;
  setTouchEnabled(true);
  setSwallowsTouches(true);
  return true;
}

void UIPopupLayer::onEnter() {
  ZkLayer::onEnter();
  active();
}

void UIPopupLayer::setSources(simulation::PlayerMgr* player, const catalogue::GameSettingMgr* catalogue) {
  player_ = player;
  catalogue_ = catalogue;
}

// Calling this again replaces the content, as the earlier three nodes leave the tree before new
// ones join. The veil is added first so the picture and text stand over it.
void UIPopupLayer::setContent(const std::string& picture, const std::string& textId) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  if (veil_) veil_->removeFromParent();
  if (picture_) picture_->removeFromParent();
  if (text_) text_->removeFromParent();
  veil_ = engine::LayerColor::create(kVeil, win.width, win.height);
  addChild(veil_);
  picture_ = zkextension::ZkNodeFactory::sprite(picture);
  picture_->setScale(2);
  picture_->setPosition(0.5f * win.width, 0.7f * win.height);
  addChild(picture_);
  text_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0),
                                                  zkextension::TextMgr::sharedMgr()->getString(textId),
                                                  engine::TextHAlignment::Center);
  text_->setPosition(0.5f * win.width, 0.5f * win.height);
  addChild(text_);
}

bool UIPopupLayer::setNewTech(int id) {
  const catalogue::GameSettingMgr* catalogue = catalogue_ ? catalogue_ : catalogue::GameSettingMgr::sharedMgr();
  const catalogue::ResearchSetting* tech = catalogue->getResearch(id);
  // An unknown id returns before anything changes, so earlier content and newTech_ stay as they
  // were.
  if (!tech) return false;
  setContent(tech->getPicture(), tech->getNameId());
  newTech_ = true;
  return true;
}

void UIPopupLayer::close() {
  if (newTech_) (player_ ? player_ : simulation::PlayerMgr::sharedMgr())->setReadyForMilestone();
  if (auto* parent = getParentLayer()) parent->popSubLayer();
  if (onClosed_) {
    // The member is emptied before the call, so a callback that closes again or sets a new
    // callback does not run this one twice.
    auto onClosed = std::move(onClosed_);  // once
    onClosed_ = nullptr;
    onClosed();
  }
}

bool UIPopupLayer::onTouchBegan(engine::Touch*, engine::Event*) {
  return true;
}

void UIPopupLayer::onTouchEnded(engine::Touch*, engine::Event*) {
  engine::RefPtr<UIPopupLayer> self = engine::RefPtr<UIPopupLayer>::retain(this);  // popping drops the stack's
  if (isActive()) close();
}

}  // namespace app
