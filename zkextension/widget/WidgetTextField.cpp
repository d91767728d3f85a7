#include "zkextension/widget/WidgetTextField.h"

#include "core/Utf8.h"

namespace zkextension {

namespace {
constexpr const char* kSystemFont = "Droid Sans";
}

engine::RefPtr<WidgetTextField> WidgetTextField::create() {
  return engine::createWithInit<WidgetTextField>();
}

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
  // Each new field needs the delegate set again, or typing would bypass the length limit and
  // secret_.
  field_->setDelegate(this);
  field_->setString(text);
  addChild(field_);
  onSizeChanged();
}

void WidgetTextField::setPlaceHolder(const std::string& text) {
  field_->setPlaceHolder(text);
}
void WidgetTextField::setText(const std::string& text) {
  if (password_) {
    secret_ = text;
    field_->setString(masked());
  } else {
    field_->setString(text);
  }
}

void WidgetTextField::setPasswordEnabled(bool on) {
  if (on == password_) return;
  // Must be read before the flag flips, because getText picks its source by password_. Turning it
  // on with "abc" shown stores "abc" in secret_ and shows "***".
  const std::string text = getText();
  password_ = on;
  setText(text);
}

void WidgetTextField::setPasswordStyleText(const std::string& mask) {
  if (mask.empty()) return;
  // The first character of the given text.
  const std::u32string characters = core::utf8::decode(mask);
  mask_ = core::utf8::encode(std::u32string_view(characters).substr(0, 1));
  if (password_) field_->setString(masked());
}

std::string WidgetTextField::masked() const {
  std::string out;
  for (std::size_t i = 0, n = core::utf8::characterCount(secret_); i < n; ++i) out += mask_;
  return out;
}
void WidgetTextField::setFont(const std::string& fontName, float size) {
  rebuild(fontName, size);
  if (password_) field_->setString(masked());
}

void WidgetTextField::onSizeChanged() {
  if (!field_) return;
  const engine::Size& s = getContentSize();
  field_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  field_->setPosition(s.width / 2, s.height / 2);
}

void WidgetTextField::onReleasedInside() {
  field_->attachWithIME();
}

bool WidgetTextField::onTextFieldInsertText(engine::TextField* sender, const char* text, std::size_t length) {
  const std::string piece(text, length);
  if (piece == "\n") return false;  // the line feed closes the keyboard
  const std::size_t after = sender->getCharCount() + core::utf8::characterCount(piece);
  if (maxLength_ > 0 && after > static_cast<std::size_t>(maxLength_)) return true;
  if (!password_) return false;
  // A password keeps the typed text and shows the mask instead.
  secret_ += piece;
  sender->setString(masked());
  return true;
}

bool WidgetTextField::onTextFieldDeleteBackward(engine::TextField*, const char*, std::size_t) {
  if (password_) {
    const std::size_t bytes = core::utf8::lastCharacterBytes(secret_);
    secret_.erase(secret_.size() - bytes);
  }
  return false;  // the field drops its last shown character
}

}  // namespace zkextension
