// The game in a hidden window on a phone with the built art, as the picture tests and the frame
// benchmark drive it: the window, the start-up with the shipped build settings up to the logo
// screen, leaving the logo screen as a player with an account, and the tear-down of everything
// the start-up made. Needs no test framework. The caller selects the video driver and installs
// the host.
#pragma once

#include "app/MainGameLayer.h"
#include "app/ManagerLoadSteps.h"
#include "engine/render/Image.h"
#include "engine/window/WindowedDirector.h"

#include <functional>
#include <memory>
#include <string>

namespace apptest {

class GameWindow {
public:
  // Opens a hidden width × height window at 326 dpi over the built art; false (see error())
  // when the art is not built or no GL context can be made.
  bool open(const std::string& title, int width, int height);
  // Reads the build settings, runs `installHost` (the store's host goes in once the settings are
  // there) and starts the game up to its logo screen, sounds silenced; false (see error()) when
  // the settings or the main scene cannot be had.
  bool startGame(const std::function<void()>& installHost);
  // The player gets an account and touches "start"; then `frames` frames run.
  void leaveLogo(int frames);
  void runFrames(int n) { window_->runFrames(n, 1.0f / 60); }
  // The frame drawn now, the clock standing still.
  engine::Image grab();
  // endGame, then drops the cached art and closes the window.
  void close();

  // Ends the scene and drops the panel makers, the game managers, the text and utility managers
  // and the build settings: what the main scene's start-up made, in any test of it.
  static void endGame();

  // Drops the art an earlier run cached, with the extension's sprite and shader managers.
  static void dropCachedArt();
  // Touches the middle of a node.
  static void touch(const engine::Node* node);

  engine::WindowedDirector* window() const { return window_.get(); }
  app::MainGameLayer* layer() const { return layer_; }
  const std::string& error() const { return error_; }

private:
  bool fail(std::string why);

  std::unique_ptr<engine::WindowedDirector> window_;
  app::ManagerLoadSteps steps_;
  app::MainGameLayer* layer_ = nullptr;
  std::string error_;
};

}  // namespace apptest
