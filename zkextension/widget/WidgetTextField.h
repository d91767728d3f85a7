// WidgetTextField: an editable text in a widget tree over the engine's text field. A touch that
// ends inside opens the keyboard for it. With a maximum length, insertions that would make the
// text longer (in characters) are refused. A password field shows one mask character ("*"
// unless the file names another) per typed character and keeps the typed text itself.
#pragma once

#include "engine/text/TextField.h"
#include "zkextension/widget/Widget.h"

namespace zkextension {

class WidgetTextField : public Widget, private engine::TextFieldDelegate {
public:
  static engine::RefPtr<WidgetTextField> create();
  bool init() override;
  std::string getDescription() const override { return "TextField"; }

  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return field_->getPlaceHolder(); }
  void setText(const std::string& text);
  const std::string& getText() const { return password_ ? secret_ : field_->getString(); }
  void setFont(const std::string& fontName, float size);
  // 0: no limit.
  void setMaxLength(int characters) { maxLength_ = characters > 0 ? characters : 0; }
  int getMaxLength() const { return maxLength_; }
  void setPasswordEnabled(bool on);
  bool isPasswordEnabled() const { return password_; }
  void setPasswordStyleText(const std::string& mask);
  // What the field shows (the mask characters of a password field).
  const std::string& getShownText() const { return field_->getString(); }
  engine::TextField* getTextField() const { return field_.get(); }

protected:
  void onSizeChanged() override;
  void onReleasedInside() override;

private:
  bool onTextFieldInsertText(engine::TextField* sender, const char* text, std::size_t length) override;
  bool onTextFieldDeleteBackward(engine::TextField* sender, const char* text, std::size_t length) override;
  void rebuild(const std::string& fontName, float size);
  std::string masked() const;

  engine::RefPtr<engine::TextField> field_;
  int maxLength_ = 0;
  bool password_ = false;
  std::string mask_ = "*";
  std::string secret_;  // the typed text of a password field
};

}  // namespace zkextension
