// The windowed mode of the engine: an SDL2 window with a GLES 2.0 context, a GL renderer
// installed into the Director, and the desktop's input turned into the engine's: the left mouse
// button as one touch (id 0), typed text into the attached text field, Escape as the back key
// (or, while the keyboard is open, as hiding it), Backspace and Return as editing keys while a
// field is attached. A window resize is reported as a surface change (by default the view's
// frame size follows the drawable size); minimising stops the drawing loop and restoring
// restarts it, with the application's background/foreground callbacks after.
//
// run() drives frames in real time at the Director's frame interval; runFrames(n, dt) drives
// n frames with a fixed step (tests, screenshots). saveScreenshot draws the running scene once
// more and writes the window's pixels as PNG.
//
// Owns the window; the Director owns the renderer (this keeps a non-owning pointer and
// uninstalls it on destruction). One at a time; main thread only. Headless runs do not make one.
#pragma once

#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/text/IMEDispatcher.h"
#include "engine/window/GLWindow.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class WindowedDirector : public IMEKeyboard {
public:
  struct Options : GLWindow::Options {
    float dpi = 0;  // the density the view reports; 0: the display's
  };

  // Null when no window or GL context can be made (reason in GLWindow::lastError()).
  static std::unique_ptr<WindowedDirector> open(const Options& options);
  ~WindowedDirector() override;

  // Callbacks of the application (any may be empty).
  std::function<void()> onEnterBackground;
  std::function<void()> onEnterForeground;
  // The drawable surface now has this size in pixels. Empty: the view's frame size is set.
  std::function<void(int width, int height)> onSurfaceChanged;

  // Handles pending window events. False once the window was asked to close.
  bool pumpEvents();
  // One frame of dt seconds: the Director's main loop (which draws), then the buffer swap.
  void drawFrame(float dt);
  // Frames in real time until the window closes or the Director is asked to end; returns the
  // number of frames drawn.
  std::uint64_t run();
  // n frames of dt seconds each, handling events between them; stops early when the window
  // closes. Returns the number of frames run.
  int runFrames(int n, float dt = 1.0f / 60.0f);

  // Draws the running scene (without advancing time) and returns the window's pixels, top row
  // first, opaque. Empty when nothing can be drawn.
  Image captureFrame();
  // captureFrame() written as PNG. False when the frame or the file cannot be had.
  bool saveScreenshot(const std::string& path);

  GLWindow& getWindow() { return *window_; }
  GLRenderer& getRenderer() { return *renderer_; }
  bool isQuitRequested() const { return quit_; }
  bool isInBackground() const { return background_; }

  // IMEKeyboard: text input on the window.
  void openKeyboard() override;
  void closeKeyboard() override;

  // Applies a surface size as the callback (or the default) does; the window calls it on resize.
  void surfaceChanged(int width, int height);

private:
  WindowedDirector() = default;
  void handleEvent(const void* sdlEvent);
  Vec2 toDesign(int windowX, int windowY) const;
  void enterBackground();
  void enterForeground();

  std::unique_ptr<GLWindow> window_;
  GLRenderer* renderer_ = nullptr;  // non-owning: the Director owns it
  bool quit_ = false;
  bool background_ = false;
  bool mouseDown_ = false;
};

}  // namespace engine
