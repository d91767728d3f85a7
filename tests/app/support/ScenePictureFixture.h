// The game on a phone in a hidden window with the built art, for tests that look at pictures of
// the main scene: SDL's offscreen driver for the test, the start-up to the logo screen or on to
// the playing screen, pictures written to <build>/screenshots/, and the check that a screen
// draws inside a band of rows and nowhere else. Tests skip (with the reason) where no GL context
// can be made or the art is not built.
#pragma once

#include "app/support/AppFixture.h"
#include "app/support/GameWindow.h"
#include "engine/support/PictureWindow.h"

#include <memory>
#include <string>

namespace apptest {

class ScenePictureFixture : public AppFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // The game in a 640 × height window on its logo screen with "start", a second of frames run;
  // false (the reason in skip_) without GL, art or settings.
  bool startGame(const std::string& title, int height = 1136);
  // startGame, then the player with an account leaves the logo screen: two seconds run.
  bool startPlaying(const std::string& title, int height = 1136);

  void seconds(float t) { game_.runFrames(static_cast<int>(t * 60)); }
  engine::Image grab() { return game_.grab(); }
  // The frame drawn now, written to <build>/screenshots/<name>.png.
  engine::Image shoot(const std::string& name);
  // Hiding `screen` changes many pixels in the rows from world height minY up to maxY (one in
  // fifty of them at least) and none elsewhere.
  void expectDrawsOnlyInRows(const engine::Image& shot, engine::Node* screen, float minY, float maxY,
                             const std::string& what);

  app::MainGameLayer* layer() const { return game_.layer(); }
  engine::WindowedDirector& window() { return *game_.window(); }

  GameWindow game_;
  std::string skip_;

private:
  std::unique_ptr<enginetest::OffscreenDriver> driver_;
};

}  // namespace apptest
