// The main scene's village tab: the four tap buttons with their tutorial gates, touches, and
// the talk bubble with its queue of waiting messages.
#include "app/MainGameLayer.h"

#include "app/BubblePlacement.h"
#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/Touch.h"
#include "simulation/PlayerMgr.h"
#include "simulation/TutorialMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
constexpr int kTapZ = 3;
constexpr int kBubbleZ = 30;
constexpr int kPadLayout = 4;
constexpr const char* kTapPictures[MainGameLayer::kTapTargets] = {
    "ico/resource/ico_food.png", "ico/resource/ico_water.png", "ico/resource/ico_product.png",
    "ico/resource/ico_pop.png"};
constexpr const char* kTapNames[MainGameLayer::kTapTargets] = {"Food", "Water", "Production", "Villagers"};
constexpr const char* kTapPlate = "ui/ui_butbox02.png";
// Places of the targets as fractions of the management panel's rectangle: the upper row low
// enough for a bubble pointing at it to stay below the village strip, where coins fall.
constexpr engine::Vec2 kPadPlaces[MainGameLayer::kTapTargets] = {
    {0.3f, 0.5f}, {0.7f, 0.5f}, {0.3f, 0.2f}, {0.7f, 0.2f}};
constexpr engine::Vec2 kPhonePlaces[MainGameLayer::kTapTargets] = {
    {0.3f, 0.62f}, {0.7f, 0.62f}, {0.3f, 0.25f}, {0.7f, 0.25f}};
}  // namespace

void MainGameLayer::buildTapTargets() {
  auto* context = zkextension::appContext();
  const bool pad = context && context->getLayoutType() == kPadLayout;
  const engine::Rect area = getPanelArea();
  // Each target is a button: a plate with the resource's icon at its left and its name beside
  // it, the whole plate taking the tap.
  const engine::Size plate(std::min(140 * f(), 0.38f * area.size.width), std::min(44 * f(), 0.4f * area.size.height));
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  for (int i = 0; i < kTapTargets; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const engine::Vec2 place = pad ? kPadPlaces[k] : kPhonePlaces[k];
    const engine::Vec2 centre(area.origin.x + place.x * area.size.width, area.origin.y + place.y * area.size.height);
    engine::RefPtr<engine::Node> frame;
    if (auto nine = engine::Scale9Sprite::create(kTapPlate, engine::Rect(4 * f(), 4 * f(), 52 * f(), 12 * f()))) {
      nine->setContentSize(plate);
      frame = nine;
    } else {
      frame = engine::Node::create();  // no picture: the plate keeps its size and draws nothing
      frame->setContentSize(plate);
    }
    frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    frame->setPosition(centre);
    addChild(frame, kTapZ - 1);
    tapPlates_[k] = frame;

    tapTargets_[k] = zkextension::ZkNodeFactory::sprite(kTapPictures[k]);
    const float iconSide = std::max(1.0f, tapTargets_[k]->getContentSize().height);
    tapTargets_[k]->setScale(std::min(2.0f, 0.8f * plate.height / iconSide));
    tapTargets_[k]->setPosition(centre.x - plate.width / 2 + plate.height / 2 + 2 * f(), centre.y);
    addChild(tapTargets_[k], kTapZ);

    tapLabels_[k] = zkextension::ZkNodeFactory::bitmapLabel(font, kTapNames[k]);
    tapLabels_[k]->setAnchorPoint(engine::Vec2(0, 0.5f));
    tapLabels_[k]->setPosition(centre.x - plate.width / 2 + plate.height + 6 * f(), centre.y);
    const float room = plate.width - plate.height - 10 * f();
    const float width = tapLabels_[k]->getContentSize().width;
    if (width > room && width > 0) tapLabels_[k]->setScale(room / width);
    addChild(tapLabels_[k], kTapZ);
    setTapEnabled(i, true);
  }
}

void MainGameLayer::showTapTargets(bool shown) {
  tapTargetsShown_ = shown;
  for (auto& target : tapTargets_) target->setVisible(shown);
  for (auto& plate : tapPlates_) plate->setVisible(shown);
  for (auto& label : tapLabels_) label->setVisible(shown);
}

void MainGameLayer::setTapEnabled(int i, bool enabled) {
  const auto k = static_cast<std::size_t>(i);
  tapEnabled_[k] = enabled;
  const engine::Color3B tint = enabled ? engine::Color3B::white() : kDisabledTint;
  tapTargets_[k]->setColor(tint);
  tapPlates_[k]->setColor(tint);
  tapLabels_[k]->setColor(tint);
}

void MainGameLayer::updateDisplay() {
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  const int state = tutorial->getCurrentState();
  // If a bubble is already open, the message joins the waiting ones, so repeated calls in these
  // states can queue the same text again.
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
  if (tapTargetsShown_ && touchTapTargets(p)) return true;
  collectCoinAt(p);
  return true;
}

bool MainGameLayer::touchBubble(const engine::Vec2& p) {
  // While the layer answers nothing, or the logo screen takes the touches, the bubble leaves
  // the touch to the layer.
  if (!isActive() || logoShowing_) return false;
  // The tap buttons before the bubble: a bubble that comes up over a button while the player
  // is tapping it must not swallow the next tap (it is put away by a tap beside the buttons).
  if (tapTargetsShown_ && tapTargetAt(p) != bubble_placement::kNone) return false;
  // Anywhere else on the bubble (over a tab's panel too) the tap puts it away and reaches
  // nothing below it.
  clearTutorial(true);
  return true;
}

int MainGameLayer::tapTargetAt(const engine::Vec2& p) const {
  for (int i = 0; i < kTapTargets; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (tapPlates_[k]->getBoundingBox().containsPoint(p) || tapTargets_[k]->getBoundingBox().containsPoint(p)) return i;
  }
  return bubble_placement::kNone;
}

bool MainGameLayer::touchTapTargets(const engine::Vec2& p) {
  const int i = tapTargetAt(p);
  if (i == bubble_placement::kNone) return false;
  if (tapEnabled_[static_cast<std::size_t>(i)]) tapTarget(i);
  return true;  // a disabled target takes the touch and does nothing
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
  bubble_ = TutorialMessageNode::create();
  bubble_->setTapHandler([this](const engine::Vec2& p) { return touchBubble(p); });
  addChild(bubble_, kBubbleZ);
  wrappedFor_.reset();
  wrapBubble(bubbleTarget());
  placeBubble();
}

void MainGameLayer::wrapBubble(const std::optional<engine::Rect>& target) {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // The bubble stays on the screen: its text breaks before the right edge, and for a bubble that
  // points at something early enough for the tail to reach it (never below 55% of the window,
  // so lines stay readable).
  const float room = win.width - 40 * f() - 4 * f();
  float width = room;
  if (target) {
    width = std::min(room, bubble_placement::widestReaching(target->getMidX(), win.width, bubble_->getTailInset(),
                                                            bubbleLeftMargin(), 4 * f(), 0.55f * win.width));
  }
  bubble_->setMaxTextWidth(width - 36 * f());
  bubble_->setMessage(bubbleText_, 0);
  wrappedFor_ = target ? std::optional<float>(target->getMidX()) : std::nullopt;
}

float MainGameLayer::bubbleLeftMargin() const {
  return std::max(4 * f(), bubble_->getGuideReach());
}

std::optional<engine::Rect> MainGameLayer::bubbleTarget() const {
  // In this layer's space: the tab bar slides, so its buttons are taken where they are now.
  const auto inLayer = [this](const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    const engine::Vec2 low = convertToNodeSpace(parent->convertToWorldSpace(box.origin));
    const engine::Vec2 high =
        convertToNodeSpace(parent->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY())));
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
  };
  const int tab = bubble_placement::tabNamed(bubbleText_, currentTab_);
  if (tab != bubble_placement::kNone) {
    const engine::Sprite* button = tabBar_->getButton(tab);
    if (button && button->isVisible() && button->getParent()) return inLayer(button);
  }
  const int tap = bubble_placement::tapTargetNamed(bubbleText_);
  if (currentTab_ == 0 && tapTargetsShown_ && tap != bubble_placement::kNone) {
    return inLayer(tapPlates_[static_cast<std::size_t>(tap)].get());
  }
  return std::nullopt;
}

void MainGameLayer::placeBubble() {
  if (!bubble_) return;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const std::optional<engine::Rect> target = bubbleTarget();
  // A new target (another tab opened, the window turned) may need the text broken again.
  const std::optional<float> at = target ? std::optional<float>(target->getMidX()) : std::nullopt;
  if (at.has_value() != wrappedFor_.has_value() || (at && std::fabs(*at - *wrappedFor_) > 1)) wrapBubble(target);
  if (!target) {
    // About nothing on the screen, or about something in the open tab: over the village on the
    // tap screen; on the other tabs just above the tab bar, clear of the village strip (where
    // the selected row's card shows) and of the first rows of the list.
    bubble_->setMirrored(false);
    const float top = currentTab_ == 0 ? win.height - 180 * f() : 42 * f() + bubble_->getBubbleSize().height;
    bubble_->setPosition(40 * f(), clearOfPanelControls(top));
    return;
  }
  bubble_placement::Place place = bubble_placement::pointAt(
      bubble_->getBubbleSize(), *target, win, bubble_->getTailInset(), 2 * f(), bubbleLeftMargin(), 4 * f());
  // A bubble that would stand over the settings button breaks its text short of it (a landscape
  // window leaves little room between the village strip and the tap buttons).
  if (optionsButton_ && optionsButton_->isVisible() && !place.mirrored) {
    const engine::Rect button = optionsButton_->getBoundingBox();
    const engine::Size size = bubble_->getBubbleSize();
    const engine::Rect box(place.topLeft.x, place.topLeft.y - size.height, size.width, size.height);
    const float width = button.getMinX() - 4 * f() - place.topLeft.x - 36 * f();
    if (box.intersectsRect(button) && width >= 0.3f * win.width && width < bubble_->getMaxTextWidth() - 1) {
      bubble_->setMaxTextWidth(width);
      bubble_->setMessage(bubbleText_, 0);
      place = bubble_placement::pointAt(bubble_->getBubbleSize(), *target, win, bubble_->getTailInset(), 2 * f(),
                                        bubbleLeftMargin(), 4 * f());
    }
  }
  if (place.mirrored != bubble_->isMirrored()) bubble_->setMirrored(place.mirrored);
  const engine::Vec2 topLeft(place.topLeft.x, clearOfPanelControls(place.topLeft.y));
  if (bubble_->getPosition() != topLeft) bubble_->setPosition(topLeft);
}

float MainGameLayer::clearOfPanelControls(float top) const {
  for (const auto& panel : panels_) {
    if (!panel->isVisible()) continue;
    const engine::Rect keep = panel->keepClear();
    if (keep.size.width <= 0 || keep.size.height <= 0) return top;
    // No higher than the panel's own top: the village strip above it stays clear too.
    return bubble_placement::above(top, bubble_->getBubbleSize().height, keep, panel->getArea().getMaxY());
  }
  return top;
}

void MainGameLayer::showAlertMessage(const std::string& text) {
  showBubble(text);
}
void MainGameLayer::setTutorialMessage(const std::string& text) {
  // A state that starts has reached the goal it waited for: that goal is no longer read.
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  const std::string goal = tutorial->getTutorialMsg(tutorial->getCurrentState(), 0);
  if (goal != text) dropMessage(goal);
  showBubble(text);
}
void MainGameLayer::showTutorialMessage() {
  setTutorialMessage(simulation::TutorialMgr::sharedMgr()->getMsg());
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

bool MainGameLayer::dropMessage(const std::string& text) {
  if (text.empty()) return false;
  const auto kept = std::remove(waitingMessages_.begin(), waitingMessages_.end(), text);
  bool dropped = kept != waitingMessages_.end();
  waitingMessages_.erase(kept, waitingMessages_.end());
  if (bubble_ && bubbleText_ == text) {
    clearTutorial(false);
    dropped = true;
  }
  return dropped;
}

void MainGameLayer::showWaitingGoal() {
  auto* tutorial = simulation::TutorialMgr::sharedMgr();
  // The goal names the tab it is reached on; the tab its state will mark may still be locked.
  showBubble(tutorial->getWaitingGoalMsg());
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
