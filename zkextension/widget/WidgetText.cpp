#include "zkextension/widget/WidgetText.h"

#include "zkextension/ZkNodeFactory.h"

namespace zkextension {

engine::RefPtr<WidgetText> WidgetText::create() {
  return engine::createWithInit<WidgetText>();
}

bool WidgetText::init() {
  if (!Widget::init()) return false;
  ignoreContentAdaptWithSize(true);
  rebuild(ZkNodeFactory::systemLabel("", fontName_, fontSize_));
  return true;
}

// Text, alignment and colour are read before the old label is let go, since they are stored
// nowhere else. The area is kept in area_ and set again.
void WidgetText::rebuild(engine::RefPtr<engine::Label> label) {
  const std::string text = label_ ? label_->getString() : std::string();
  const engine::TextHAlignment h = label_ ? label_->getHorizontalAlignment() : engine::TextHAlignment::Left;
  const engine::TextVAlignment v = label_ ? label_->getVerticalAlignment() : engine::TextVAlignment::Top;
  const engine::Color4B color = label_ ? label_->getTextColor() : engine::Color4B();
  if (label_) label_->removeFromParent();
  label_ = std::move(label);
  label_->setString(text);
  label_->setAlignment(h, v);
  label_->setTextColor(color);
  label_->setDimensions(area_.width, area_.height);
  addChild(label_);
  adaptSize();
}

void WidgetText::setText(const std::string& text) {
  label_->setString(text);
  adaptSize();
}

void WidgetText::setFont(const std::string& fontName, float size) {
  fontName_ = fontName;
  fontSize_ = size;
  // A bitmap label stays in place; the name and size are only stored.
  if (label_->isBMFont()) return;
  rebuild(ZkNodeFactory::systemLabel(label_->getString(), fontName_, fontSize_));
}

void WidgetText::setBitmapFont(const std::string& fntFile) {
  rebuild(ZkNodeFactory::bitmapLabel(fntFile, label_->getString()));
}

void WidgetText::setTextAreaSize(const engine::Size& size) {
  area_ = size;
  label_->setDimensions(size.width, size.height);
  adaptSize();
}

void WidgetText::setTextHorizontalAlignment(engine::TextHAlignment h) {
  label_->setHorizontalAlignment(h);
}
void WidgetText::setTextVerticalAlignment(engine::TextVAlignment v) {
  label_->setVerticalAlignment(v);
}
void WidgetText::setTextColor(const engine::Color3B& color) {
  label_->setTextColor(engine::Color4B(color, 255));
}

void WidgetText::adaptSize() {
  // Both sides must be positive: an area of 200x50 becomes the widget's size, but 200x0 falls
  // through to the cases below.
  if (area_.width > 0 && area_.height > 0) {
    setContentSize(area_);
  } else if (isIgnoreContentAdaptWithSize()) {
    setContentSize(label_->getContentSize());
  } else {
    onSizeChanged();
  }
}

void WidgetText::onSizeChanged() {
  // No label exists until init's first rebuild, so earlier size changes have nothing to place.
  if (!label_) return;
  const engine::Size& s = getContentSize();
  label_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  label_->setPosition(s.width / 2, s.height / 2);
}

}  // namespace zkextension
