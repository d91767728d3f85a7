// The main scene's effects: falling coins and their collection, floating values, the god-power
// and rank-gift displays and the queue they wait in.
#include "app/MainGameLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/FadeOut.h"
#include "engine/FadeTo.h"
#include "engine/JumpBy.h"
#include "engine/RemoveSelf.h"
#include "engine/RotateTo.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/Spawn.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace app {

namespace {
// Drops gold coins that the player can tap, floats short texts upward, and runs the full-screen
// displays one at a time. A drop adds to a shared round of counters; each coin leaves through
// resolveCoin, by tap or by time-out, and the last one reports the tapped total to PlayerMgr.
// Displays share popupShowing_: a request made while it is set, or while the logo screen shows,
// waits in popupQueue_. When a display ends, showNextWithEnd clears the flag and starts the next
// in line.
constexpr int kCoinZ = 7;
constexpr int kPopValueZ = 10;
constexpr int kFlashZ = 40;
constexpr int kDisplayZ = 41;
constexpr int kGodPowerEffect = 6;
constexpr int kCoinEffect = 9;
constexpr int kGold = 8;
constexpr std::uint8_t kFlashOpacity = 153;

float randomIn(float a, float b) {
  return zkextension::ZkMath::randomFloat(a, b);
}
}  // namespace

void MainGameLayer::buildDisplays() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // The display nodes are built once, hidden, and reused by every run, so each run must reset
  // their scale, opacity and actions itself.
  flash_ = engine::LayerColor::create(engine::Color4B(255, 221, 37, kFlashOpacity));
  flash_->setVisible(false);
  addChild(flash_, kFlashZ);
  godIcon_ = zkextension::ZkNodeFactory::sprite("ico/resource/ico_god.png");
  godIcon_->setPosition(win.width / 2, win.height / 2);
  godIcon_->setVisible(false);
  addChild(godIcon_, kDisplayZ);
  rankLogo_ = zkextension::ZkNodeFactory::sprite("logo/logo_victory.png");
  rankLogo_->setPosition(win.width / 2, win.height / 2);
  rankLogo_->setVisible(false);
  addChild(rankLogo_, kDisplayZ);
}

// --- Coins ---------------------------------------------------------------------------------

void MainGameLayer::coinEffect(int n) {
  if (n <= 0) return;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // A second drop while coins are still out joins the same round, so the total is reported only
  // when the coins of both drops are gone.
  coinsDropped_ += n;
  for (int i = 0; i < n; ++i) {
    auto coin = zkextension::ZkNodeFactory::sprite("ico/resource/ico_gold.png");
    // The start height is 170 to 175 points (times f) below the top edge: 195 less 20 to 25.
    coin->setPosition(randomIn(0.2f, 0.8f) * win.width, win.height - 195 * f() + randomIn(0.2f, 0.25f) * 100 * f());
    coin->setScale(0);
    addChild(coin, kCoinZ);
    coins_.push_back(coin);
    const float jumpTime = randomIn(0.5f, 0.8f);
    const engine::Vec2 jump(randomIn(-20, 20) * f(), randomIn(10, 25) * f());
    const float height = randomIn(20, 50) * f();
    const float turn = zkextension::ZkMath::random(2) == 0 ? 360.0f : -360.0f;
    // The raw pointer serves as the coin's identity. Left alone, a coin lasts 1.7 to 2.2 s (delay,
    // 0.1 s growth, jump, 1 s rest) and then resolves as not collected.
    engine::Sprite* raw = coin.get();
    coin->runAction(engine::Sequence::create({
        engine::DelayTime::create(randomIn(0.1f, 0.3f)),
        engine::ScaleTo::create(0.1f, 1),
        engine::Spawn::create(
            {engine::JumpBy::create(jumpTime, jump, height, 1), engine::RotateTo::create(jumpTime, turn)}),
        engine::DelayTime::create(1),
        engine::CallFunc::create([this, raw] { resolveCoin(raw, false); }),
    }));
  }
}

bool MainGameLayer::collectCoinAt(const engine::Vec2& point) {
  for (auto& coin : coins_) {
    engine::Rect area = coin->getBoundingBox();
    area.origin.x -= kTouchMargin;
    area.origin.y -= kTouchMargin;
    area.size.width += 2 * kTouchMargin;
    area.size.height += 2 * kTouchMargin;
    if (!area.containsPoint(point)) continue;
    engine::Sprite* raw = coin.get();
    playEffect(kCoinEffect);
    simulation::PlayerMgr::sharedMgr()->addResource(kGold, 1);
    popValue("+1", raw->getPosition());
    // This erases from coins_ and so invalidates the loop's iterator and reference; the return
    // must follow at once. One touch therefore takes one coin, the earliest dropped under the
    // point.
    resolveCoin(raw, true);
    return true;
  }
  return false;
}

void MainGameLayer::resolveCoin(engine::Sprite* coin, bool collected) {
  auto it = std::find_if(coins_.begin(), coins_.end(), [coin](const auto& c) { return c.get() == coin; });
  // A coin already resolved is no longer in the list, so it can't be counted twice.
  if (it == coins_.end()) return;
  // Keeps the sprite alive once the list and the parent have let go of it.
  engine::RefPtr<engine::Sprite> held = *it;
  coins_.erase(it);
  held->stopAllActions();
  held->removeFromParent();
  ++coinsResolved_;
  if (collected) ++coinsCollected_;
  if (coinsResolved_ >= coinsDropped_) {
    // With 5 coins dropped, 3 tapped and 2 timed out, the fifth to resolve reports 3. The counters
    // are cleared before the call, so a drop started from inside it would open a fresh round.
    const int gathered = coinsCollected_;
    coinsDropped_ = coinsResolved_ = coinsCollected_ = 0;
    simulation::PlayerMgr::sharedMgr()->addBattleCoin(gathered);
  }
}

// --- Floating values -----------------------------------------------------------------------

void MainGameLayer::popValue(const std::string& text, const engine::Vec2& position) {
  auto label = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(2, 0), text);
  label->setPosition(position);
  addChild(label, kPopValueZ);
  const engine::Vec2 jump(randomIn(-30, 30) * f(), randomIn(20, 30) * f());
  label->runAction(engine::Sequence::create({engine::JumpBy::create(0.3f, jump, 30, 1), engine::RemoveSelf::create()}));
}

// --- Displays and their queue --------------------------------------------------------------

void MainGameLayer::showGodPower() {
  if (popupShowing_ || logoShowing_) {
    popupQueue_.push_back(kPopupGodPower);
    return;
  }
  runGodPowerDisplay();
}

void MainGameLayer::showRankGift() {
  if (popupShowing_ || logoShowing_) {
    popupQueue_.push_back(kPopupRankGift);
    return;
  }
  runRankGiftDisplay();
}

void MainGameLayer::showNext() {
  if (popupShowing_ || popupQueue_.empty()) return;
  // While the logo screen shows, the queue waits for the tab bar to slide in.
  if (logoShowing_ && !tabBarIn_) return;
  // The entry is removed before it runs, because a rank gift display with no gift ends at once and
  // calls showNext again from within.
  const int next = popupQueue_.front();
  popupQueue_.pop_front();
  if (next == kPopupGodPower) {
    runGodPowerDisplay();
  } else if (next == kPopupReturnReport) {
    runReturnReport();
  } else if (next == kPopupNewTech) {
    runNewTechPopup();
  } else {
    // Any other value lands here, so a new popup kind needs its own branch above.
    runRankGiftDisplay();
  }
}

void MainGameLayer::showNextWithEnd() {
  // The flag must fall first, or showNext would return without doing anything.
  popupShowing_ = false;
  showNext();
}

void MainGameLayer::runFlash() {
  // Also cancels the hide step of an earlier flash, which could otherwise blank the new one. The
  // flash takes 1.4 s (0.2 + 1 + 0.2), as long as the displays it accompanies.
  flash_->stopAllActions();
  flash_->setOpacity(0);
  flash_->setVisible(true);
  engine::RefPtr<engine::LayerColor> flash = flash_;
  flash_->runAction(engine::Sequence::create({engine::FadeTo::create(0.2f, kFlashOpacity), engine::DelayTime::create(1),
                                              engine::FadeTo::create(0.2f, 0),
                                              engine::CallFunc::create([flash] { flash->setVisible(false); })}));
}

void MainGameLayer::runGodPowerDisplay() {
  popupShowing_ = true;
  playEffect(kGodPowerEffect);
  runFlash();
  godIcon_->stopAllActions();
  godIcon_->setScale(0);
  godIcon_->setOpacity(255);
  godIcon_->setVisible(true);
  // Two actions run side by side: this one grows the icon, the next fades it after 0.2 s and ends
  // the display.
  godIcon_->runAction(engine::Sequence::create({engine::ScaleTo::create(0.2f, 10), engine::ScaleTo::create(1.2f, 14)}));
  godIcon_->runAction(engine::Sequence::create({
      engine::DelayTime::create(0.2f),
      engine::FadeOut::create(1.2f),
      engine::CallFunc::create([this] {
        // Hidden before the next display starts, since that may be this same icon again. The flag
        // is still set during the PlayerMgr call, so a display requested there is queued.
        godIcon_->setVisible(false);
        simulation::PlayerMgr::sharedMgr()->godPowerLvUpCallback();
        showNextWithEnd();
      }),
  }));
}

void MainGameLayer::runRankGiftDisplay() {
  popupShowing_ = true;
  // The gift is looked up when the display runs, not when it was queued; with none left, the turn
  // passes to the next entry.
  const std::optional<int> gift = rankGifts_ ? rankGifts_->getRankGift() : std::nullopt;
  if (!gift) {
    showNextWithEnd();
    return;
  }
  const char* picture = *gift == 2 ? "logo/logo_rob.png" : *gift == 3 ? "logo/logo_slay.png" : "logo/logo_victory.png";
  zkextension::ZkNodeFactory::setPicture(rankLogo_.get(), picture);
  runFlash();
  rankLogo_->stopAllActions();
  rankLogo_->setScale(1);
  rankLogo_->setOpacity(255);
  rankLogo_->setVisible(true);
  rankLogo_->runAction(
      engine::Sequence::create({engine::ScaleTo::create(0.2f, 1.2f), engine::ScaleTo::create(1.2f, 1.7f)}));
  rankLogo_->runAction(engine::Sequence::create({
      engine::DelayTime::create(0.2f),
      engine::FadeOut::create(1.2f),
      engine::CallFunc::create([this] {
        rankLogo_->setVisible(false);
        // The source is tested again because setRankGiftSource may have changed it during the 1.4
        // s. The gift is used before the queue moves on, as a following rank gift entry asks the
        // source anew.
        if (rankGifts_) rankGifts_->useRankGift();
        showNextWithEnd();
      }),
  }));
}

}  // namespace app
