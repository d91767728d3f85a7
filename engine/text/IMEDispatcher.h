// The keyboard's link to the text fields: at most one text field is attached at a time; the
// window delivers typed text, deletions and the keyboard being hidden here, and opens or closes
// its keyboard (text input) when a field attaches or detaches. Holds the attached field and the
// keyboard non-owning (a field detaches itself when it goes). Main thread only.
#pragma once

#include <string>

namespace engine {

class TextField;

// What the window offers: starting and stopping text input.
class IMEKeyboard {
public:
  virtual ~IMEKeyboard() = default;
  virtual void openKeyboard() = 0;
  virtual void closeKeyboard() = 0;
};

class IMEDispatcher {
public:
  static IMEDispatcher& getInstance();

  void setKeyboard(IMEKeyboard* keyboard) { keyboard_ = keyboard; }
  IMEKeyboard* getKeyboard() const { return keyboard_; }

  // Called by TextField: makes field the one receiving text (detaching another first, with the
  // keyboard left open) and opens the keyboard. False when the other field refuses to let go.
  bool attach(TextField* field);
  // Called by TextField when it detaches: closes the keyboard and posts the keyboard-hidden notice.
  void detach(TextField* field);
  TextField* getAttachedField() const { return attached_; }
  bool isKeyboardOpen() const { return keyboardOpen_; }

  // From the window. Text goes to the attached field; with none, nothing happens.
  void dispatchInsertText(const std::string& text);
  void dispatchDeleteBackward();
  // The keyboard was closed by the user without the field detaching: closes it and posts the
  // keyboard-hidden notice; the field stays attached until the game detaches it.
  void dispatchKeyboardHidden();

private:
  IMEDispatcher() = default;
  void closeKeyboard();

  IMEKeyboard* keyboard_ = nullptr;  // non-owning
  TextField* attached_ = nullptr;    // non-owning
  bool keyboardOpen_ = false;
  bool switching_ = false;  // a field is being detached for another one
};

}  // namespace engine
