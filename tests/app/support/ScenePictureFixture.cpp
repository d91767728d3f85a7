#include "app/support/ScenePictureFixture.h"

#include "engine/support/PictureChecks.h"
#include "engine/text/IMEDispatcher.h"
#include "engine/text/TextField.h"

namespace apptest {

void ScenePictureFixture::SetUp() {
  AppFixture::SetUp();
  driver_ = std::make_unique<enginetest::OffscreenDriver>();
  GameWindow::dropCachedArt();
}

void ScenePictureFixture::TearDown() {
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
  const engine::Image frame = grab();
  EXPECT_TRUE(enginetest::saveScreenshot(frame, name)) << name;
  return frame;
}

void ScenePictureFixture::expectDrawsOnlyInRows(const engine::Image& shot, engine::Node* screen, float minY,
                                                float maxY, const std::string& what) {
  const enginetest::PixelBox rows = enginetest::rowsOf(minY, maxY);
  const enginetest::PixelChange change = enginetest::changeOfHiding(window(), shot, screen, rows);
  EXPECT_GT(change.inside, shot.width() * (rows.y1 - rows.y0) / 50) << what << " is drawn in its panel";
  EXPECT_EQ(change.outside, 0) << what << " draws nothing over the village, the bars or the tab bar";
}

}  // namespace apptest
