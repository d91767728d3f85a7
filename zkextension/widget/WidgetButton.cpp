/*
 * Keeps three picture nodes, one for each state, as children behind the title and shows one of
 * them at a time. The State value is the index into renderers_ and present_, so the enum order and
 * both arrays must stay in step. loadTextures swaps the pictures, presses and setBright end in
 * showState, and onSizeChanged centres the pictures and the title. init must succeed before the
 * setters run, since they use the pictures and title unchecked.
 */
#include "zkextension/widget/WidgetButton.h"

#include "engine/render/Scale9Sprite.h"
#include "zkextension/ZkNodeFactory.h"

namespace zkextension {

engine::RefPtr<WidgetButton> WidgetButton::create() {
  return engine::createWithInit<WidgetButton>();
}

bool WidgetButton::init() {
  if (!Widget::init()) return false;
  for (auto& r : renderers_) {
    r = engine::Sprite::create();
    addChild(r, -1);
  }
  title_ = ZkNodeFactory::systemLabel("", titleFont_, titleSize_);
  addChild(title_, 1);
  setTouchEnabled(true);
  showState();
  return true;
}

engine::RefPtr<engine::Node> WidgetButton::makeRenderer(const std::string& name, bool scale9,
                                                        const engine::Rect& capInsets, bool* present) {
  *present = ZkNodeFactory::hasPicture(name);
  if (scale9 && *present) {
    if (auto nine = engine::Scale9Sprite::create(name, capInsets)) return nine;
  }
  return ZkNodeFactory::sprite(name);
}

void WidgetButton::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                bool scale9, const engine::Rect& capInsets) {
  scale9_ = scale9;
  const std::string names[3] = {normal, pressed, disabled};
  for (int i = 0; i < 3; ++i) {
    renderers_[i]->removeFromParent();
    renderers_[i] = makeRenderer(names[i], scale9, capInsets, &present_[i]);
    addChild(renderers_[i], -1);
  }
  // The normal picture alone decides the natural size. A nine-slice button or an empty normal
  // picture keeps the current size, and the new nodes are then only laid out.
  const engine::Size natural = renderers_[0]->getContentSize();
  if (!scale9_ && natural.width > 0 && natural.height > 0) {
    setContentSize(natural);
  } else {
    onSizeChanged();
  }
  showState();
}

// setEnabled only stores the flag, so the picture has to be refreshed here.
void WidgetButton::setBright(bool bright) {
  setEnabled(bright);
  showState();
}

WidgetButton::State WidgetButton::getState() const {
  if (!isEnabled()) return State::Disabled;
  return isHighlighted() ? State::Pressed : State::Normal;
}

engine::Node* WidgetButton::getRenderer(State state) const {
  return renderers_[static_cast<int>(state)].get();
}

void WidgetButton::showState() {
  int shown = static_cast<int>(getState());
  if (shown != 0 && !present_[shown]) shown = 0;  // no picture for that state: the normal one
  for (int i = 0; i < 3; ++i) renderers_[i]->setVisible(i == shown);
}

void WidgetButton::onPressStateChanged() {
  showState();
}

void WidgetButton::onSizeChanged() {
  const engine::Size& s = getContentSize();
  for (auto& r : renderers_) {
    // The slots are null until init fills them.
    if (!r) continue;
    // makeRenderer falls back to a plain sprite when a nine-slice can't be made, so the node's
    // type is checked before it is stretched.
    if (scale9_ && dynamic_cast<engine::Scale9Sprite*>(r.get())) r->setContentSize(s);
    r->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    r->setPosition(s.width / 2, s.height / 2);
  }
  if (title_) title_->setPosition(s.width / 2, s.height / 2);
}

void WidgetButton::setTitleText(const std::string& text) {
  title_->setString(text);
}

// Builds a new label, carrying the text and colour over from the old one, and lays out again
// because the new label has not been centred yet.
void WidgetButton::setTitleFont(const std::string& fontName, float size) {
  titleFont_ = fontName;
  titleSize_ = size;
  auto label = ZkNodeFactory::systemLabel(title_->getString(), titleFont_, titleSize_);
  label->setTextColor(title_->getTextColor());
  title_->removeFromParent();
  title_ = label;
  addChild(title_, 1);
  onSizeChanged();
}

void WidgetButton::setTitleColor(const engine::Color3B& color) {
  title_->setTextColor(engine::Color4B(color, 255));
}

}  // namespace zkextension
