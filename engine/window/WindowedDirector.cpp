/*
 * Connects an SDL window to the engine's Director. open() creates the window and renderer, gives
 * the renderer to the Director and registers itself as the keyboard; the destructor undoes this
 * before the window goes. run() and runFrames() alternate between pumping events and drawing a
 * frame. SDL events become touches in design coordinates, key events, text for the attached field,
 * or changes between background and foreground. mouseDown_ and background_ hold the state between
 * events, so each touch or change is reported once.
 */
#include "engine/window/WindowedDirector.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

std::unique_ptr<WindowedDirector> WindowedDirector::open(const Options& options) {
  std::unique_ptr<GLWindow> window = GLWindow::create(options);
  if (!window) return nullptr;
  auto renderer = std::make_unique<GLRenderer>();
  // On failure the renderer is destroyed before the window, as locals go in reverse order, so its
  // GL context still exists.
  if (!renderer->init()) return nullptr;

  std::unique_ptr<WindowedDirector> wd(new WindowedDirector());
  wd->window_ = std::move(window);
  // The Director takes ownership below; this raw pointer serves captureFrame() and the identity
  // check in the destructor.
  wd->renderer_ = renderer.get();
  Director* director = Director::getInstance();
  director->setRenderer(std::move(renderer));
  View& view = director->getView();
  // The view is sized in drawable pixels, not window units, which differ on high-density screens.
  const Size drawable = wd->window_->getDrawableSize();
  view.setFrameSize(drawable.width, drawable.height);
  view.setDpi(options.dpi > 0 ? options.dpi : wd->window_->getDpi());
  // SDL starts text input by default on desktops; it should run only while a field is attached.
  SDL_StopTextInput();
  IMEDispatcher::getInstance().setKeyboard(wd.get());
  // The callbacks hold the bare window pointer, so they must be removed before the window is
  // destroyed.
  GLWindow* raw = wd->window_.get();
  director->setScenePresenter([raw] { raw->makeCurrent(); }, [raw] { raw->swapBuffers(); });
  return wd;
}

WindowedDirector::~WindowedDirector() {
  IMEDispatcher& ime = IMEDispatcher::getInstance();
  // A keyboard registered by someone else since then is left in place.
  if (ime.getKeyboard() == this) ime.setKeyboard(nullptr);
  // The renderer's buffers go while the context is still current.
  if (Director* director = Director::peekInstance(); director != nullptr && director->getRenderer() == renderer_) {
    // Reached if the Director still has this renderer; one installed later keeps its presenter as
    // well.
    director->setRenderer(nullptr);
    director->setScenePresenter(nullptr, nullptr);
  }
  renderer_ = nullptr;
  // Last, because this destroys the GL context.
  window_.reset();
}

void WindowedDirector::openKeyboard() {
  SDL_StartTextInput();
}
void WindowedDirector::closeKeyboard() {
  SDL_StopTextInput();
}

void WindowedDirector::surfaceChanged(int width, int height) {
  // A handler replaces the default entirely, so it must update the view's frame size itself if
  // that is wanted.
  if (onSurfaceChanged) {
    onSurfaceChanged(width, height);
    return;
  }
  Director::getInstance()->getView().setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

// SDL reports the mouse in window units, while the view expects frame pixels. With a 540 × 960
// window and a 1080 × 1920 drawable, (100, 50) becomes (200, 100) before the view converts it. A
// zero window size gives a factor of 1 instead of a division by zero.
Vec2 WindowedDirector::toDesign(int windowX, int windowY) const {
  const Size windowSize = window_->getWindowSize();
  const Size drawable = window_->getDrawableSize();
  const float sx = windowSize.width > 0 ? drawable.width / windowSize.width : 1;
  const float sy = windowSize.height > 0 ? drawable.height / windowSize.height : 1;
  return Director::getInstance()->getView().convertFramePointToDesign(Vec2(windowX * sx, windowY * sy));
}

void WindowedDirector::enterBackground() {
  // App and window events can both report the same change; the flag lets the first one through.
  if (background_) return;
  background_ = true;
  Director::getInstance()->getEventDispatcher()->cancelAllTouches();
  // The touch was just cancelled, so later motion or release of the button must not be reported
  // for it.
  mouseDown_ = false;
  Director::getInstance()->stopAnimation();
  if (onEnterBackground) onEnterBackground();
}

void WindowedDirector::enterForeground() {
  // Maximising a visible window also leads here, and then nothing should restart.
  if (!background_) return;
  background_ = false;
  Director::getInstance()->startAnimation();
  if (onEnterForeground) onEnterForeground();
}

bool WindowedDirector::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(&event);
  return !quit_;
}

// sdlEvent must point to an SDL_Event.
void WindowedDirector::handleEvent(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  Director* director = Director::getInstance();
  EventDispatcher* events = director->getEventDispatcher();
  IMEDispatcher& ime = IMEDispatcher::getInstance();
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      enterBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      enterForeground();
      break;
    case SDL_WINDOWEVENT:
      // The program may have other SDL windows; their events must not close or resize this one.
      if (e.window.windowID != window_->getWindowId()) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          enterBackground();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          enterForeground();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // The release may go to another window, so the touch is cancelled instead of left
          // hanging.
          if (mouseDown_) events->cancelAllTouches();
          mouseDown_ = false;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // The event carries window units, so the pixel size is queried.
          const Size drawable = window_->getDrawableSize();
          surfaceChanged(static_cast<int>(drawable.width), static_cast<int>(drawable.height));
          break;
        }
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // The left button acts as touch 0. A second press without a release is ignored, so one touch
      // does not begin twice.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.windowID == window_->getWindowId() && !mouseDown_) {
        mouseDown_ = true;
        const Vec2 p = toDesign(e.button.x, e.button.y);
        events->dispatchTouchBegan(p.x, p.y, 0);
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && e.motion.windowID == window_->getWindowId()) {
        const Vec2 p = toDesign(e.motion.x, e.motion.y);
        events->dispatchTouchMoved(p.x, p.y, 0);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // The window id is not checked here: a touch begun in this window ends wherever the button
      // is released.
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        const Vec2 p = toDesign(e.button.x, e.button.y);
        events->dispatchTouchEnded(p.x, p.y, 0);
      }
      break;
    case SDL_TEXTINPUT:
      if (ime.getAttachedField() != nullptr && ime.isKeyboardOpen()) ime.dispatchInsertText(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool pressed = e.type == SDL_KEYDOWN;
      // While a field is being typed into, Escape, Backspace and Return act on the text input on
      // press, and their releases are swallowed.
      const bool typing = ime.getAttachedField() != nullptr && ime.isKeyboardOpen();
      switch (e.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
          if (typing) {
            if (pressed) ime.dispatchKeyboardHidden();
          } else if (e.key.repeat == 0) {
            events->dispatchKeyEvent(KeyCode::Back, pressed);
          }
          break;
        case SDLK_BACKSPACE:
          if (typing) {
            if (pressed) ime.dispatchDeleteBackward();
          } else {
            events->dispatchKeyEvent(KeyCode::Backspace, pressed);
          }
          break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          if (typing) {
            // A line feed is what makes TextField::insertText finish the input and detach.
            if (pressed) ime.dispatchInsertText("\n");
          } else {
            events->dispatchKeyEvent(KeyCode::Enter, pressed);
          }
          break;
        case SDLK_MENU:
          events->dispatchKeyEvent(KeyCode::Menu, pressed);
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

void WindowedDirector::drawFrame(float dt) {
  window_->makeCurrent();
  Director* director = Director::getInstance();
  // Read before mainLoop(), so a frame during which the animation is stopped is still shown.
  const bool drawing = director->isAnimating();
  director->mainLoop(dt);
  if (drawing) window_->swapBuffers();
}

// Returns the number of frames drawn; passes spent waiting while the animation is stopped are not
// counted.
std::uint64_t WindowedDirector::run() {
  Director* director = Director::getInstance();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  std::uint64_t frames = 0;
  while (pumpEvents() && !director->isEndRequested()) {
    if (!director->isAnimating()) {
      // Sleeps up to 100 ms or until an event arrives. The null argument leaves that event queued
      // for pumpEvents().
      SDL_WaitEventTimeout(nullptr, 100);
      // Keeps the pause out of the next frame's dt.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last) / frequency;
    last = now;
    // A stall of 2 seconds advances the game by 0.25, not by one huge step.
    drawFrame(static_cast<float>(std::min(dt, 0.25)));
    ++frames;
    // Keep to the frame interval when the swap does not wait for the display.
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    const double remaining = director->getAnimationInterval() - spent;
    // With an interval of 0.0167 s and 0.005 s spent, 0.0117 s remain and the delay is 11 ms.
    // SDL_Delay takes whole milliseconds, so a remainder of 1 ms or less is skipped.
    if (remaining > 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000));
  }
  return frames;
}

// Uses the given dt for each frame with no pacing or clock, so game time does not depend on
// machine speed. The result is below n if a quit or end request came first.
int WindowedDirector::runFrames(int n, float dt) {
  int done = 0;
  for (; done < n; ++done) {
    if (!pumpEvents() || Director::getInstance()->isEndRequested()) break;
    drawFrame(dt);
  }
  return done;
}

// Draws the running scene again without mainLoop(), so no time passes, and without a swap. With no
// running scene the image is empty.
Image WindowedDirector::captureFrame() {
  window_->makeCurrent();
  Director* director = Director::getInstance();
  Scene* scene = director->getRunningScene();
  if (scene == nullptr) return Image();
  renderer_->beginFrame(director->getView());
  scene->visit(*renderer_, AffineTransform::identity());
  renderer_->endFrame();
  glFinish();
  // Read before any swap, after which the back buffer's contents are undefined.
  Image image = window_->readPixels();
  // The screen is opaque whatever alpha the blending left in the framebuffer.
  for (std::size_t i = 3; i < image.pixels().size(); i += 4) image.pixels()[i] = 255;
  return image;
}

bool WindowedDirector::saveScreenshot(const std::string& path) {
  const Image image = captureFrame();
  // An empty capture returns false and writes no file.
  return !image.empty() && image.savePng(path);
}

}  // namespace engine
