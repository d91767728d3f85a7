// The clan screen's text input: one text field moved over whichever label is edited, the main
// layer sliding up while the keyboard is open, what each field accepts, and what closing a field
// does (standing texts, the derived short form, the gift code, joining by code, the own slogan).
#include "clan/GuildMgr.h"
#include "screens/clan/GuildScreenRules.h"
#include "screens/clan/UIGuildLayer.h"
#include "engine/CallFunc.h"
#include "engine/EaseSineIn.h"
#include "engine/EaseSineOut.h"
#include "engine/MoveBy.h"
#include "engine/Sequence.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/BuildSettings.h"

namespace clan::ui {

namespace {
constexpr double kGiftGold = 100;
}

// Maps the input mode to the label being edited, or null for a mode without one. Both openField
// and slideDown check for that null.
engine::Label* UIGuildLayer::editedLabel() const {
  switch (inputMode_) {
    case kInputName:
      return nameLabel_.get();
    case kInputSlogan:
      return sloganLabel_.get();
    case kInputOwnSlogan:
      return clanSlogan_.get();
    case kInputShortForm:
      return shortFormLabel_.get();
    case kInputCode:
      return codeLabel_.get();
    default:
      return nullptr;
  }
}

// First step of an edit: slideUp, then openField once the move ends, then closeField when the
// field or the keyboard goes, then slideDown and slideDownCallback. inputMode_ must stay unchanged
// throughout, as each step reads it.
void UIGuildLayer::slideUp() {
  createButton_->setVisible(false);
  cancelButton_->setVisible(false);
  inputActive_ = true;
  // Kept so that slideDown can move back by exactly the same amount. A table value of 50 with f_
  // at 2 moves 100 up and later 100 down.
  slideDistance_ = inputField(inputMode_).slideUp * f_;
  engine::Node* target = slideTarget();
  target->runAction(engine::Sequence::create(
      {engine::EaseSineIn::create(engine::MoveBy::create(kSlideTime, engine::Vec2(0, slideDistance_))),
       engine::CallFunc::create([this] { openField(); })}));
}

void UIGuildLayer::openField() {
  engine::Label* label = editedLabel();
  if (label == nullptr || !inputActive_) return;
  std::string start;
  switch (inputMode_) {
    case kInputName:
      // The first opening hides the standing text and starts empty; later openings offer what was
      // typed.
      start = nameTyped_ ? label->getString() : "";
      nameTyped_ = true;
      break;
    case kInputSlogan:
      start = sloganTyped_ ? label->getString() : "";
      sloganTyped_ = true;
      break;
    case kInputShortForm:
      start = label->getString();
      // Opening the field is enough to stop closeField from deriving the short form from the name.
      shortFormTyped_ = true;
      break;
    default:
      start = label->getString();
      break;
  }
  textField_->setPlaceHolder(inputField(inputMode_).placeholder);
  textField_->setString(start);
  textField_->setAnchorPoint(label->getAnchorPoint());
  // The label belongs to another parent node, so its position goes through world space. This is
  // done after the slide, when the label has reached its final place.
  textField_->setPosition(convertToNodeSpace(label->getParent()->convertToWorldSpace(label->getPosition())));
  label->setVisible(false);
  textField_->setVisible(true);
  textField_->attachWithIME();
}

bool UIGuildLayer::onTextFieldAttachWithIME(engine::TextField*) {
  return false;
}

bool UIGuildLayer::onTextFieldInsertText(engine::TextField* sender, const char* text, std::size_t length) {
  // Negated because returning true tells the text field to refuse the insertion.
  return !acceptInsertion(inputMode_, sender->getString(), std::string(text, length));
}

bool UIGuildLayer::onTextFieldDeleteBackward(engine::TextField*, const char*, std::size_t) {
  return false;
}

bool UIGuildLayer::onTextFieldDetachWithIME(engine::TextField*) {
  // When keyboardDidHide has already closed the field, inputActive_ is false and the field is not
  // closed a second time.
  if (inputActive_) closeField(true);
  return false;
}

void UIGuildLayer::keyboardDidHide() {
  if (!inputActive_) return;
  closeField(false);
  // The keyboard went without the field: let it go too (the handlers see the input closed).
  textField_->detachWithIME();
}

void UIGuildLayer::closeField(bool detached) {
  const std::string text = closedText(inputMode_, textField_->getString(), defaultShortForm_);
  // Written back into the field because slideDown copies the label's text from there.
  textField_->setString(text);
  if (inputMode_ == kInputName && !shortFormTyped_) {
    defaultShortForm_ = getShortForm(text, defaultShortForm_);
    shortFormLabel_->setString(defaultShortForm_);
  }
  // Only a close that came through the detach handler compares the gift code; keyboardDidHide
  // passes false.
  if (detached && inputMode_ == kInputCode) {
    std::string gift;
    // A code supplied through services_ takes precedence over the build settings, even when it is
    // empty. If neither source exists, gift stays empty.
    if (services_.giftCode)
      gift = *services_.giftCode;
    else if (const auto* settings = zkextension::BuildSettings::shared())
      gift = settings->clanGiftCode();
    // An unset code never matches (an empty box would otherwise pay out).
    if (!gift.empty() && text == gift) player().addResource(kGold, kGiftGold);
  }
  inputActive_ = false;
  slideDown();
}

void UIGuildLayer::slideDown() {
  if (engine::Label* label = editedLabel()) {
    // The text is set before fitting, so the fit applies to the new string.
    label->setString(textField_->getString());
    fitToWidth(label, fieldWidth(label));
    label->setVisible(true);
  }
  textField_->setVisible(false);
  engine::Node* target = slideTarget();
  target->runAction(engine::Sequence::create(
      {engine::EaseSineOut::create(engine::MoveBy::create(kSlideTime, engine::Vec2(0, -slideDistance_))),
       engine::CallFunc::create([this] { slideDownCallback(); })}));
}

// Sends the result only once the layer is back in place. inputMode_ still names the field just
// closed, which is why closing does not reset it.
void UIGuildLayer::slideDownCallback() {
  createButton_->setVisible(true);
  cancelButton_->setVisible(true);
  if (inputMode_ == kInputCode) {
    const std::string code = codeLabel_->getString();
    // Counts characters, not bytes, so a character of several bytes counts once.
    if (utf8Length(code) == static_cast<std::size_t>(kCodeLength))
      guild().joinGuild(code);
    else
      player().screen().alertMsg(kBadCode);
  } else if (inputMode_ == kInputOwnSlogan) {
    guild().updateGuildSlogan(clanSlogan_->getString());
  }
}

}  // namespace clan::ui
