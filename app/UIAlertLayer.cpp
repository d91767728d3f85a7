/*
 * Builds a modal alert from colour layers, labels and button sprites, and reports the chosen
 * button once. init takes the answers from alertDialogButtons and then layOut builds one button
 * for each, so a position in the button list is also a position in the answer list. A touch is
 * remembered at its start and compared at its end, and a match goes through press, the one place
 * that calls the answer callback.
 */
#include "app/UIAlertLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/Touch.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace app {

namespace {
float dimensionFactor() {
  auto* context = zkextension::appContext();
  return context ? context->getDimensionFactor() : 1.0f;
}

// The node's box in world space.
engine::Rect worldBox(const engine::Node* node) {
  const engine::Rect box = node->getBoundingBox();
  const engine::Node* parent = node->getParent();
  if (parent == nullptr) return box;
  const engine::Vec2 a = parent->convertToWorldSpace(box.origin);
  const engine::Vec2 b = parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Only ever shrinks: a label 200 wide in a space of 150 gets scale 0.75, a narrower one gets
// exactly 1. Any scale set earlier is overwritten.
void fitToWidth(engine::Label* label, float width) {
  const float natural = label->getContentSize().width;
  label->setScale(natural > width && natural > 0 ? width / natural : 1.0f);
}
}  // namespace

engine::RefPtr<UIAlertLayer> UIAlertLayer::create(const host::Alert& alert, Answer answer) {
  return engine::createWithInit<UIAlertLayer>(alert, std::move(answer));
}

bool UIAlertLayer::init(const host::Alert& alert, Answer answer) {
  if (!ZkLayer::init()) return false;
  alert_ = alert;
  answer_ = std::move(answer);
  // The answers must be known before layOut, which creates the buttons from them.
  answers_ = alertDialogButtons(alert_);
  setTouchEnabled(true);
  setSwallowsTouches(true);
  layOut();
  return true;
}

void UIAlertLayer::onEnter() {
  ZkLayer::onEnter();
  active();
}

// Starts from an empty layer each time. Title, message and buttons are made and measured before
// the panel, because the panel's height is the sum of theirs.
void UIAlertLayer::layOut() {
  removeAllChildren();
  buttons_.clear();
  const float f = dimensionFactor();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  laidOut_ = win;
  veil_ = engine::LayerColor::create(kVeil, win.width, win.height);
  addChild(veil_);

  // With f at 1 a window 480 wide gives the full 296 and one 240 wide gives 216; the text then has
  // 24 less.
  const float width = std::min(win.width - 24 * f, 296 * f);
  const float inner = width - 24 * f;
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  title_ = zkextension::ZkNodeFactory::bitmapLabel(font, alert_.title, engine::TextHAlignment::Center);
  title_->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
  title_->setScale(1.5f);
  // The title keeps scale 1.5 only if it fits that way, since fitToWidth would reset it to 1. With
  // 272 available, a natural width of 200 drops to scale 1 and 340 drops to 0.8.
  if (title_->getContentSize().width * 1.5f > inner) fitToWidth(title_.get(), inner);
  message_ = zkextension::ZkNodeFactory::bitmapLabel(font, alert_.message, engine::TextHAlignment::Center);
  // The wrap width is set before the message height is read below, as wrapping decides the number
  // of lines.
  message_->setMaxLineWidth(inner);
  message_->setAnchorPoint(engine::Vec2(0.5f, 1.0f));

  // Buttons side by side, each the width of its picture (narrowed when they do not fit).
  std::vector<engine::RefPtr<engine::Sprite>> pictures;
  float rowWidth = 0;
  float buttonHeight = 0;
  for (std::size_t i = 0; i < answers_.size(); ++i) {
    auto picture = zkextension::ZkNodeFactory::sprite(i == 0 ? kMainButton : kOtherButton);
    if (auto* texture = picture->getTexture()) texture->setAliasTexParameters();
    // A button is never too small to tap, even without its picture.
    const engine::Size drawn = picture->getContentSize();
    picture->setContentSize(engine::Size(std::max(drawn.width, 64 * f), std::max(drawn.height, 22 * f)));
    rowWidth += picture->getContentSize().width + (i > 0 ? 12 * f : 0);
    buttonHeight = std::max(buttonHeight, picture->getContentSize().height);
    pictures.push_back(picture);
  }
  // One scale serves the whole row, gaps included: a row of 340 in a space of 272 is drawn at 0.8.
  const float rowScale = rowWidth > inner && rowWidth > 0 ? inner / rowWidth : 1.0f;

  const float titleHeight = title_->getContentSize().height * title_->getScaleY();
  const float messageHeight = message_->getContentSize().height;
  // From top to bottom: margin, title, gap, message, gap, buttons, margin. With f at 1 and heights
  // of 30, 20 and 22 this comes to 126.
  const float height = 14 * f + titleHeight + 10 * f + messageHeight + 16 * f + buttonHeight * rowScale + 14 * f;
  const float left = (win.width - width) / 2;
  const float bottom = (win.height - height) / 2;

  // The border is a full rectangle 2f larger on each side, added before the panel so that the
  // panel covers all but the rim.
  border_ = engine::LayerColor::create(kBorder, width + 4 * f, height + 4 * f);
  border_->setPosition(left - 2 * f, bottom - 2 * f);
  addChild(border_);
  panel_ = engine::LayerColor::create(kPanel, width, height);
  panel_->setPosition(left, bottom);
  addChild(panel_);

  // From here on positions are in the panel's space; y runs down from the top because both labels
  // are anchored at their top edge.
  float y = height - 14 * f;
  title_->setPosition(width / 2, y);
  panel_->addChild(title_);
  y -= titleHeight + 10 * f;
  message_->setPosition(width / 2, y);
  panel_->addChild(message_);

  float x = (width - rowWidth * rowScale) / 2;
  const float buttonY = 14 * f + buttonHeight * rowScale / 2;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    engine::Sprite* picture = pictures[i].get();
    const engine::Size size = picture->getContentSize();
    picture->setScale(rowScale);
    picture->setPosition(x + size.width * rowScale / 2, buttonY);
    auto label = zkextension::ZkNodeFactory::bitmapLabel(font, answers_[i].caption, engine::TextHAlignment::Center);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(size.width / 2, size.height / 2);
    // The caption is a child of the picture and shrinks with it, so it is fitted to the unscaled
    // width, leaving 3f on either side.
    if (size.width > 0) fitToWidth(label.get(), size.width - 6 * f);
    picture->addChild(label);
    panel_->addChild(pictures[i]);
    buttons_.push_back(pictures[i]);
    x += (size.width + 12 * f) * rowScale;
  }
}

int UIAlertLayer::buttonAt(const engine::Vec2& world) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (worldBox(buttons_[i].get()).containsPoint(world)) return static_cast<int>(i);
  }
  return -1;
}

bool UIAlertLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // A touch that begins while the layer is inactive or already answered records no button, so its
  // end cannot answer.
  pressedButton_ = isActive() && !answered_ ? buttonAt(touch->getLocation()) : -1;
  return true;  // modal: every touch stays here
}

void UIAlertLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
  // The remembered button is cleared before press runs the callback, so no press is left over from
  // this touch.
  const int pressed = pressedButton_;
  pressedButton_ = -1;
  if (pressed >= 0 && buttonAt(touch->getLocation()) == pressed) press(static_cast<std::size_t>(pressed));
}

bool UIAlertLayer::press(std::size_t i) {
  if (answered_ || i >= answers_.size()) return false;
  // Set before the callback runs, so a second press from inside it returns false.
  answered_ = true;
  // The callback may take the layer off the scene; it stays alive until the answer is given.
  engine::RefPtr<UIAlertLayer> self = engine::RefPtr<UIAlertLayer>::retain(this);
  // The callback gets the index stored in the answer, not the button's place in the row.
  if (answer_) answer_(answers_[i].index);
  return true;
}

}  // namespace app
