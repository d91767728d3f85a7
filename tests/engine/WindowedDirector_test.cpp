/*
 * Checks how SDL window events reach the game as touches, key presses, typed text, pauses, resizes
 * and a quit request. Each test pushes hand-made events stamped with the window's id, pumps them
 * so that they take effect in queue order, and then compares what the listeners recorded or what
 * state the director, view and field are in. The fixture gives every test its own hidden window,
 * director and running scene, and skips the test when the window cannot be opened. Frames are
 * drawn one by one, by count, or by the real loop, which ends through the director or a close
 * event.
 */
#include "engine/window/WindowedDirector.h"

#include "engine/Director.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/support/RenderFixtures.h"
#include "engine/text/IMEDispatcher.h"
#include "engine/text/TextField.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vec2;

// The window's input as the game sees it: SDL events pushed onto the queue are handled by the
// next pumpEvents(). The window is 80 × 120 pixels showing a 40 × 60 design area (2 pixels a point).
class WindowedDirectorInput : public ::testing::Test {
protected:
  void SetUp() override {
    enginetest::resetEngine();
    engine::WindowedDirector::Options options;
    options.title = "test";
    options.width = 80;
    options.height = 120;
    options.hidden = true;
    options.vsync = false;
    window_ = engine::WindowedDirector::open(options);
    // Skipping returns from SetUp here, so the scene and listeners are not made; TearDown still
    // runs and copes with the null pointers.
    if (!window_) GTEST_SKIP() << "no GL context can be created here: " << engine::GLWindow::lastError();
    auto* director = engine::Director::getInstance();
    // 80 / 40 and 120 / 60 both give 2, so ShowAll fills the window without bars and the expected
    // points stay whole numbers.
    director->getView().setDesignResolutionSize(40, 60, engine::ResolutionPolicy::ShowAll);
    scene_ = engine::Scene::create();
    director->runWithScene(scene_.get());

    auto touches = engine::EventListenerTouchOneByOne::create();
    // The comma expression records the touch first and then yields true as the listener's answer.
    touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return record("began", t), true; };
    touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { record("moved", t); };
    touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { record("ended", t); };
    touches->onTouchCancelled = [this](engine::Touch* t, engine::Event*) { record("cancelled", t); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene_.get());
    auto keys = engine::EventListenerKeyboard::create();
    // Only presses are recorded; a key release adds nothing to keys_.
    keys->onKeyPressed = [this](engine::KeyCode k, engine::Event*) { keys_.push_back(static_cast<int>(k)); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene_.get());
  }
  void TearDown() override {
    // The order matters: the test's own references go first, then the director, and the window
    // with its GL context last, so whatever is freed on the way still has a context.
    field_.reset();
    scene_.reset();
    engine::Director::resetInstance();
    window_.reset();
    enginetest::resetEngine();
  }

  // Builds entries such as "moved 0 15,15" from phase, touch id and design position. The casts cut
  // off fractions, so 15.5 would also read 15.
  void record(const char* what, engine::Touch* t) {
    touches_.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                       std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                       std::to_string(static_cast<int>(t->getLocation().y)));
  }

  unsigned windowId() const { return window_->getWindow().getWindowId(); }
  void mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId();
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    // SDL copies the event into its queue, so the local may go out of scope before the pump.
    SDL_PushEvent(&e);
  }
  // Fills in no button state: whether this counts as a drag depends on the button events queued
  // before it.
  void mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
  }
  void key(SDL_Keycode code, bool down = true) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId();
    e.key.keysym.sym = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  }
  void text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId();
    // The event holds a fixed array; a longer string would be cut to fit, still with its
    // terminator.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    SDL_PushEvent(&e);
  }
  void windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&e);
  }
  // The returned pointer is borrowed: field_ keeps the node alive until TearDown. A failed attach
  // is only noted with EXPECT, because ASSERT cannot be used in a function that returns a value.
  engine::TextField* attachField() {
    field_ = engine::TextField::create("name", "Droid Sans", 12);
    scene_->addChild(field_);
    EXPECT_TRUE(field_->attachWithIME());
    return field_.get();
  }

  std::unique_ptr<engine::WindowedDirector> window_;
  engine::RefPtr<engine::Scene> scene_;
  engine::RefPtr<engine::TextField> field_;
  // Entries in order of arrival, so comparing the whole vector also catches extra or misplaced
  // events.
  std::vector<std::string> touches_;
  std::vector<int> keys_;
};

TEST_F(WindowedDirectorInput, LeftMouseButtonIsOneTouchInDesignPoints) {
  // Window pixels from the top-left; design points from the bottom-left, 2 pixels a point.
  mouseButton(true, 20, 100);
  // From the press at (20, 100), which is 20 / 2 = 10 across and (120 - 100) / 2 = 10 up, this
  // goes to 30 / 2 = 15 and (120 - 90) / 2 = 15.
  mouseMove(30, 90);
  mouseButton(false, 40, 80);
  mouseButton(true, 10, 10, SDL_BUTTON_RIGHT);  // other buttons are no touch
  mouseMove(50, 50);                            // nor is moving with no button held
  ASSERT_TRUE(window_->pumpEvents());
  EXPECT_EQ(touches_, (std::vector<std::string>{"began 0 10,10", "moved 0 15,15", "ended 0 20,20"}));
}

TEST_F(WindowedDirectorInput, LosingFocusCancelsAHeldTouch) {
  mouseButton(true, 20, 100);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  mouseButton(false, 20, 100);  // the release after that belongs to no touch
  ASSERT_TRUE(window_->pumpEvents());
  // The cancel carries the position of the press, since the touch never moved.
  EXPECT_EQ(touches_, (std::vector<std::string>{"began 0 10,10", "cancelled 0 10,10"}));
}

TEST_F(WindowedDirectorInput, EscapeIsTheBackKeyUnlessTheKeyboardIsOpen) {
  key(SDLK_ESCAPE);
  key(SDLK_ESCAPE, false);
  ASSERT_TRUE(window_->pumpEvents());
  EXPECT_EQ(keys_, (std::vector<int>{static_cast<int>(engine::KeyCode::Back)}));

  // With a field taking text, Escape closes the keyboard; the field stays attached.
  engine::TextField* field = attachField();
  ASSERT_TRUE(engine::IMEDispatcher::getInstance().isKeyboardOpen());
  EXPECT_TRUE(SDL_IsTextInputActive());
  key(SDLK_ESCAPE);
  ASSERT_TRUE(window_->pumpEvents());
  // Still the one entry from the first Escape: the second was used up by closing the keyboard and
  // did not reach the listener.
  EXPECT_EQ(keys_.size(), 1u);
  EXPECT_FALSE(engine::IMEDispatcher::getInstance().isKeyboardOpen());
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_TRUE(field->isAttachedWithIME());
}

TEST_F(WindowedDirectorInput, TypedTextGoesIntoTheAttachedField) {
  text("ignored");  // no field attached: nothing to type into
  // Pumped before the field is attached; left in the queue, the text would be typed into the
  // field.
  ASSERT_TRUE(window_->pumpEvents());
  engine::TextField* field = attachField();
  text("Ab");
  text("\xC3\xA9");  // é
  // Has to remove both bytes of the é. Taking only the last one would leave a stray 0xC3 between
  // "Ab" and "c".
  key(SDLK_BACKSPACE);
  text("c");
  ASSERT_TRUE(window_->pumpEvents());
  EXPECT_EQ(field->getString(), "Abc");
  // Return ends the entry: the field detaches and the keyboard closes.
  key(SDLK_RETURN);
  ASSERT_TRUE(window_->pumpEvents());
  EXPECT_FALSE(field->isAttachedWithIME());
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_EQ(field->getString(), "Abc");
  // Backspace and Return were consumed by the text entry, so the game's key listener saw neither.
  EXPECT_TRUE(keys_.empty());
}

TEST_F(WindowedDirectorInput, MinimisingStopsDrawingAndRestoringRestartsIt) {
  std::vector<std::string> calls;
  window_->onEnterBackground = [&] { calls.push_back("background"); };
  window_->onEnterForeground = [&] { calls.push_back("foreground"); };
  auto* director = engine::Director::getInstance();
  EXPECT_EQ(window_->runFrames(2), 2);
  // Later checks are relative to this count, so frames drawn earlier do not matter.
  const auto frames = director->getTotalFrames();

  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // once is enough
  ASSERT_TRUE(window_->pumpEvents());
  EXPECT_TRUE(window_->isInBackground());
  EXPECT_FALSE(director->isAnimating());
  // Called directly, without the loop, to show that drawFrame() itself holds back in the
  // background.
  window_->drawFrame(1.0f / 60);
  EXPECT_EQ(director->getTotalFrames(), frames);  // no frame while in the background

  windowEvent(SDL_WINDOWEVENT_RESTORED);
  ASSERT_TRUE(window_->pumpEvents());
  EXPECT_FALSE(window_->isInBackground());
  EXPECT_TRUE(director->isAnimating());
  window_->drawFrame(1.0f / 60);
  EXPECT_EQ(director->getTotalFrames(), frames + 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(WindowedDirectorInput, ResizingReportsTheNewSurface) {
  std::vector<std::pair<int, int>> surfaces;
  window_->getWindow().setWindowSize(120, 80);
  ASSERT_TRUE(window_->pumpEvents());
  // Without a callback the view's frame follows the drawable: the design area is letter-boxed.
  auto& view = engine::Director::getInstance()->getView();
  EXPECT_EQ(view.getFrameSize(), engine::Size(120, 80));
  // ShowAll takes the smaller of 120 / 40 = 3 and 80 / 60 = 1.33, so height limits the scale and
  // the bars are at the sides.
  EXPECT_FLOAT_EQ(view.getScaleX(), 80.0f / 60.0f);

  window_->onSurfaceChanged = [&](int w, int h) { surfaces.emplace_back(w, h); };
  window_->getWindow().setWindowSize(90, 150);
  ASSERT_TRUE(window_->pumpEvents());
  ASSERT_FALSE(surfaces.empty());
  // Only the last report is compared, as one resize may be reported more than once.
  EXPECT_EQ(surfaces.back(), (std::pair<int, int>{90, 150}));
  EXPECT_EQ(view.getFrameSize(), engine::Size(120, 80));  // the callback decides
}

TEST_F(WindowedDirectorInput, RealTimeLoopRunsUntilTheGameEndsIt) {
  auto* director = engine::Director::getInstance();
  int updates = 0;
  director->addFrameCallback("test.end", [&] {
    if (++updates == 5) director->end();
  });
  // The frame that calls end() is still counted, hence 5 and not 4.
  EXPECT_EQ(window_->run(), 5u);
  EXPECT_GT(director->getDeltaTime(), 0.0f);  // frames advance by the time that passed
  EXPECT_LE(director->getDeltaTime(), 0.25f);
}

TEST_F(WindowedDirectorInput, ClosingTheWindowEndsTheLoop) {
  windowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_FALSE(window_->pumpEvents());
  EXPECT_TRUE(window_->isQuitRequested());
  // The quit request outlasts the pump that saw it, so a loop started afterwards draws no frame.
  EXPECT_EQ(window_->run(), 0u);
}

}  // namespace
