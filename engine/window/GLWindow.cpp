/*
 * Sets up SDL video, a window and a GLES 2.0 context in that order, and takes them down in
 * reverse. create() settles the video driver first, falling back to the offscreen one, then sets
 * the GL attributes, and leaves the reason for a failure in a static string that lastError()
 * reads. The new context is made current before the engine's GL state and Configuration are
 * refreshed from it. The destructor empties the engine's caches while the context still exists.
 * The remaining methods cast the stored void pointers back to their SDL types.
 */
#include "engine/window/GLWindow.h"

#include "engine/render/Configuration.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

std::string& errorText() {
  static std::string text;
  return text;
}

// A variable that is set but empty counts as no display.
bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

bool isScreenlessDriver(const char* name) {
  return name != nullptr && (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0);
}

// The window size shrunk, keeping its shape, to the usable area of the first display.
void fitToUsableArea(int& width, int& height) {
  SDL_Rect usable;
  // If the usable area is unknown, the size stays as asked.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  // One factor for both sides keeps the shape: 540 × 960 in a usable 1920 × 900 gives 0.9375, so
  // 506 × 900. The 1.0 prevents enlarging.
  const double scale = std::min({1.0, static_cast<double>(usable.w) / width, static_cast<double>(usable.h) / height});
  if (scale >= 1.0) return;
  width = std::max(1, static_cast<int>(width * scale));
  height = std::max(1, static_cast<int>(height * scale));
}

}  // namespace

const std::string& GLWindow::lastError() {
  return errorText();
}

bool GLWindow::isVideoDriverChosen() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  return chosen != nullptr && *chosen != '\0';
}

bool GLWindow::hasDisplay() {
  if (isVideoDriverChosen()) return !isScreenlessDriver(std::getenv("SDL_VIDEODRIVER"));
  return haveDisplay();
}

std::unique_ptr<GLWindow> GLWindow::create(const Options& options) {
  // Keeps the message of an earlier failure from showing after a success.
  errorText().clear();
  const bool driverChosen = isVideoDriverChosen();
  // SDL reads this hint while starting video, so it has to come before the init call.
  if (!driverChosen && !haveDisplay()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  // The offscreen retry happens just when the environment names no driver; a chosen driver that
  // fails is reported instead.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // A display that is named but cannot be reached: draw offscreen instead.
    if (driverChosen || !SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      errorText() = std::string("SDL video: ") + SDL_GetError();
      return nullptr;
    }
  }
  // The attributes take effect when the window and context are created, so they are set before
  // both. The reset drops values left by earlier use.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.depthStencil ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.depthStencil ? 8 : 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  int width = options.width, height = options.height;
  // Asks SDL for the driver in use, since the fallback above may have changed it.
  if (options.fitToDisplay && !isScreenlessDriver(SDL_GetCurrentVideoDriver())) fitToUsableArea(width, height);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (window == nullptr) {
    // SDL_GetError() is read before the cleanup calls, which could replace the message. The quit
    // balances the counted SDL_InitSubSystem above.
    errorText() = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    errorText() = std::string("GLES 2.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The constructor is private, so make_unique cannot be used.
  std::unique_ptr<GLWindow> result(new GLWindow());
  result->window_ = window;
  result->context_ = context;
  result->screenless_ = isScreenlessDriver(SDL_GetCurrentVideoDriver());
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // State remembered from an earlier context does not hold for this one.
  glstate::invalidate();
  Configuration::getInstance().gatherFromCurrentContext();
  return result;
}

GLWindow::~GLWindow() {
  auto* window = static_cast<SDL_Window*>(window_);
  // GL names are freed in whichever context is current, so this one must be current before the
  // caches let go.
  SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context_));
  // Objects still referenced elsewhere outlive the context; they know not to free GL names then.
  GLProgramCache::getInstance().reset();
  SpriteFrameCache::getInstance().removeSpriteFrames();
  TextureCache::getInstance().removeAllTextures();
  Configuration::getInstance().reset();
  glstate::invalidate();
  // The context goes before the window it was made for.
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GLWindow::makeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void GLWindow::swapBuffers() {
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
  if (screenless_) glFinish();
}

Size GLWindow::getDrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Size GLWindow::getWindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void GLWindow::setWindowSize(int width, int height) {
  SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

float GLWindow::getDpi() const {
  const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
  float ddpi = 0;
  // A negative index means SDL could not tell the display, and a reported density of 0 is treated
  // as unknown.
  if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
  return 160.0f;
}

const char* GLWindow::getVideoDriver() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  // Never null, so callers can use the result as a string directly.
  return driver != nullptr ? driver : "";
}

bool GLWindow::isOffscreen() const {
  return isScreenlessDriver(getVideoDriver());
}

// Does not make the context current; the caller must have done so. The framebuffer that was bound
// is bound again afterwards, so a read amid offscreen drawing leaves the target unchanged.
Image GLWindow::readPixels() const {
  const Size size = getDrawableSize();
  const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
  Image image(w, h);
  if (w <= 0 || h <= 0) return image;
  GLint framebuffer = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  // glReadPixels delivers the bottom row first.
  image.flipVertically();
  return image;
}

unsigned GLWindow::getWindowId() const {
  return SDL_GetWindowID(static_cast<SDL_Window*>(window_));
}

}  // namespace engine
