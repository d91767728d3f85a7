/*
 * Runs the button as a small state machine: state_ decides what a tap does in run(), while the
 * labels follow timeLeft_ and price_. init opens it as free or gold; the owner then feeds frame
 * times to updateRefreshTime, which turns the button free when the countdown ends. run() does not
 * restart the countdown, so the owner calls refreshCountDown after each refresh. With payOnAnswer
 * set, the price waits in owed_ between run() and answered().
 */
#include "services/RefreshButton.h"

#include "engine/EaseSineOut.h"
#include "services/AdMgr.h"
#include "engine/MoveTo.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

#include <cmath>

namespace services {

namespace {

constexpr const char* kFreeImage = "btn_enable.png";
constexpr const char* kGoldImage = "btn_gold.png";
constexpr float kIconSlide = 0.5f;
constexpr float kLabelSize = 9.0f;

std::string shortPrice(int price) {
  return zkextension::UtilMgr::convertDoubleToShortForm(price, 4, false, 2, "", true);
}

}  // namespace

void RefreshButton::Wallet::advertVideo(Callback click, Callback close) {
  AdMgr::sharedMgr()->showRewardedVideo(std::move(click), std::move(close));
}

// With a fixed price, perGold carries the price itself and the time is ignored. Otherwise 150 s at
// 60 s per gold gives 2, and 59 s gives 0, which init treats as free.
int RefreshButton::priceAtCreation(float timeLeft, float perGold, bool fixedPrice) {
  if (fixedPrice) return static_cast<int>(perGold);
  if (timeLeft <= 0 || perGold <= 0) return 0;
  return static_cast<int>(timeLeft / perGold);
}

// Rounds where the creation price truncates: 600 s at 60 s per gold gives 599 / 60 + 1 = 10.98, so
// 11, where priceAtCreation gives 10. With 1 s left it is still 1.
int RefreshButton::priceWhileCounting(float timeLeft, float perGold) {
  if (timeLeft <= 0 || perGold <= 0) return 0;
  return static_cast<int>(std::lround((timeLeft - 1) / perGold + 1));
}

engine::RefPtr<RefreshButton> RefreshButton::create(float period, float timeLeft, float perGoldOrPrice, Callback action,
                                                    Callback second, bool fixedPrice) {
  return engine::createWithInit<RefreshButton>(period, timeLeft, perGoldOrPrice, std::move(action), std::move(second),
                                               fixedPrice);
}

bool RefreshButton::init(float period, float timeLeft, float perGoldOrPrice, Callback action, Callback second,
                         bool fixedPrice) {
  if (!Node::init()) return false;
  period_ = period;
  timeLeft_ = timeLeft;
  perGold_ = perGoldOrPrice;
  fixedPrice_ = fixedPrice;
  action_ = std::move(action);
  second_ = std::move(second);

  button_ = zkextension::ZkNodeFactory::sprite(kFreeImage);
  image_ = kFreeImage;
  addChild(button_);
  const engine::Size size = button_->getContentSize();
  refreshIcon_ = zkextension::ZkNodeFactory::sprite("ico/resource/ico_refresh.png");
  refreshIcon_->setScale(0.5f);
  addChild(refreshIcon_);
  priceLabel_ = zkextension::ZkNodeFactory::systemLabel("", "", kLabelSize);
  priceLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
  // Children are placed about the button's centre, so a picture 100 wide puts the price's right
  // edge at 80 - 50 = 30 and the gold icon's left edge at 31.
  priceLabel_->setPosition(size.width * 0.8f - size.width / 2, 0);
  addChild(priceLabel_);
  goldIcon_ = zkextension::ZkNodeFactory::sprite("ico/resource/ico_gold.png");
  goldIcon_->setScale(0.3f);
  // Just right of the right-aligned price, whatever size the image set gives the pictures.
  goldIcon_->setAnchorPoint(engine::Vec2(0, 0.5f));
  goldIcon_->setPosition(size.width * 0.8f - size.width / 2 + 1, 0);
  addChild(goldIcon_);
  videoIcon_ = zkextension::ZkNodeFactory::sprite("ico/resource/ico_ad.png");
  videoIcon_->setScale(0.4f);
  videoIcon_->setPosition(size.width * 0.25f, 0);
  videoIcon_->setVisible(false);
  addChild(videoIcon_);
  countDown_ = zkextension::ZkNodeFactory::systemLabel("", "", kLabelSize);
  countDown_->setPosition(0, -size.height / 2 - 6);
  addChild(countDown_);

  setPrice(priceAtCreation(timeLeft_, perGold_, fixedPrice_));
  // Less time than one gold buys truncates to price 0, so the button can open free with its
  // countdown still running and shown.
  if (price_ == 0 || timeLeft_ <= 0) {
    state_ = kFree;
    setImage(kFreeImage);
    priceLabel_->setVisible(false);
    goldIcon_->setVisible(false);
    videoIcon_->setVisible(false);
    countDown_->setVisible(timeLeft_ > 0);
  } else {
    state_ = kGold;
    setImage(kGoldImage);
    refreshIcon_->setPositionX(-size.width * 0.35f);
  }
  // The creation price stands until the first update.
  showTimeLeft();
  return true;
}

void RefreshButton::setImage(const char* name) {
  image_ = name;
  zkextension::ZkNodeFactory::setPicture(button_.get(), name);
}

void RefreshButton::setPrice(int price) {
  price_ = price;
  priceLabel_->setString(shortPrice(price));
}

void RefreshButton::run() {
  // Asked before the state is looked at, so a refusal also stops free and video refreshes. A
  // missing hook or an empty reason lets the tap through.
  if (const std::string reason = wallet_.refusal ? wallet_.refusal() : std::string(); !reason.empty()) {
    if (wallet_.effect) wallet_.effect(5);
    if (wallet_.alert) wallet_.alert(reason);
    return;
  }
  switch (state_) {
    case kVideo:
      if (wallet_.showVideo) wallet_.showVideo(action_, action_);
      break;
    case kGold: {
      const double gold = wallet_.gold ? wallet_.gold() : 0.0;
      // Holding exactly the price is enough. Without a gold hook the tap counts as refused, even
      // at price 0.
      if (wallet_.gold && gold >= price_) {
        if (wallet_.effect) wallet_.effect(4);
        // The debt is recorded before action_ runs, so an owner that calls answered() from inside
        // the action still pays.
        if (wallet_.payOnAnswer)
          owed_ = price_;
        else if (wallet_.pay)
          wallet_.pay(price_);
        if (action_) action_();
      } else {
        if (wallet_.effect) wallet_.effect(5);
        if (wallet_.alert) wallet_.alert(kNeedGold);
      }
      break;
    }
    default:
      if (action_) action_();
      break;
  }
}

void RefreshButton::answered() {
  const int owed = owed_;
  // Cleared before paying, so a repeated answer, or one arriving from within pay, finds nothing
  // owed.
  owed_ = 0;
  if (owed > 0 && wallet_.pay) wallet_.pay(owed);
}

bool RefreshButton::updateRefreshTime(float dt) {
  if (timeLeft_ <= 0) return false;
  accumulator_ += dt;
  // Frame times add up until half a second is reached, then the whole sum is taken off, so no time
  // is lost: three frames of 0.2 s remove 0.6 s at once.
  if (accumulator_ < kStep) return false;
  timeLeft_ -= accumulator_;
  accumulator_ = 0;
  if (timeLeft_ <= 0) {
    // showFree sets timeLeft_ to 0, so later calls stop at the first check and true is reported
    // once per countdown.
    showFree();
    return true;
  }
  updateCountDown();
  return false;
}

void RefreshButton::showFree() {
  state_ = kFree;
  timeLeft_ = 0;
  setImage(kFreeImage);
  priceLabel_->setVisible(false);
  goldIcon_->setVisible(false);
  videoIcon_->setVisible(false);
  countDown_->setVisible(false);
  refreshIcon_->stopAllActions();
  refreshIcon_->runAction(engine::EaseSineOut::create(engine::MoveTo::create(kIconSlide, engine::Vec2(0, 0))));
}

void RefreshButton::setRefreshTimeLeft(float t) {
  timeLeft_ = t;
  updateCountDown();
}

void RefreshButton::showTimeLeft() {
  if (timeLeft_ <= 0) {
    countDown_->setString("0");
  } else {
    // Whole seconds, rounded down: 12.9 s left is shown as 12.
    countDown_->setString(zkextension::UtilMgr::convertDoubleToTimeShortForm(std::floor(timeLeft_), 3, "", false));
  }
}

void RefreshButton::updateCountDown() {
  showTimeLeft();
  // With a fixed price perGold_ is a price, not seconds per gold, so the formula must not be
  // applied to it.
  if (!fixedPrice_) {
    const int price = priceWhileCounting(timeLeft_, perGold_);
    if (price != price_) setPrice(price);
  }
}

void RefreshButton::refreshCountDown() {
  timeLeft_ = period_;
  accumulator_ = 0;
  state_ = kGold;
  setImage(kGoldImage);
  priceLabel_->setVisible(true);
  goldIcon_->setVisible(true);
  videoIcon_->setVisible(false);
  countDown_->setVisible(true);
  // A slide to the centre begun by showFree may still be running and would carry the icon away
  // from its place at the left.
  refreshIcon_->stopAllActions();
  refreshIcon_->setPosition(-button_->getContentSize().width * 0.35f, 0);
  updateCountDown();
}

void RefreshButton::showCoin() {
  // With the countdown run out the refresh is free: a gold state here would charge for a button
  // that looks free, and no countdown would ever bring it back.
  if (timeLeft_ <= 0) return;
  state_ = kGold;
  goldIcon_->setVisible(true);
  priceLabel_->setVisible(true);
  videoIcon_->setVisible(false);
}

// The countdown goes on underneath: when it ends, updateRefreshTime still turns the button free.
void RefreshButton::showVideo() {
  state_ = kVideo;
  videoIcon_->setVisible(true);
  goldIcon_->setVisible(false);
  priceLabel_->setVisible(false);
}

void RefreshButton::showDone() {
  videoIcon_->setVisible(false);
  goldIcon_->setVisible(false);
  priceLabel_->setVisible(false);
}

bool RefreshButton::isInside(const engine::Vec2& point) const {
  if (!isVisible()) return false;
  // The button picture's box is in this node's space, so the point goes from the parent's space
  // through world space into it. Without a parent the point is taken as a world point.
  const engine::Vec2 local = convertToNodeSpace(getParent() ? getParent()->convertToWorldSpace(point) : point);
  return button_->getBoundingBox().widened(kTouchMargin).containsPoint(local);
}

}  // namespace services
