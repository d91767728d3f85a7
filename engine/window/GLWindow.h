// The desktop window and its OpenGL ES 2.0 context (SDL2): 8-bit red, green, blue and alpha,
// 24-bit depth, 8-bit stencil, double-buffered. Making one fills the renderer's Configuration;
// destroying one first releases the GL objects the engine's caches hold, then the context.
// With no display (no DISPLAY or WAYLAND_DISPLAY and no SDL_VIDEODRIVER chosen) it uses SDL's
// offscreen driver, so frames can be drawn and read back on a machine without a screen;
// hasDisplay() tells beforehand whether a visible window is possible.
// Owns the SDL window and context. One window at a time; main thread only.
#pragma once

#include "engine/Size.h"
#include "engine/render/Image.h"

#include <memory>
#include <string>

namespace engine {

class GLWindow {
public:
  struct Options {
    std::string title = "Tilvane";
    int width = 540;  // window size in screen units; portrait phone shape by default
    int height = 960;
    bool hidden = false;
    bool resizable = true;
    bool vsync = true;
    // Shrinks the window (keeping its shape) when it would not fit the display's usable area.
    // Ignored by the offscreen driver, whose surface has no display to fit.
    bool fitToDisplay = false;
    // A depth and stencil buffer. Nothing in the engine draws with one (clipping is by scissor),
    // and without one a software rasteriser takes its faster paths for flat quads.
    bool depthStencil = false;
  };

  // Null when SDL's video or the GL context cannot be had; the reason is in lastError().
  static std::unique_ptr<GLWindow> create(const Options& options);
  static const std::string& lastError();
  // True when a window would be visible to someone: a display is named in the environment, or
  // SDL_VIDEODRIVER chooses a driver other than the offscreen and dummy ones.
  static bool hasDisplay();
  // True when SDL_VIDEODRIVER names a driver.
  static bool isVideoDriverChosen();

  ~GLWindow();
  GLWindow(const GLWindow&) = delete;
  GLWindow& operator=(const GLWindow&) = delete;

  void makeCurrent();
  // Shows the frame. On a screenless driver the swap returns without waiting for anything, so
  // nothing would hold back the frames queued behind it (their commands and buffers pile up in
  // the software renderer): there the frame is finished before the swap returns.
  void swapBuffers();
  // The drawable size in pixels (larger than the window size on high-density screens).
  Size getDrawableSize() const;
  // Window size in screen units.
  Size getWindowSize() const;
  void setWindowSize(int width, int height);
  // Dots per inch of the display the window is on; 160 when unknown.
  float getDpi() const;
  const char* getVideoDriver() const;
  // True on a driver with no screen behind it (offscreen, dummy): nobody sees or closes the window.
  bool isOffscreen() const;
  // The default framebuffer's pixels, top row first (what the screen shows after the last draw,
  // before the swap).
  Image readPixels() const;
  // SDL's window id, to match events.
  unsigned getWindowId() const;
  void* getSDLWindow() const { return window_; }

private:
  GLWindow() = default;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  bool screenless_ = false;  // offscreen or dummy driver: the swap does not wait
};

}  // namespace engine
