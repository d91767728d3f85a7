#include "zkextension/widget/WidgetTextField.h"

#include "engine/text/Utf8.h"

namespace zkextension {

namespace {
constexpr const char* kSystemFont = "Droid Sans";
}

engine::RefPtr<WidgetTextField> WidgetTextField::create() { return engine::createWithInit<WidgetTextField>(); }

bool WidgetTextField::init() {
  if (!Widget::init()) return false;
  rebuild(kSystemFont, 10);
  setTouchEnabled(true);
  return field_ != nullptr;
}

void WidgetTextField::rebuild(const std::string& fontName, float size) {
  std::string placeholder, text;
  if (field_) {
    placeholder = field_->getPlaceHolder();
    text = field_->getString();
    field_->removeFromParent();
  }
  field_ = engine::TextField::create(placeholder, fontName.empty() ? kSystemFont : fontName, size);
  if (!field_ && fontName != kSystemFont) field_ = engine::TextField::create(placeholder, kSystemFont, size);
  if (!field_) field_ = engine::createWithInit<engine::TextField>();  // no font: keeps the text only
  field_->setDelegate(this);
  field_->setString(text);
  addChild(field_);
  onSizeChanged();
}

void WidgetTextField::setPlaceHolder(const std::string& text) { field_->setPlaceHolder(text); }
void WidgetTextField::setText(const std::string& text) { field_->setString(text); }
void WidgetTextField::setFont(const std::string& fontName, float size) { rebuild(fontName, size); }

void WidgetTextField::onSizeChanged() {
  if (!field_) return;
  const engine::Size& s = getContentSize();
  field_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  field_->setPosition(s.width / 2, s.height / 2);
}

void WidgetTextField::onReleasedInside() { field_->attachWithIME(); }

bool WidgetTextField::onTextFieldInsertText(engine::TextField* sender, const char* text, std::size_t length) {
  if (maxLength_ == 0) return false;
  const std::string piece(text, length);
  if (piece == "\n") return false;  // the line feed closes the keyboard
  const std::size_t after = sender->getCharCount() + engine::utf8::decode(piece).size();
  return after > static_cast<std::size_t>(maxLength_);
}

}  // namespace zkextension
