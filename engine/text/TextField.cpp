/*
 * Keeps the typed text apart from what the label draws. Changes go into input_, placeholder_ or
 * one of the two colours, and refresh() then hands Label the pair that applies. Typing and
 * deleting ask the delegate before input_ changes, while setString does not ask. attached_ records
 * a successful attach to IMEDispatcher, and the destructor withdraws the field if it is still set.
 */
#include "engine/text/TextField.h"

#include "engine/text/IMEDispatcher.h"
#include "core/Utf8.h"

namespace engine {

RefPtr<TextField> TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
  return create(placeholder, Size(), TextHAlignment::Left, fontName, fontSize);
}

RefPtr<TextField> TextField::create(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                                    const std::string& fontName, float fontSize) {
  auto field = makeRef<TextField>();
  if (!field->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize)) return nullptr;
  return field;
}

TextField::~TextField() {
  if (attached_) IMEDispatcher::getInstance().detach(this);
}

bool TextField::initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                                    const std::string& fontName, float fontSize) {
  placeholder_ = placeholder;
  if (!initWithSystemFont(placeholder, fontName, fontSize, dimensions, alignment, TextVAlignment::Top)) return false;
  // The label was built without the placeholder colour, so it is applied here.
  refresh();
  return true;
}

bool TextField::attachWithIME() {
  if (attached_) return true;
  if (delegate_ != nullptr && delegate_->onTextFieldAttachWithIME(this)) return false;
  if (!IMEDispatcher::getInstance().attach(this)) return false;
  attached_ = true;
  return true;
}

bool TextField::detachWithIME() {
  if (!attached_) return true;
  if (delegate_ != nullptr && delegate_->onTextFieldDetachWithIME(this)) return false;
  // Cleared before the dispatcher is told, so a nested call to this method returns at once.
  attached_ = false;
  IMEDispatcher::getInstance().detach(this);
  return true;
}

// Handles text up to the first line feed: "ab\ncd" appends "ab", then detaches, and "cd" is
// dropped. If the delegate refuses "ab", the line feed is not acted on either.
void TextField::insertText(const std::string& text) {
  const std::size_t newline = text.find('\n');
  const std::string part = newline == std::string::npos ? text : text.substr(0, newline);
  if (!part.empty()) {
    if (delegate_ != nullptr && delegate_->onTextFieldInsertText(this, part.c_str(), part.size())) return;
    input_ += part;
    refresh();
  }
  if (newline == std::string::npos) return;
  if (delegate_ != nullptr && delegate_->onTextFieldInsertText(this, "\n", 1)) return;
  detachWithIME();
}

void TextField::deleteBackward() {
  const std::size_t bytes = core::utf8::lastCharacterBytes(input_);
  if (bytes == 0) return;
  // "aé" takes 3 bytes in UTF-8: bytes is 2, start is 1, and "a" remains.
  const std::size_t start = input_.size() - bytes;
  if (delegate_ != nullptr && delegate_->onTextFieldDeleteBackward(this, input_.c_str() + start, bytes)) return;
  input_.erase(start);
  refresh();
}

void TextField::setString(const std::string& text) {
  input_ = text;
  refresh();
}

std::size_t TextField::getCharCount() const {
  return core::utf8::characterCount(input_);
}

void TextField::setPlaceHolder(const std::string& placeholder) {
  placeholder_ = placeholder;
  refresh();
}

void TextField::setColorSpaceHolder(const Color4B& color) {
  placeholderColor_ = color;
  refresh();
}

void TextField::setTextColor(const Color4B& color) {
  inputColor_ = color;
  refresh();
}

void TextField::refresh() {
  const bool empty = input_.empty();
  // The Label:: prefix matters: this class's own setters call refresh(), so unqualified calls
  // would recurse without end.
  Label::setTextColor(empty ? placeholderColor_ : inputColor_);
  Label::setString(empty ? placeholder_ : input_);
}

}  // namespace engine
