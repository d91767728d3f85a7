/*
 * Passes typed text to the attached field and ties the keyboard's state to attachment. When
 * another field takes over, the old one is asked to detach, and switching_ keeps the keyboard open
 * meanwhile.
 */
#include "engine/text/IMEDispatcher.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/text/TextField.h"

namespace engine {

IMEDispatcher& IMEDispatcher::getInstance() {
  static IMEDispatcher instance;
  return instance;
}

bool IMEDispatcher::attach(TextField* field) {
  if (field == nullptr) return false;
  if (attached_ != nullptr && attached_ != field) {
    // Moving from one field to another keeps the keyboard up: no close, no hidden notice.
    switching_ = true;
    const bool released = attached_->detachWithIME();
    switching_ = false;
    if (!released) return false;
  }
  attached_ = field;
  // Attaching the same field again reopens a keyboard that the user had hidden.
  if (!keyboardOpen_) {
    keyboardOpen_ = true;
    if (keyboard_ != nullptr) keyboard_->openKeyboard();
  }
  return true;
}

void IMEDispatcher::detach(TextField* field) {
  // A late detach from a field that no longer holds the attachment must not close the keyboard of
  // the current one.
  if (field == nullptr || field != attached_) return;
  attached_ = nullptr;
  if (!switching_) closeKeyboard();
}

void IMEDispatcher::closeKeyboard() {
  const bool wasOpen = keyboardOpen_;
  // Cleared before calling out, so a nested close finds nothing open and the notice is sent once.
  keyboardOpen_ = false;
  if (!wasOpen) return;
  if (keyboard_ != nullptr) keyboard_->closeKeyboard();
  if (Director* director = Director::peekInstance()) director->getEventDispatcher()->dispatchKeyboardHidden();
}

void IMEDispatcher::dispatchInsertText(const std::string& text) {
  if (attached_ != nullptr && !text.empty()) attached_->insertText(text);
}

void IMEDispatcher::dispatchDeleteBackward() {
  if (attached_ != nullptr) attached_->deleteBackward();
}

void IMEDispatcher::dispatchKeyboardHidden() {
  closeKeyboard();
}

}  // namespace engine
