/*
 * Runs the name screen on three flags: editing_, waitingForAccount_ and submitted_. The label and
 * the text field lie on the same spot; openKeyboard() and keyboardClosed() swap which one shows,
 * and the label's text is the name that gets sent. Whatever closes the keyboard ends in
 * keyboardClosed(), which editing_ lets through once per opening. confirm() reaches submit()
 * directly, or by way of the scheduled waitForAccount() while the account is not there yet.
 */
#include "screens/account/UICreateAccount.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerCustom.h"
#include "engine/Touch.h"
#include "screens/account/AccountNameRules.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkNodeFactory.h"

namespace net {
namespace {

constexpr const char* kWaitKey = "account.wait";

// Falls back to 1 without an application context, so the screen can also be built where none was
// set up.
float dimensionFactor() {
  auto* context = zkextension::appContext();
  return context ? context->getDimensionFactor() : 1.0f;
}

}  // namespace

engine::RefPtr<UICreateAccount> UICreateAccount::create(AccountScreenServices services) {
  return engine::createWithInit<UICreateAccount>(std::move(services));
}

UICreateAccount::~UICreateAccount() {
  // The field holds this screen as its delegate and is reference-counted, so it may outlive the
  // screen; clearing the delegate keeps it from calling a destroyed object. The field is null when
  // init() failed before build().
  if (textField_) textField_->setDelegate(nullptr);
}

bool UICreateAccount::init(AccountScreenServices services) {
  if (!ZkLayer::init()) return false;
  services_ = std::move(services);
  setTouchEnabled(true);
  setSwallowsTouches(true);
  build();
  return true;
}

void UICreateAccount::build() {
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const float f = dimensionFactor();
  const engine::Vec2 middleLeft(0.0f, 0.5f);

  container_ = engine::Node::create();
  container_->setPosition(win.width * kContainerX, win.height * kContainerY);
  addChild(container_);

  title_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), "Name");
  title_->setAnchorPoint(middleLeft);
  title_->setPosition(-76 * f, 20 * f);
  container_->addChild(title_);

  textBox_ = zkextension::ZkNodeFactory::sprite(kTextBoxImage);
  textBox_->setAnchorPoint(middleLeft);
  textBox_->setScaleX(kTextBoxScaleX);
  // The box and both texts are anchored at their left middle, the box at -78 and the texts at -74,
  // which insets the text by 4 * f: with f = 2 the box starts at -156 and the text at -148.
  textBox_->setPosition(-78 * f, 0);
  container_->addChild(textBox_);

  nameLabel_ = zkextension::ZkNodeFactory::systemLabel("", kSystemFont, kFontSize * f);
  nameLabel_->setAnchorPoint(middleLeft);
  nameLabel_->setPosition(-74 * f, 0);
  container_->addChild(nameLabel_);

  textField_ = engine::TextField::create(kPlaceholder, kSystemFont, kFontSize * f);
  // An empty field stands in when creation fails, because the rest of the class uses textField_
  // without a null check.
  if (!textField_) textField_ = engine::makeRef<engine::TextField>();
  textField_->setColorSpaceHolder(engine::Color3B(127, 127, 127));
  textField_->setAnchorPoint(middleLeft);
  textField_->setPosition(-74 * f, 0);
  textField_->setDelegate(this);
  textField_->setVisible(false);
  container_->addChild(textField_);

  confirmLabel_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(2, 0), "Confirm",
                                                          engine::TextHAlignment::Center);
  confirmLabel_->setPosition(0, -40 * f);
  container_->addChild(confirmLabel_);
}

void UICreateAccount::onEnter() {
  ZkLayer::onEnter();
  if (!keyboardHidden_) {
    // The window can hide the keyboard (Escape, the back key) with the field still attached:
    // that closes the typing as any other way of closing the keyboard does.
    keyboardHidden_ = engine::EventListenerCustom::create(engine::EventDispatcher::kKeyboardHiddenEvent,
                                                          [this](engine::EventCustom*) {
                                                            if (editing_) closeKeyboard();
                                                          });
    getEventDispatcher()->addEventListenerWithFixedPriority(keyboardHidden_, 1);
  }
  // Asked only while no proposal is held: entering the scene again must not overwrite a name the
  // player has typed since. An empty answer is asked for again on the next entry.
  if (proposedName_.empty() && services_.proposedName) {
    proposedName_ = services_.proposedName();
    nameLabel_->setString(proposedName_);
  }
  if (services_.prepareHairNode) services_.prepareHairNode();
  active();
}

void UICreateAccount::onExit() {
  // Closing comes before the listener and the base class are torn down, so the typed text still
  // reaches the label and the screen comes back with the keyboard state cleared.
  if (editing_) closeKeyboard();
  if (keyboardHidden_) {
    getEventDispatcher()->removeEventListener(keyboardHidden_.get());
    keyboardHidden_.reset();
  }
  ZkLayer::onExit();
}

void UICreateAccount::setActive(bool active) {
  ZkLayer::setActive(active);
  setTouchEnabled(active);
  if (active) setSwallowsTouches(true);
}

bool UICreateAccount::near(const engine::Node* node, const engine::Vec2& world) const {
  // The nodes' bounding boxes are in the container's coordinates, so the world point is converted
  // to those before the test.
  return node->getBoundingBox().widened(kTouchMargin).containsPoint(container_->convertToNodeSpace(world));
}

bool UICreateAccount::onTouchBegan(engine::Touch* touch, engine::Event*) {
  // The touch is still claimed here but does nothing, so neither the name nor the confirmation can
  // be changed by tapping during the wait or after sending.
  if (!isActive() || submitted_ || waitingForAccount_) return true;
  // Confirming closes the screen, which may drop the last other reference to it.
  const engine::RefPtr<UICreateAccount> keep = engine::RefPtr<UICreateAccount>::retain(this);
  const engine::Vec2 p = touch->getLocation();
  // While typing, a touch anywhere closes the keyboard and does no more, even on the confirm
  // label; confirming takes a second touch.
  if (editing_) {
    play(kTapEffect);
    closeKeyboard();
  } else if (near(textBox_.get(), p)) {
    play(kTapEffect);
    openKeyboard();
  } else if (near(confirmLabel_.get(), p)) {
    confirm();
  }
  return true;
}

void UICreateAccount::openKeyboard() {
  if (editing_ || submitted_) return;
  // fieldUsed_ is read before it is set below: the first opening passes true and starts empty,
  // later ones start with the label's text.
  textField_->setString(AccountNameRules::textWhenOpening(!fieldUsed_, nameLabel_->getString()));
  fieldUsed_ = true;
  nameLabel_->setVisible(false);
  textField_->setVisible(true);
  // Must be set before attaching: if that fails, keyboardClosed() has to swap the label back in,
  // and it returns at once while editing_ is false.
  editing_ = true;
  if (!textField_->attachWithIME()) keyboardClosed();
}

void UICreateAccount::closeKeyboard() {
  if (!editing_) return;
  // Detaching tells the delegate (keyboardClosed); a field that is not attached any more (the
  // keyboard went some other way) is closed here.
  if (!textField_->isAttachedWithIME() || !textField_->detachWithIME()) keyboardClosed();
}

// The answer is inverted: true refuses the text, false lets the field take it. The newline is
// answered before the length check, so the return key also works when the name is full.
bool UICreateAccount::onTextFieldInsertText(engine::TextField* sender, const char* text, std::size_t length) {
  const std::string_view inserted(text, length);
  if (inserted == "\n") return false;  // the return key closes the keyboard
  return !AccountNameRules::acceptsInsertion(sender->getString(), inserted);
}

bool UICreateAccount::onTextFieldDetachWithIME(engine::TextField*) {
  keyboardClosed();
  return false;
}

void UICreateAccount::keyboardClosed() {
  if (!editing_) return;
  // Cleared first, so that a second report of the same closing finds nothing to do.
  editing_ = false;
  // An emptied field falls back to the proposed name, not to the name shown before: after typing
  // "Oak", reopening and erasing it all, the label shows the proposal again.
  const std::string name = AccountNameRules::nameAfterTyping(textField_->getString(), proposedName_);
  nameLabel_->setString(name);
  textField_->setString(name);
  textField_->setVisible(false);
  nameLabel_->setVisible(true);
}

// Reads the label, which receives the typed text only in keyboardClosed(), so a direct caller
// closes the keyboard first. The two refusals leave the flags untouched and the player can try
// again.
void UICreateAccount::confirm() {
  if (submitted_ || waitingForAccount_) return;
  if (!AccountNameRules::canConfirm(nameLabel_->getString())) {
    if (services_.alert) services_.alert(kEmptyNameAlert);
    return;
  }
  if (services_.online && !services_.online()) {
    if (services_.alert) services_.alert(kOfflineAlert);
    return;  // nothing waits for an account that cannot come
  }
  play(kTapEffect);
  if (services_.hasAccount && !services_.hasAccount()) {
    // The name request carries the account id: it goes once the account server has answered.
    waitingForAccount_ = true;
    confirmLabel_->setOpacity(128);
    schedule([this](float dt) { waitForAccount(dt); }, kWaitKey);
    return;
  }
  submit();
}

void UICreateAccount::waitForAccount(float) {
  if (services_.hasAccount && !services_.hasAccount()) return;
  const engine::RefPtr<UICreateAccount> keep = engine::RefPtr<UICreateAccount>::retain(this);
  // The polling stops before submit(), so the name cannot be sent a second time by a later tick.
  unschedule(kWaitKey);
  waitingForAccount_ = false;
  confirmLabel_->setOpacity(255);
  submit();
}

void UICreateAccount::submit() {
  // Never reset: one screen object sends one name. The order below matters too, as sendPlayerName
  // takes no argument and relies on the name having been set before it.
  submitted_ = true;
  const std::string name = nameLabel_->getString();
  if (services_.startNameSequence) services_.startNameSequence();
  if (services_.setPlayerName) services_.setPlayerName(name);
  if (services_.sendPlayerName) services_.sendPlayerName();
  // Last: closing takes the screen out of the scene and may release it.
  if (services_.close) services_.close();
}

void UICreateAccount::play(int effect) const {
  if (services_.playEffect) services_.playEffect(effect);
}

}  // namespace net
