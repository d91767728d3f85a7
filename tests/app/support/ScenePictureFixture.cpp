/*
 * Lets picture tests run the game through GameWindow on an offscreen video driver. A failed start
 * leaves its reason in skip_ for the test to skip with, and TearDown works whether or not a game
 * was started.
 */
#include "app/support/ScenePictureFixture.h"

#include "engine/support/PictureChecks.h"
#include "engine/text/IMEDispatcher.h"
#include "engine/text/TextField.h"

namespace apptest {

void ScenePictureFixture::SetUp() {
  AppFixture::SetUp();
  // The driver is there before any window is opened and is dropped only after game_ is closed.
  driver_ = std::make_unique<enginetest::OffscreenDriver>();
  GameWindow::dropCachedArt();
}

void ScenePictureFixture::TearDown() {
  // Detached while the field still exists, as closing the game ends the scene it belongs to.
  if (auto* field = engine::IMEDispatcher::getInstance().getAttachedField()) field->detachWithIME();
  game_.close();
  AppFixture::TearDown();
  driver_.reset();
}

bool ScenePictureFixture::startGame(const std::string& title, int height) {
  const bool started = game_.open(title, 640, height) && game_.startGame([this] { installHost("test-key"); });
  if (!started) {
    skip_ = game_.error();
    return false;
  }
  seconds(1);
  return true;
}

bool ScenePictureFixture::startPlaying(const std::string& title, int height) {
  if (!startGame(title, height)) return false;
  game_.leaveLogo(120);
  return true;
}

engine::Image ScenePictureFixture::shoot(const std::string& name) {
  return enginetest::shootFrame(window(), name);
}

void ScenePictureFixture::expectDrawsOnlyInRows(const engine::Image& shot, engine::Node* screen, float minY, float maxY,
                                                const std::string& what) {
  const enginetest::PixelBox rows = enginetest::rowsOf(minY, maxY);
  // On a picture 640 wide, a band of 100 rows has 64000 pixels, so at least 1280 must change.
  enginetest::expectDrawsOnlyIn(window(), shot, screen, rows, shot.width() * (rows.y1 - rows.y0) / 50, what);
}

}  // namespace apptest
