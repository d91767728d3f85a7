// The main scene's village tab: the four tap targets with their tutorial gates, touches, and
// the talk bubble with its queue of waiting messages.
#include "app/MainGameLayer.h"

#include "engine/Director.h"
#include "engine/Touch.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace app {

namespace {
constexpr int kTapZ = 3;
constexpr int kBubbleZ = 30;
constexpr int kPadLayout = 4;
constexpr const char* kTapPictures[MainGameLayer::kTapTargets] = {
    "ico/resource/ico_food.png", "ico/resource/ico_water.png", "ico/resource/ico_product.png",
    "ico/resource/ico_pop.png"};
// Places of the targets as fractions of the management panel's rectangle.
constexpr engine::Vec2 kPadPlaces[MainGameLayer::kTapTargets] = {
    {0.3f, 0.75f}, {0.7f, 0.75f}, {0.3f, 0.3f}, {0.7f, 0.3f}};
constexpr engine::Vec2 kPhonePlaces[MainGameLayer::kTapTargets] = {
    {0.3f, 0.7f}, {0.7f, 0.7f}, {0.3f, 0.35f}, {0.7f, 0.35f}};
}  // namespace

void MainGameLayer::buildTapTargets() {
  auto* context = zkextension::appContext();
  const bool pad = context && context->getLayoutType() == kPadLayout;
  const engine::Rect area = getPanelArea();
  for (int i = 0; i < kTapTargets; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const engine::Vec2 place = pad ? kPadPlaces[k] : kPhonePlaces[k];
    tapTargets_[k] = zkextension::ZkNodeFactory::sprite(kTapPictures[k]);
    tapTargets_[k]->setPosition(area.origin.x + place.x * area.size.width, area.origin.y + place.y * area.size.height);
    addChild(tapTargets_[k], kTapZ);
    setTapEnabled(i, true);
  }
}

void MainGameLayer::showTapTargets(bool shown) {
  tapTargetsShown_ = shown;
  for (auto& target : tapTargets_) target->setVisible(shown);
}

void MainGameLayer::setTapEnabled(int i, bool enabled) {
  const auto k = static_cast<std::size_t>(i);
  tapEnabled_[k] = enabled;
  tapTargets_[k]->setColor(enabled ? engine::Color3B::white() : kDisabledTint);
}

void MainGameLayer::updateDisplay() {
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  const int state = tutorial->getCurrentState();
  if (state >= 3 && state <= 6) showTutorialMessage();
  for (int i = 0; i < kTapTargets; ++i) {
    setTapEnabled(i, tutorial->isTapTargetEnabled(kTapResources[static_cast<std::size_t>(i)]));
  }
}

// --- Touches -------------------------------------------------------------------------------

bool MainGameLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isActive()) return true;  // swallowed: nothing below the game hears it
  const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  if (logoShowing_) {
    touchLogo(p);
    return true;
  }
  if (bubble_ && bubble_->getBubbleBox().containsPoint(p)) {
    clearTutorial(true);
    return true;
  }
  if (tapTargetsShown_ && touchTapTargets(p)) return true;
  collectCoinAt(p);
  return true;
}

bool MainGameLayer::touchTapTargets(const engine::Vec2& p) {
  for (int i = 0; i < kTapTargets; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!tapTargets_[k]->getBoundingBox().containsPoint(p)) continue;
    if (tapEnabled_[k]) tapTarget(i);
    return true;  // a disabled target takes the touch and does nothing
  }
  return false;
}

void MainGameLayer::tapTarget(int i) {
  const int resource = kTapResources[static_cast<std::size_t>(i)];
  playEffect(static_cast<int>(zkextension::ZkMath::random(4)));  // one of the four clicker sounds
  auto* player = simulation::PlayerMgr::sharedMgr();
  const double added = player->addTapResource(resource);
  village_->showAddResource(resource, added);
  // A tap may finish the tutorial's tap step: the next state's message and gates follow.
  advanceTapSteps();
}

bool MainGameLayer::advanceTapSteps() {
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  bool advanced = false;
  // Every step whose amount is reached, one after another (a full store may finish several).
  for (int guard = 0; guard < 8 && tutorial->checkCompleteTutorial(); ++guard) advanced = true;
  if (!advanced) return false;
  clearTutorial(false);
  if (tutorial->getCurrentState() == 7) {
    showTutorialMessage();
    tabBar_->showAttention(1);
    tabBar_->updateTabButton();
  }
  updateDisplay();
  return true;
}

// --- Messages ------------------------------------------------------------------------------

void MainGameLayer::showBubble(const std::string& text) {
  if (text.empty()) return;
  // While the logo screen shows (at start-up, on return, during maintenance) messages wait for
  // it to go: one raised in the catch-up of the time away is read in the village, not over the
  // logo. Answers (showMessageNow) and the naming screen's messages show at once.
  if (bubble_ || (logoShowing_ && !account_)) {
    // A message already showing or waiting is not queued twice (a locked tab tapped again).
    if (text != bubbleText_ &&
        std::find(waitingMessages_.begin(), waitingMessages_.end(), text) == waitingMessages_.end())
      waitingMessages_.push_back(text);
    return;
  }
  bubbleText_ = text;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  bubble_ = TutorialMessageNode::create();
  bubble_->setPosition(40 * f(), win.height - 180 * f());
  // The bubble stays on the screen: its text breaks before the right edge.
  bubble_->setMaxTextWidth(win.width - 40 * f() - 36 * f() - 4 * f());
  addChild(bubble_, kBubbleZ);
  bubble_->setMessage(text, 0);
}

void MainGameLayer::showAlertMessage(const std::string& text) {
  showBubble(text);
}
void MainGameLayer::setTutorialMessage(const std::string& text) {
  showBubble(text);
}
void MainGameLayer::showTutorialMessage() {
  showBubble(simulation::TutorialMgr::sharedMgr()->getMsg());
}

void MainGameLayer::showMessageNow(const std::string& text) {
  if (text.empty() || (bubble_ && bubbleText_ == text)) return;
  waitingMessages_.erase(std::remove(waitingMessages_.begin(), waitingMessages_.end(), text), waitingMessages_.end());
  if (!bubble_ && logoShowing_ && !account_) {
    waitingMessages_.push_front(text);  // the first to show once the logo screen has gone
    return;
  }
  if (bubble_) {
    const std::string shown = bubbleText_;
    bubble_->stop();
    bubble_->removeFromParent();
    bubble_.reset();
    bubbleText_.clear();
    waitingMessages_.push_front(shown);
  }
  showBubble(text);
}

void MainGameLayer::dropMessage(const std::string& text) {
  if (text.empty()) return;
  waitingMessages_.erase(std::remove(waitingMessages_.begin(), waitingMessages_.end(), text), waitingMessages_.end());
  if (bubble_ && bubbleText_ == text) clearTutorial(false);
}

void MainGameLayer::clearTutorial(bool) {
  if (bubble_) {
    bubble_->stop();
    bubble_->removeFromParent();
    bubble_.reset();
    bubbleText_.clear();
  }
  if (waitingMessages_.empty()) return;
  const std::string next = waitingMessages_.front();
  waitingMessages_.pop_front();
  showBubble(next);
}

}  // namespace app
