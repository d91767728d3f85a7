// TextField: an editable one-line (or boxed) text in a system font. Shows its placeholder, in
// the placeholder colour, while empty. attachWithIME() opens the keyboard for it; typed text
// arrives through insertText, each insertion offered to the delegate first, which may refuse it;
// a line feed detaches the field (closing the keyboard) unless the delegate refuses it too;
// deleteBackward removes the last character. Detaching posts the keyboard-hidden notice. Holds
// its delegate non-owning. Main thread only.
#pragma once

#include "engine/text/Label.h"

#include <string>

namespace engine {

class TextField;

// Every method answers true to refuse.
class TextFieldDelegate {
public:
  virtual ~TextFieldDelegate() = default;
  virtual bool onTextFieldAttachWithIME(TextField* sender) {
    (void)sender;
    return false;
  }
  virtual bool onTextFieldDetachWithIME(TextField* sender) {
    (void)sender;
    return false;
  }
  virtual bool onTextFieldInsertText(TextField* sender, const char* text, std::size_t length) {
    (void)sender, (void)text, (void)length;
    return false;
  }
  virtual bool onTextFieldDeleteBackward(TextField* sender, const char* text, std::size_t length) {
    (void)sender, (void)text, (void)length;
    return false;
  }
};

class TextField : public Label {
public:
  static RefPtr<TextField> create(const std::string& placeholder, const std::string& fontName, float fontSize);
  static RefPtr<TextField> create(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                                  const std::string& fontName, float fontSize);
  ~TextField() override;

  bool initWithPlaceHolder(const std::string& placeholder, const Size& dimensions, TextHAlignment alignment,
                           const std::string& fontName, float fontSize);

  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
  TextFieldDelegate* getDelegate() const { return delegate_; }

  // False when the delegate refuses (or another field would not detach).
  bool attachWithIME();
  bool detachWithIME();
  bool isAttachedWithIME() const { return attached_; }

  void insertText(const std::string& text);
  void deleteBackward();

  // The typed text (not the placeholder shown while it is empty).
  void setString(const std::string& text) override;
  const std::string& getString() const { return input_; }
  std::size_t getCharCount() const;

  void setPlaceHolder(const std::string& placeholder);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setColorSpaceHolder(const Color3B& color) { setColorSpaceHolder(Color4B(color, 255)); }
  void setColorSpaceHolder(const Color4B& color);
  const Color4B& getColorSpaceHolder() const { return placeholderColor_; }
  void setTextColor(const Color4B& color);

private:
  void refresh();

  std::string input_;
  std::string placeholder_;
  Color4B placeholderColor_{127, 127, 127, 255};
  Color4B inputColor_{255, 255, 255, 255};
  TextFieldDelegate* delegate_ = nullptr;  // non-owning
  bool attached_ = false;
};

}  // namespace engine
