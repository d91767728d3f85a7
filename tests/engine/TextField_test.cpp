/*
 * Runs text fields against the shared input method dispatcher, with a recording keyboard and a
 * delegate that can refuse, and checks both the stored text and what the label displays. A test
 * attaches a field, then sends insertions, deletions or a keyboard-hidden event through the
 * dispatcher, which passes them to the attached field; the field asks its delegate before it
 * changes. The dispatcher, the director and its event dispatcher are shared by the whole process,
 * so the fixture resets the engine before and after each test. Keyboard calls and hidden notices
 * are counted separately, because a keyboard can be hidden while its field stays attached.
 */
#include "engine/text/TextField.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerCustom.h"
#include "engine/Scene.h"
#include "engine/support/RenderFixtures.h"
#include "engine/text/IMEDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::IMEDispatcher;
using engine::TextField;

// A keyboard that notes when it is opened and closed.
class NotedKeyboard : public engine::IMEKeyboard {
public:
  // Kept in order of arrival, so comparing the whole list also proves that no extra open or close
  // took place.
  std::vector<std::string> calls;
  void openKeyboard() override { calls.push_back("open"); }
  void closeKeyboard() override { calls.push_back("close"); }
};

// A delegate refusing what its flags say, noting what it was offered.
class Veto : public engine::TextFieldDelegate {
public:
  // Returning true from a delegate method means refusal, so with these defaults everything is
  // accepted until a test sets a flag.
  bool refuseDigits = false, refuseNewline = false, refuseDetach = false, refuseDelete = false;
  std::vector<std::string> offered, deleted;
  bool onTextFieldDetachWithIME(TextField*) override { return refuseDetach; }
  // The piece is noted before the decision, so refused text appears in the list too. A line feed
  // is judged by its own flag only when it arrives alone.
  bool onTextFieldInsertText(TextField*, const char* text, std::size_t length) override {
    const std::string t(text, length);
    offered.push_back(t);
    if (t == "\n") return refuseNewline;
    return refuseDigits && t.find_first_of("0123456789") != std::string::npos;
  }
  bool onTextFieldDeleteBackward(TextField*, const char* text, std::size_t length) override {
    deleted.emplace_back(text, length);
    return refuseDelete;
  }
};

class TextFieldInput : public ::testing::Test {
protected:
  // The keyboard and the listener are registered before any field can attach, so the first opening
  // and the first hidden notice are both recorded.
  void SetUp() override {
    enginetest::resetEngine();
    IMEDispatcher::getInstance().setKeyboard(&keyboard_);
    // The callback captures the fixture itself, so it may run only while the fixture is alive.
    auto hidden = engine::EventListenerCustom::create(engine::EventDispatcher::kKeyboardHiddenEvent,
                                                      [this](engine::EventCustom*) { ++hiddenNotices_; });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(hidden, 1);
    field_ = TextField::create("your name", "Droid Sans", 12);
    ASSERT_TRUE(field_);
    field_->setDelegate(&veto_);
  }
  // The field goes first, while the keyboard is still registered, because destroying an attached
  // field closes the keyboard. The dispatcher must then forget the keyboard, which is a member of
  // the fixture and dies with it.
  void TearDown() override {
    field_.reset();
    IMEDispatcher::getInstance().setKeyboard(nullptr);
    enginetest::resetEngine();
  }
  // What the label shows (the placeholder while the field is empty).
  static const std::string& shown(TextField* f) { return f->engine::Label::getString(); }

  NotedKeyboard keyboard_;
  Veto veto_;
  engine::RefPtr<TextField> field_;
  int hiddenNotices_ = 0;
};

TEST_F(TextFieldInput, PlaceholderShowsInItsColourWhileEmpty) {
  // The two colours differ in each of red, green and blue, so the colour read back tells which one
  // is in force.
  field_->setColorSpaceHolder(engine::Color4B(10, 20, 30, 255));
  field_->setTextColor(engine::Color4B(200, 100, 0, 255));
  EXPECT_EQ(shown(field_.get()), "your name");
  EXPECT_EQ(field_->getString(), "");
  EXPECT_EQ(field_->getTextColor(), engine::Color4B(10, 20, 30, 255));
  field_->setString("Ann");
  EXPECT_EQ(shown(field_.get()), "Ann");
  EXPECT_EQ(field_->getTextColor(), engine::Color4B(200, 100, 0, 255));
  field_->setString("");
  EXPECT_EQ(shown(field_.get()), "your name");
}

TEST_F(TextFieldInput, EachInsertionIsOfferedToTheDelegateWhichMayRefuseIt) {
  veto_.refuseDigits = true;
  ASSERT_TRUE(field_->attachWithIME());
  auto& ime = IMEDispatcher::getInstance();
  ime.dispatchInsertText("Ab");
  ime.dispatchInsertText("7");
  ime.dispatchInsertText("\xC3\xA9");  // é
  EXPECT_EQ(field_->getString(), "Ab\xC3\xA9");
  // Characters are counted, not bytes: the text is four bytes long, but é takes two of them.
  EXPECT_EQ(field_->getCharCount(), 3u);
  EXPECT_EQ(veto_.offered, (std::vector<std::string>{"Ab", "7", "\xC3\xA9"}));
  // Deleting takes the last character, whole, unless refused.
  ime.dispatchDeleteBackward();
  EXPECT_EQ(field_->getString(), "Ab");
  veto_.refuseDelete = true;
  ime.dispatchDeleteBackward();
  EXPECT_EQ(field_->getString(), "Ab");
  // The refused deletion is listed as well, since the delegate is asked before the text is cut.
  EXPECT_EQ(veto_.deleted, (std::vector<std::string>{"\xC3\xA9", "b"}));
}

TEST_F(TextFieldInput, ALineFeedEndsTheEntryUnlessRefused) {
  ASSERT_TRUE(field_->attachWithIME());
  veto_.refuseNewline = true;
  // The entry is split at the line feed: "Jo" is inserted, then the line feed is put to the
  // delegate, whose refusal leaves the field attached.
  IMEDispatcher::getInstance().dispatchInsertText("Jo\n");
  EXPECT_EQ(field_->getString(), "Jo");  // the text before the line feed is kept
  EXPECT_TRUE(field_->isAttachedWithIME());
  veto_.refuseNewline = false;
  IMEDispatcher::getInstance().dispatchInsertText("\n");
  // Once accepted, the line feed detaches the field and closes the keyboard but is not itself
  // stored.
  EXPECT_FALSE(field_->isAttachedWithIME());
  EXPECT_EQ(field_->getString(), "Jo");
  EXPECT_EQ(keyboard_.calls, (std::vector<std::string>{"open", "close"}));
  EXPECT_EQ(hiddenNotices_, 1);
  // Typing with no field attached changes nothing.
  IMEDispatcher::getInstance().dispatchInsertText("x");
  EXPECT_EQ(field_->getString(), "Jo");
}

TEST_F(TextFieldInput, OneFieldAtATimeAndAFieldThatWillNotLetGoKeepsTheKeyboard) {
  auto other = TextField::create("clan", "Droid Sans", 12);
  ASSERT_TRUE(field_->attachWithIME());
  veto_.refuseDetach = true;
  // The attached field is asked to let go first, and its refusal makes the newcomer's attach fail
  // with nothing changed.
  EXPECT_FALSE(other->attachWithIME());
  EXPECT_EQ(IMEDispatcher::getInstance().getAttachedField(), field_.get());
  veto_.refuseDetach = false;
  EXPECT_TRUE(other->attachWithIME());
  EXPECT_FALSE(field_->isAttachedWithIME());
  EXPECT_EQ(IMEDispatcher::getInstance().getAttachedField(), other.get());
  // Moving to the other field keeps the keyboard up.
  EXPECT_TRUE(IMEDispatcher::getInstance().isKeyboardOpen());
  // A handover is neither a close nor a second open, so the list still holds the single opening
  // from the first attach.
  EXPECT_EQ(keyboard_.calls, (std::vector<std::string>{"open"}));
  EXPECT_EQ(hiddenNotices_, 0);
  IMEDispatcher::getInstance().dispatchInsertText("Owls");
  EXPECT_EQ(other->getString(), "Owls");
  EXPECT_EQ(field_->getString(), "");
  // A field that goes away lets go of the keyboard.
  other.reset();
  EXPECT_EQ(IMEDispatcher::getInstance().getAttachedField(), nullptr);
  EXPECT_FALSE(IMEDispatcher::getInstance().isKeyboardOpen());
  EXPECT_EQ(keyboard_.calls, (std::vector<std::string>{"open", "close"}));
  EXPECT_EQ(hiddenNotices_, 1);
}

TEST_F(TextFieldInput, HidingTheKeyboardKeepsTheFieldAttachedAndSaysSo) {
  ASSERT_TRUE(field_->attachWithIME());
  // This stands for the keyboard going away by itself, so attachment and keyboard state have to be
  // tracked apart.
  IMEDispatcher::getInstance().dispatchKeyboardHidden();
  EXPECT_EQ(hiddenNotices_, 1);
  EXPECT_FALSE(IMEDispatcher::getInstance().isKeyboardOpen());
  EXPECT_TRUE(field_->isAttachedWithIME());
  IMEDispatcher::getInstance().dispatchKeyboardHidden();  // already hidden: no second notice
  EXPECT_EQ(hiddenNotices_, 1);
}

}  // namespace
