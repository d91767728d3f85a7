// The village-name screen headless: its layout, typing with the length limit, the ways the
// keyboard closes and what each leaves on the screen, and confirmation (at once, refused, and
// held until the account exists).
#include "screens/account/support/AccountScreenFixture.h"

#include "engine/EventListenerTouchOneByOne.h"
#include "engine/text/IMEDispatcher.h"
#include "zkextension/AppContext.h"

#include <gtest/gtest.h>

namespace {

using netuitest::AccountScreenFixture;

// Adds nothing to the fixture and only gives this suite its own name. The recorded services read
// the fixture's members when they are called, so a test may set `proposed`, `account` or `online`
// before open() and may still change `account` on an open screen.
class UICreateAccountTest : public AccountScreenFixture {};

// Overrides nothing but the dimension factor, so any difference between the two passes of the
// layout test comes from that number alone.
struct PadContext : zkextension::AppContext {
  float getDimensionFactor() override { return 2.0f; }
};

TEST_F(UICreateAccountTest, EnteringProposesTheNameAndPreparesTheHairNode) {
  open();
  EXPECT_EQ(screen->getProposedName(), "Player12345678");
  EXPECT_EQ(screen->getNameLabel()->getString(), "Player12345678");
  EXPECT_TRUE(screen->getNameLabel()->isVisible());
  // The label and the field share one position, so just one of them may show at a time: the label
  // at rest, the field while typing.
  EXPECT_FALSE(screen->getTextField()->isVisible());
  EXPECT_EQ(screen->getTextField()->getPlaceHolder(), "enter your name");
  // The single "hair" entry also proves that entering starts no name sequence and sends nothing.
  EXPECT_EQ(calls, std::vector<std::string>{"hair"});
  EXPECT_TRUE(screen->isActive());
  EXPECT_FALSE(screen->isEditing());
}

// Offsets and font sizes grow with the factor, while the container stays at (160, 312) because it
// is placed by the 320 × 480 design area. The title, for example, goes from (-76, 20) to (-152,
// 40). The text box keeps its 1.5 by 1 scale in both passes.
TEST_F(UICreateAccountTest, NodesSitWhereTheLayoutPutsThemScaledByTheDimensionFactor) {
  PadContext pad;
  for (float f : {1.0f, 2.0f}) {
    SCOPED_TRACE(f);
    // The context has to be in place before open(), since the screen is built and laid out there.
    zkextension::setAppContext(f == 2.0f ? &pad : nullptr);
    open();
    const engine::Vec2 middleLeft(0, 0.5f);
    EXPECT_EQ(screen->getContainer()->getPosition(), engine::Vec2(160, 480 * 0.65f));
    EXPECT_EQ(screen->getTitleLabel()->getPosition(), engine::Vec2(-76 * f, 20 * f));
    EXPECT_EQ(screen->getTitleLabel()->getAnchorPoint(), middleLeft);
    EXPECT_EQ(screen->getTitleLabel()->getString(), "Name");
    EXPECT_EQ(screen->getTextBox()->getPosition(), engine::Vec2(-78 * f, 0));
    EXPECT_EQ(screen->getTextBox()->getAnchorPoint(), middleLeft);
    EXPECT_FLOAT_EQ(screen->getTextBox()->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(screen->getTextBox()->getScaleY(), 1.0f);
    EXPECT_EQ(screen->getNameLabel()->getPosition(), engine::Vec2(-74 * f, 0));
    EXPECT_EQ(screen->getNameLabel()->getAnchorPoint(), middleLeft);
    EXPECT_EQ(screen->getTextField()->getPosition(), engine::Vec2(-74 * f, 0));
    EXPECT_EQ(screen->getTextField()->getAnchorPoint(), middleLeft);
    EXPECT_FLOAT_EQ(screen->getNameLabel()->getSystemFontSize(), 12 * f);
    EXPECT_FLOAT_EQ(screen->getTextField()->getSystemFontSize(), 12 * f);
    EXPECT_EQ(screen->getConfirmLabel()->getPosition(), engine::Vec2(0, -40 * f));
    EXPECT_EQ(screen->getConfirmLabel()->getString(), "Confirm");
    // The scene holds the screen as a child besides the fixture's pointer, so resetting the
    // pointer alone would leave the first pass's screen in the scene under the second.
    screen->removeFromParent(true);
    screen.reset();
  }
  // `pad` lives only as long as this test, and the last pass left the global context pointing at
  // it. Without this line later tests would read a destroyed object.
  zkextension::setAppContext(nullptr);
}

TEST_F(UICreateAccountTest, TheTextBoxHasThePicture) {
  open();
  // 100 × 18 points in the x1 set: the touch area below depends on it.
  EXPECT_GT(screen->getTextBox()->getContentSize().width, 0);
  EXPECT_GT(screen->getTextBox()->getContentSize().height, 0);
}

// The label shows the proposed name, yet the field opens empty. From then on isFieldUsed() is
// true, and later openings start from the shown name instead.
TEST_F(UICreateAccountTest, TouchingTheTextBoxOpensAnEmptyFieldTheFirstTime) {
  open();
  tapTextBox();
  EXPECT_EQ(effects, std::vector<int>{8});
  EXPECT_TRUE(screen->isEditing());
  EXPECT_TRUE(screen->isFieldUsed());
  EXPECT_TRUE(screen->getTextField()->isAttachedWithIME());
  EXPECT_EQ(engine::IMEDispatcher::getInstance().getAttachedField(), screen->getTextField());
  EXPECT_EQ(screen->getTextField()->getString(), "");
  EXPECT_TRUE(screen->getTextField()->isVisible());
  EXPECT_FALSE(screen->getNameLabel()->isVisible());
}

// Nine and nine letters make 18, and "d" makes 19. Both further insertions are refused without
// closing the keyboard. After one deletion "é" fits again: 19 characters, though 20 bytes, so the
// limit is not on bytes.
TEST_F(UICreateAccountTest, ATwentiethCharacterIsRefusedAndDeletionStillWorks) {
  open();
  tapTextBox();
  type("Riverside");
  type("Meadowlan");  // 18
  type("d");          // 19
  EXPECT_EQ(screen->getTextField()->getString(), "RiversideMeadowland");
  type("s");
  type("\xC3\xA9");
  EXPECT_EQ(screen->getTextField()->getString(), "RiversideMeadowland");
  backspace();
  type("\xC3\xA9");
  EXPECT_EQ(screen->getTextField()->getString(), "RiversideMeadowlan\xC3\xA9");
  EXPECT_TRUE(screen->isEditing());
}

TEST_F(UICreateAccountTest, AnyTouchWhileTypingClosesTheKeyboardAndTheLabelTakesTheText) {
  open();
  tapTextBox();
  type("Oakvale");
  // Far from the box and the confirm label: still closes, and does not confirm.
  tap(engine::Vec2(10, 10));
  // One effect belongs to the opening touch and one to the closing touch.
  EXPECT_EQ(effects, (std::vector<int>{8, 8}));
  EXPECT_FALSE(screen->isEditing());
  EXPECT_FALSE(screen->getTextField()->isAttachedWithIME());
  EXPECT_EQ(engine::IMEDispatcher::getInstance().getAttachedField(), nullptr);
  EXPECT_EQ(screen->getNameLabel()->getString(), "Oakvale");
  EXPECT_TRUE(screen->getNameLabel()->isVisible());
  EXPECT_FALSE(screen->getTextField()->isVisible());
  EXPECT_EQ(calls, std::vector<std::string>{"hair"});

  // A touch on the confirm label while typing only closes the keyboard too.
  tapTextBox();
  EXPECT_EQ(screen->getTextField()->getString(), "Oakvale");  // later times: the shown name
  // The touch that ends typing is used up by closing, so sending the name takes a second touch on
  // the label.
  tapConfirm();
  EXPECT_FALSE(screen->isEditing());
  EXPECT_EQ(calls, std::vector<std::string>{"hair"});
}

// The fallback is the proposed name, not the last one typed: "Oak" was already on the label, yet
// closing an empty field brings back "Player12345678". The field receives it too, so the next
// opening starts from the same text as the label.
TEST_F(UICreateAccountTest, ClearingTheFieldAndClosingRestoresTheProposedName) {
  open();
  tapTextBox();
  type("Oak");
  tap(engine::Vec2(10, 10));
  ASSERT_EQ(screen->getNameLabel()->getString(), "Oak");
  tapTextBox();
  backspace();
  backspace();
  backspace();
  EXPECT_EQ(screen->getTextField()->getString(), "");
  tap(engine::Vec2(10, 10));
  EXPECT_EQ(screen->getNameLabel()->getString(), "Player12345678");
  EXPECT_EQ(screen->getTextField()->getString(), "Player12345678");
}

// Neither way of closing involves a touch, so the screen must also react to the field and the
// keyboard. The line feed ends typing and does not become part of the name.
TEST_F(UICreateAccountTest, TheReturnKeyAndTheWindowHidingTheKeyboardCloseTypingToo) {
  open();
  tapTextBox();
  type("Elm\n");
  EXPECT_FALSE(screen->isEditing());
  EXPECT_FALSE(screen->getTextField()->isAttachedWithIME());
  EXPECT_EQ(screen->getNameLabel()->getString(), "Elm");

  // The second opening starts with "Elm", which is why typing "wood" gives "Elmwood".
  tapTextBox();
  type("wood");
  // Escape or the back key: the window hides the keyboard with the field still attached.
  engine::IMEDispatcher::getInstance().dispatchKeyboardHidden();
  EXPECT_FALSE(screen->isEditing());
  EXPECT_FALSE(screen->getTextField()->isAttachedWithIME());
  EXPECT_EQ(screen->getNameLabel()->getString(), "Elmwood");
  EXPECT_TRUE(screen->getNameLabel()->isVisible());
}

TEST_F(UICreateAccountTest, ConfirmGivesTheNameSendsItAndClosesInThatOrder) {
  open();
  tapTextBox();
  type("Oakvale");
  tap(engine::Vec2(10, 10));
  // Drops the effects of opening and closing the field, so the one left below is that of
  // confirming.
  effects.clear();
  tapConfirm();
  EXPECT_EQ(effects, std::vector<int>{8});
  // The name has to be set before it is sent, and the screen closes last.
  EXPECT_EQ(calls, (std::vector<std::string>{"hair", "sequence 2", "name Oakvale", "send", "close"}));
  // Once sent, further touches change nothing.
  tapConfirm();
  tapTextBox();
  EXPECT_EQ(calls.size(), 5u);
  EXPECT_FALSE(screen->isEditing());
}

TEST_F(UICreateAccountTest, ConfirmingTheProposedNameSendsIt) {
  open();
  tapConfirm();
  EXPECT_EQ(calls, (std::vector<std::string>{"hair", "sequence 2", "name Player12345678", "send", "close"}));
}

TEST_F(UICreateAccountTest, TouchesCountWithinFivePointsOfTheConfirmLabel) {
  struct Case {
    float dx;  // beyond the label's right edge
    bool confirms;
  };
  for (const Case c : {Case{4.0f, true}, Case{6.0f, false}}) {
    SCOPED_TRACE(c.dx);
    // Both passes share the fixture's record, and each open() adds its own "hair". A confirmed
    // pass therefore ends with five entries and a missed one with one.
    calls.clear();
    open();
    // The bounding box is in the container's coordinates, so the point is converted to world space
    // before the tap. Its height is the label's middle, which leaves the horizontal distance alone
    // to decide.
    const engine::Rect box = screen->getConfirmLabel()->getBoundingBox();
    const engine::Vec2 p =
        screen->getContainer()->convertToWorldSpace(engine::Vec2(box.getMaxX() + c.dx, box.getMidY()));
    tap(p);
    EXPECT_EQ(calls.size(), c.confirms ? 5u : 1u);
    screen->removeFromParent(true);
    screen.reset();
  }
}

TEST_F(UICreateAccountTest, AnEmptyNameIsRefusedWithAnAlertAndNothingIsSent) {
  proposed = "";
  open();
  tapConfirm();
  EXPECT_EQ(alerts, std::vector<std::string>{"Please enter the name"});
  EXPECT_TRUE(effects.empty());
  EXPECT_EQ(calls, std::vector<std::string>{"hair"});
}

// Offline no account can come: the name is refused with the reason, nothing waits, nothing is
// sent, and the screen still answers (the player may quit and start online).
TEST_F(UICreateAccountTest, OfflineTheNameIsRefusedAndNothingWaitsForAnAccount) {
  // With both flags false, being offline wins over the missing account: the player gets an alert
  // instead of a wait.
  online = false;
  account = false;
  open();
  tapConfirm();
  EXPECT_EQ(alerts, std::vector<std::string>{net::UICreateAccount::kOfflineAlert});
  EXPECT_FALSE(screen->isWaitingForAccount());
  frames(30);
  EXPECT_EQ(calls, std::vector<std::string>{"hair"});
  tapTextBox();
  EXPECT_TRUE(screen->isEditing());
}

TEST_F(UICreateAccountTest, ConfirmBeforeTheAccountExistsWaitsForIt) {
  account = false;
  open();
  tapConfirm();
  EXPECT_EQ(effects, std::vector<int>{8});
  EXPECT_TRUE(screen->isWaitingForAccount());
  frames(30);
  EXPECT_EQ(calls, std::vector<std::string>{"hair"});
  // Touches while waiting neither type nor confirm again.
  tapTextBox();
  tapConfirm();
  EXPECT_FALSE(screen->isEditing());
  EXPECT_EQ(effects, std::vector<int>{8});

  // The waiting screen asks again as frames run, so a single frame after the account appears
  // completes the confirmation. The five frames after that show that it is not sent twice.
  account = true;
  frames(1);
  EXPECT_FALSE(screen->isWaitingForAccount());
  EXPECT_EQ(calls, (std::vector<std::string>{"hair", "sequence 2", "name Player12345678", "send", "close"}));
  frames(5);
  EXPECT_EQ(calls.size(), 5u);
}

TEST_F(UICreateAccountTest, TouchesAreSwallowedAndIgnoredWhileInactive) {
  int below = 0;
  auto listener = engine::EventListenerTouchOneByOne::create();
  // Counts the touches that get past the screen; a tap on an empty spot must not reach it.
  listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
    ++below;
    return true;
  };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 10);
  open();
  tap(engine::Vec2(10, 10));
  EXPECT_EQ(below, 0);

  screen->deactive();
  tapConfirm();
  EXPECT_EQ(calls, std::vector<std::string>{"hair"});
  screen->active();
  tapConfirm();
  EXPECT_EQ(calls.size(), 5u);
}

// The dispatcher is a single shared instance that outlives the screen, so a field left attached
// would still be its target after leaving the scene.
TEST_F(UICreateAccountTest, LeavingTheSceneWhileTypingLetsTheKeyboardGo) {
  open();
  tapTextBox();
  type("Fen");
  screen->removeFromParent(true);
  EXPECT_EQ(engine::IMEDispatcher::getInstance().getAttachedField(), nullptr);
  EXPECT_FALSE(engine::IMEDispatcher::getInstance().isKeyboardOpen());
}

}  // namespace
