// The window the picture tests of the screens (and the frame benchmarks) draw in: SDL's offscreen
// video driver for the length of a test, a hidden fixed-size window on a phone's density, the
// built art loaded and dropped, the frame read back. Header-only, so every test program that
// draws a screen can include it; PictureChecks.h looks at the pictures.
#pragma once

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/window/WindowedDirector.h"

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace enginetest {

// Selects SDL's offscreen video driver while it lives and puts back what was set before.
class OffscreenDriver {
public:
  OffscreenDriver() {
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) old_ = old;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  ~OffscreenDriver() {
    if (old_)
      setenv("SDL_VIDEODRIVER", old_->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }
  OffscreenDriver(const OffscreenDriver&) = delete;
  OffscreenDriver& operator=(const OffscreenDriver&) = delete;

private:
  std::optional<std::string> old_;
};

// The folder of the built art.
inline std::filesystem::path builtArt() {
  return TILVANE_ASSETS_DIR;
}

// Whether the art is built (the x2 image set's first sheet is there).
inline bool artIsBuilt() {
  return std::filesystem::exists(builtArt() / "graphic" / "x2" / "p1.plist");
}

// Drops the sprite frames, textures and bitmap fonts an earlier test cached: their GL objects
// belong to a context that is gone, or to none.
inline void dropCachedArt() {
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  engine::TextureCache::getInstance().removeAllTextures();
  engine::BitmapFont::purgeCachedData();
}

// A hidden window of width × height pixels at 326 dpi, not resizable, without vsync; null when no
// GL context can be made here (engine::GLWindow::lastError() says why).
inline std::unique_ptr<engine::WindowedDirector> openPictureWindow(const std::string& title, int width, int height) {
  engine::WindowedDirector::Options options;
  options.title = title;
  options.width = width;
  options.height = height;
  options.dpi = 326;
  options.hidden = true;
  options.resizable = false;
  options.vsync = false;
  return engine::WindowedDirector::open(options);
}

// A fresh director in a window showing a design area of width × height points at contentScale
// pixels a point, finding images in the built art's x2 set; null when no GL context can be made.
inline std::unique_ptr<engine::WindowedDirector> openScreenWindow(const std::string& title, float width, float height,
                                                                  float contentScale) {
  engine::Director::resetInstance();
  auto window =
      openPictureWindow(title, static_cast<int>(width * contentScale), static_cast<int>(height * contentScale));
  if (!window) return window;
  auto* director = engine::Director::getInstance();
  director->getView().setDesignResolutionSize(width, height, engine::ResolutionPolicy::ShowAll);
  director->setContentScaleFactor(contentScale);
  auto* files = engine::FileUtils::getInstance();
  files->setDefaultResourceRootPath(builtArt().string());
  files->setSearchResolutionsOrder({"x2"});
  files->setSearchPaths({"graphic"});
  return window;
}

// Loads the named sprite sheets of the search path (those that are there), their textures
// sampled without smoothing as the game draws its pixel art.
inline void loadSheets(std::initializer_list<std::string> names) {
  auto* files = engine::FileUtils::getInstance();
  for (const std::string& name : names) {
    if (!files->isFileExist(name + ".plist")) continue;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(name + ".plist", name + ".png");
    if (auto* t = engine::TextureCache::getInstance().getTextureForKey(name + ".png")) t->setAliasTexParameters();
  }
}

// The frame drawn now, the clock standing still.
inline engine::Image grabFrame(engine::WindowedDirector& window) {
  window.drawFrame(0);
  return window.captureFrame();
}

// The window of one screen's picture test, kept by the test's fixture: SDL's offscreen driver
// while it lives, the cached art dropped before the window opens and after it closes.
class ScreenPictureWindow {
public:
  ScreenPictureWindow() { dropCachedArt(); }

  // openScreenWindow with the named sheets loaded; false (the reason in why()) when the art is
  // not built or no GL context can be made.
  bool open(const std::string& title, float width, float height, float contentScale,
            std::initializer_list<std::string> sheets) {
    if (!artIsBuilt()) return fail("the art is not built");
    window_ = openScreenWindow(title, width, height, contentScale);
    if (!window_) return fail("no GL context: " + engine::GLWindow::lastError());
    loadSheets(sheets);
    return true;
  }
  // Drops the art and the search path, then closes the window.
  void close() {
    dropCachedArt();
    engine::FileUtils::resetInstance();
    window_.reset();
  }

  void frames(int n) { window_->runFrames(n, 1.0f / 60); }
  engine::Image grab() { return grabFrame(*window_); }
  engine::WindowedDirector& window() { return *window_; }
  const std::string& why() const { return why_; }

private:
  bool fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  OffscreenDriver driver_;
  std::unique_ptr<engine::WindowedDirector> window_;
  std::string why_;
};

}  // namespace enginetest
