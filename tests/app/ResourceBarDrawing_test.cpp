// The resource bar drawn a part at a time across its rows (backgrounds, bars, icons, texts) in
// the game's window with the built art: the picture is the one row-by-row drawing gives (a
// child that is not a row makes the bar draw row by row, as any node does), and the bar takes
// one draw call per part. Skipped where no GL context can be made or the art is not built.
#include "app/MainGameLayer.h"
#include "app/support/GameWindow.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "engine/render/GLRenderer.h"
#include "host/DesktopHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

class ResourceBarDrawing : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/tilvane-bar-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Director::resetInstance();
    if (!game_.open("bar", 640, 1136)) GTEST_SKIP() << game_.error();
    ASSERT_TRUE(game_.startGame([this] {
      engine::FileUtils::getInstance()->setWritablePath(dir_.string());
      desktop_ = std::make_unique<host::DesktopHost>(dir_.string());
      host::install(desktop_.get());
      engine::UserDefault::setStoreDirectory(dir_.string());
    })) << game_.error();
    game_.runFrames(30);
    game_.leaveLogo(180);
  }

  void TearDown() override {
    game_.close();
    engine::UserDefault::destroyInstance();
    host::install(nullptr);
    desktop_.reset();
    engine::FileUtils::resetInstance();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  unsigned drawCalls() {
    game_.grab();
    auto* gl = dynamic_cast<engine::GLRenderer*>(engine::Director::getInstance()->getRenderer());
    return gl != nullptr ? gl->getLastFrameDrawnBatches() : 0;
  }

  apptest::GameWindow game_;
  std::unique_ptr<host::DesktopHost> desktop_;
  std::filesystem::path dir_;
};

TEST_F(ResourceBarDrawing, PartByPartDrawsTheRowByRowPictureInOneCallPerPart) {
  engine::Node* bar = game_.layer()->getResourceBar();
  ASSERT_NE(bar, nullptr);
  const engine::Image byPart = game_.grab();
  const unsigned all = drawCalls();
  bar->setVisible(false);
  const unsigned withoutBar = drawCalls();
  bar->setVisible(true);

  auto other = engine::Node::create();  // draws nothing, but the bar is no longer rows alone
  bar->addChild(other);
  const engine::Image byRow = game_.grab();
  const unsigned allByRow = drawCalls();
  bar->removeChild(other.get(), true);

  ASSERT_FALSE(byPart.empty());
  ASSERT_EQ(byPart.pixels().size(), byRow.pixels().size());
  EXPECT_TRUE(byPart.pixels() == byRow.pixels());
  // Backgrounds and bars are quads of one white texture, icons of the atlas, texts of the font.
  EXPECT_LE(all - withoutBar, 4u);
  EXPECT_GT(allByRow - withoutBar, 9u);  // row by row, the parts interleave
}

}  // namespace
