/*
 * Drives buttons and text fields with simulated touches and typed text. The fixture runs a scene
 * with one button whose listener records each event, so tests send touches through the director's
 * dispatcher and compare the recorded list and the button's state. The text field tests type
 * through the inner field, as a keyboard would, and compare what is stored with what is shown.
 */
#include "engine/Director.h"
#include "engine/Scene.h"
#include "zkextension/support/WidgetFiles.h"
#include "zkextension/widget/WidgetButton.h"
#include "zkextension/widget/WidgetTextField.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zkextension::Widget;
using zkextension::WidgetButton;
using Type = zkextension::Widget::TouchEventType;

class WidgetTouch : public testsupport::WidgetFiles {
protected:
  void SetUp() override {
    WidgetFiles::SetUp();
    // The picture files have to exist before the button loads them. Their 20 × 10 size becomes the
    // area that touches are tested against.
    picture("up.png", 20, 10);
    picture("down.png", 20, 10);
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene.get());
    button = WidgetButton::create();
    button->loadTextures("up.png", "down.png", "");
    button->setPosition(100, 100);  // centred: covers 90..110 × 95..105
    button->addTouchEventListener([this](Widget*, Type t) { events.push_back(t); });
    scene->addChild(button);
  }
  engine::EventDispatcher* touches() { return engine::Director::getInstance()->getEventDispatcher(); }

  engine::RefPtr<engine::Scene> scene;
  engine::RefPtr<WidgetButton> button;
  std::vector<Type> events;
};

TEST_F(WidgetTouch, ATapInsideReportsBeganThenEndedAndShowsThePressedPicture) {
  touches()->dispatchTouchBegan(95, 98);
  EXPECT_EQ(button->getState(), WidgetButton::State::Pressed);
  EXPECT_TRUE(button->getRenderer(WidgetButton::State::Pressed)->isVisible());
  EXPECT_FALSE(button->getRenderer(WidgetButton::State::Normal)->isVisible());
  touches()->dispatchTouchEnded(96, 99);
  EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Ended}));
  EXPECT_EQ(button->getState(), WidgetButton::State::Normal);
  EXPECT_TRUE(button->getRenderer(WidgetButton::State::Normal)->isVisible());
}

TEST_F(WidgetTouch, ATouchThatLeavesReportsCanceledAndOneOutsideIsNotClaimed) {
  touches()->dispatchTouchBegan(95, 98);
  touches()->dispatchTouchMoved(150, 150);
  // Leaving the button releases the pressed look at once, but the touch stays claimed, so lifting
  // the finger is still reported, as Canceled instead of Ended.
  EXPECT_EQ(button->getState(), WidgetButton::State::Normal);
  touches()->dispatchTouchEnded(150, 150);
  EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Moved, Type::Canceled}));
  events.clear();
  // One unit left of the edge at 90. A touch not claimed at its start is not reported at its end
  // either.
  touches()->dispatchTouchBegan(89, 100);
  touches()->dispatchTouchEnded(89, 100);
  EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTouch, DisabledOrHiddenButtonsHearNothing) {
  button->setBright(false);
  EXPECT_EQ(button->getState(), WidgetButton::State::Disabled);
  // No disabled picture: the normal one shows.
  EXPECT_TRUE(button->getRenderer(WidgetButton::State::Normal)->isVisible());
  touches()->dispatchTouchBegan(100, 100);
  touches()->dispatchTouchEnded(100, 100);
  // Enabled again before hiding, so the second tap is refused for visibility alone.
  button->setBright(true);
  button->setVisible(false);
  touches()->dispatchTouchBegan(100, 100);
  touches()->dispatchTouchEnded(100, 100);
  EXPECT_TRUE(events.empty());
}

TEST_F(WidgetTouch, TextFieldOpensTheKeyboardOnATapAndKeepsItsMaximumLength) {
  auto field = zkextension::WidgetTextField::create();
  field->setContentSize(engine::Size(60, 20));
  field->setPosition(200, 200);
  field->setMaxLength(4);
  scene->addChild(field);
  touches()->dispatchTouchBegan(200, 200);
  touches()->dispatchTouchEnded(200, 200);
  ASSERT_TRUE(field->getTextField()->isAttachedWithIME());
  field->getTextField()->insertText("abc");
  // An insert that would pass the limit is refused whole, not cut to fit: de leaves abc as it is,
  // and the single d after it still fits.
  field->getTextField()->insertText("de");  // would make 5
  field->getTextField()->insertText("d");
  EXPECT_EQ(field->getText(), "abcd");
  // A line break closes the keyboard.
  field->getTextField()->insertText("\n");
  EXPECT_FALSE(field->getTextField()->isAttachedWithIME());
}

TEST_F(WidgetTouch, APasswordFieldShowsItsMaskAndKeepsTheTypedText) {
  auto field = zkextension::WidgetTextField::create();
  field->setMaxLength(5);
  field->setPasswordEnabled(true);
  scene->addChild(field);
  // Attached directly, since this field has no size or position set for a tap to hit.
  ASSERT_TRUE(field->getTextField()->attachWithIME());
  field->getTextField()->insertText("ab");
  field->getTextField()->insertText("\xC3\xA9");  // one character, two bytes
  EXPECT_EQ(field->getText(), "ab\xC3\xA9");
  // The mask has one sign per character: ab and é are 3 characters in 4 bytes. The length limit
  // counts the same way, so xyz would make 6 against a limit of 5.
  EXPECT_EQ(field->getShownText(), "***");
  field->getTextField()->insertText("xyz");  // six: over the limit
  EXPECT_EQ(field->getText(), "ab\xC3\xA9");
  // Removes both bytes of é in one step, so no broken sequence is left behind.
  field->getTextField()->deleteBackward();
  EXPECT_EQ(field->getText(), "ab");
  EXPECT_EQ(field->getShownText(), "**");
  field->setPasswordStyleText("#+");  // its first character
  EXPECT_EQ(field->getShownText(), "##");
  // The mask affects only the shown text, so switching it off brings the typed text back.
  field->setPasswordEnabled(false);
  EXPECT_EQ(field->getShownText(), "ab");
  EXPECT_EQ(field->getText(), "ab");
}

}  // namespace
