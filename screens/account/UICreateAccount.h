// UICreateAccount: the screen on which a new player names the village, pushed once by the main
// scene on a new game while the account is being created in the background. It proposes a name,
// lets the player type another (at most AccountNameRules::kMaxCharacters characters) in a text
// field that shows only while the keyboard is open, and on "Confirm" hands the name to the
// player, starts the start-up sequence that follows it, queues the name request and asks to be
// closed. A confirmation made before the account server has answered waits for the account
// (the name request needs the account id) and then goes through by itself.
//
// Every touch is swallowed while the screen is active. Owns its nodes and its keyboard-hidden
// listener; holds its services (AccountScreenServices) by value. Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/text/TextField.h"
#include "screens/account/AccountScreenServices.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkSubLayer.h"

#include <string>

namespace engine {
class EventListenerCustom;
}

namespace net {

class UICreateAccount : public zkextension::ZkLayer, public zkextension::ZkSubLayer, public engine::TextFieldDelegate {
public:
  static constexpr float kTouchMargin = 5.0f;
  static constexpr int kTapEffect = 8;
  static constexpr float kFontSize = 12.0f;
  static constexpr const char* kSystemFont = "Droid Sans";
  static constexpr const char* kPlaceholder = "enter your name";
  static constexpr const char* kEmptyNameAlert = "Please enter the name";
  // A new village is named on the game's server; offline the name is refused with this.
  static constexpr const char* kOfflineAlert =
      "Naming a new village needs the game's server:\nstart the game online once.";
  static constexpr const char* kTextBoxImage = "ui/ui_txtbox02b.png";
  static constexpr float kTextBoxScaleX = 1.5f;
  // The container's place as fractions of the window.
  static constexpr float kContainerX = 0.5f;
  static constexpr float kContainerY = 0.65f;

  static engine::RefPtr<UICreateAccount> create(AccountScreenServices services);
  ~UICreateAccount() override;
  bool init(AccountScreenServices services);

  // Proposes the name, shows it, and has the hair manager prepare its drawing node.
  void onEnter() override;
  void onExit() override;
  void setActive(bool active) override;

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  // The steps a touch leads to, also for callers that drive the screen directly.
  void openKeyboard();
  void closeKeyboard();
  void confirm();

  bool onTextFieldInsertText(engine::TextField* sender, const char* text, std::size_t length) override;
  bool onTextFieldDetachWithIME(engine::TextField* sender) override;

  void orientationUpdate(int, int, bool) override {}

  const std::string& getProposedName() const { return proposedName_; }
  bool isEditing() const { return editing_; }
  bool isFieldUsed() const { return fieldUsed_; }
  // A confirmation is waiting for the account to exist.
  bool isWaitingForAccount() const { return waitingForAccount_; }
  engine::Node* getContainer() const { return container_.get(); }
  engine::Label* getTitleLabel() const { return title_.get(); }
  engine::Sprite* getTextBox() const { return textBox_.get(); }
  engine::Label* getNameLabel() const { return nameLabel_.get(); }
  engine::TextField* getTextField() const { return textField_.get(); }
  engine::Label* getConfirmLabel() const { return confirmLabel_.get(); }

private:
  void build();
  // Whether a world point falls within kTouchMargin points of a node of the container.
  bool near(const engine::Node* node, const engine::Vec2& world) const;
  void keyboardClosed();
  void submit();
  void waitForAccount(float dt);
  void play(int effect) const;

  AccountScreenServices services_;
  engine::RefPtr<engine::Node> container_;
  engine::RefPtr<engine::Label> title_;
  engine::RefPtr<engine::Sprite> textBox_;
  engine::RefPtr<engine::Label> nameLabel_;
  engine::RefPtr<engine::TextField> textField_;
  engine::RefPtr<engine::Label> confirmLabel_;
  engine::RefPtr<engine::EventListenerCustom> keyboardHidden_;
  std::string proposedName_;
  bool editing_ = false;
  bool fieldUsed_ = false;
  bool waitingForAccount_ = false;
  bool submitted_ = false;
};

}  // namespace net
