// The village-name screen and the brush screen drawn for real with the built art in an offscreen
// GL window on a phone: the pictures are written to <build>/screenshots/ (phone_account.png,
// phone_account_typing.png, phone_brush.png, phone_brush_painted.png, phone_brush_message.png) for people to look at, and
// checked: each part looked at draws where it stands and nowhere else. Skipped where no GL context
// can be made or the art is not built.
#include "app/AccountPanel.h"
#include "app/AccountPanelEntry.h"
#include "app/BrushPanel.h"
#include "app/BrushPanelEntry.h"
#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/ManagerLoadSteps.h"
#include "app/ManagerWiring.h"
#include "app/ScenePanelFactory.h"
#include "app/support/AppFixture.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/IMEDispatcher.h"
#include "engine/window/WindowedDirector.h"
#include "hair/PixmanMgr.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/SpriteMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkShaderMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

class PanelScreenShots : public apptest::AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dropCachedArt();
  }
  void TearDown() override {
    engine::Director::resetInstance();
    app::ScenePanelFactory::shared() = app::ScenePanelFactory{};
    app::purgeGameManagers();
    zkextension::TextMgr::purgeMgr();
    zkextension::UtilMgr::purgeMgr();
    zkextension::BuildSettings::clearShared();
    dropCachedArt();
    window_.reset();
    AppFixture::TearDown();
    if (oldDriver_) setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }
  // Textures cached by an earlier test belong to a context that is gone, or to none.
  static void dropCachedArt() {
    zkextension::SpriteMgr::purgeMgr();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BitmapFont::purgeCachedData();
    zkextension::ZkShaderMgr::purgeMgr();
  }

  // The game in a 640 × 1136 window on its logo screen with "start"; false (skip) without GL or art.
  bool start() {
    const std::filesystem::path assets = TILVANE_ASSETS_DIR;
    if (!std::filesystem::exists(assets / "graphic" / "x2" / "p1.plist")) {
      skip_ = "the art is not built";
      return false;
    }
    engine::WindowedDirector::Options options;
    options.title = "panels";
    options.width = 640;
    options.height = 1136;
    options.dpi = 326;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    window_ = engine::WindowedDirector::open(options);
    if (!window_) {
      skip_ = "no GL context can be created here: " + engine::GLWindow::lastError();
      return false;
    }
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(assets.string());
    const auto settings = zkextension::BuildSettings::loadFile((assets / "settings.json").string());
    if (!settings.settings) {
      skip_ = "no build settings";
      return false;
    }
    zkextension::BuildSettings::setShared(*settings.settings);
    installHost("shot-key");
    zkextension::ZkShaderMgr::purgeMgr();
    app::installAccountPanel(app::ScenePanelFactory::shared());
    app::installBrushPanel(app::ScenePanelFactory::shared());
    app::LogicMgr::sharedMgr()->setLoadSteps(&steps_);
    app::GameMgr::sharedMgr()->initSetting();
    layer_ = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
    if (layer_ == nullptr) {
      skip_ = "no main scene";
      return false;
    }
    layer_->setEffectPlayer([](int) {});
    seconds(1);
    return true;
  }
  void seconds(float t) { window_->runFrames(static_cast<int>(t * 60), 1.0f / 60); }
  static void touch(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    const engine::Vec2 p = node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(p.x, p.y);
    d->dispatchTouchEnded(p.x, p.y);
  }
  engine::Image grab() {
    window_->drawFrame(0);
    return window_->captureFrame();
  }
  engine::Image shoot(const std::string& name) {
    const engine::Image frame = grab();
    const std::filesystem::path folder = std::filesystem::path(TILVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame.savePng((folder / (name + ".png")).string())) << name;
    return frame;
  }

  struct Box {
    int x0, y0, x1, y1;  // pixels, from the top left
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  };
  // A node's box in the window's pixels, widened by `margin` pixels.
  Box pixelsOf(const engine::Node* node, int margin) const {
    const engine::View& view = engine::Director::getInstance()->getView();
    const engine::Rect& port = view.getViewportRect();
    const float frameHeight = view.getFrameSize().height;
    const engine::Size& s = node->getContentSize();
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(s.width, s.height));
    const float sx = view.getScaleX(), sy = view.getScaleY();
    return Box{static_cast<int>(port.origin.x + a.x * sx) - margin,
               static_cast<int>(frameHeight - (port.origin.y + b.y * sy)) - margin,
               static_cast<int>(port.origin.x + b.x * sx) + margin,
               static_cast<int>(frameHeight - (port.origin.y + a.y * sy)) + margin};
  }
  // Hiding the node changes pixels inside its box (or that of `boxOf`, for a node without a size
  // of its own) and none outside it.
  void expectDrawsOnlyInItsBox(const engine::Image& shot, engine::Node* node, const std::string& what,
                               const engine::Node* boxOf = nullptr) {
    const Box box = pixelsOf(boxOf != nullptr ? boxOf : node, 2);
    node->setVisible(false);
    const engine::Image bare = grab();
    node->setVisible(true);
    int inside = 0, outside = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const std::uint8_t* p = shot.pixel(x, y);
        const std::uint8_t* q = bare.pixel(x, y);
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
        (box.contains(x, y) ? inside : outside) += 1;
      }
    EXPECT_GT(inside, 20) << what << " is drawn";
    EXPECT_EQ(outside, 0) << what << " draws outside its box";
  }

  std::unique_ptr<engine::WindowedDirector> window_;
  app::ManagerLoadSteps steps_;
  app::MainGameLayer* layer_ = nullptr;
  std::string skip_;
  std::optional<std::string> oldDriver_;
};

TEST_F(PanelScreenShots, TheNameScreenDrawsItsBoxNameAndConfirm) {
  if (!start()) GTEST_SKIP() << skip_;
  touch(layer_->getStartLabel());
  auto* panel = dynamic_cast<app::AccountPanel*>(layer_->getAccountScreen());
  ASSERT_NE(panel, nullptr);
  net::UICreateAccount* screen = panel->getScreen();
  seconds(0.2f);
  const engine::Image shot = shoot("phone_account");
  EXPECT_FALSE(layer_->getLogo()->isVisible());
  expectDrawsOnlyInItsBox(shot, screen->getTextBox(), "the text box");
  expectDrawsOnlyInItsBox(shot, screen->getNameLabel(), "the proposed name");
  expectDrawsOnlyInItsBox(shot, screen->getConfirmLabel(), "confirm");
  expectDrawsOnlyInItsBox(shot, screen->getTitleLabel(), "the name title");

  touch(screen->getTextBox());
  engine::IMEDispatcher::getInstance().dispatchInsertText("Willowbrook");
  seconds(0.1f);
  const engine::Image typing = shoot("phone_account_typing");
  ASSERT_TRUE(screen->getTextField()->isVisible());
  expectDrawsOnlyInItsBox(typing, screen->getTextField(), "the typed name");
}

TEST_F(PanelScreenShots, TheBrushScreenDrawsItsCanvasPaletteAndBadge) {
  if (!start()) GTEST_SKIP() << skip_;
  simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
  touch(layer_->getStartLabel());
  seconds(2);
  layer_->switchToTab(8);
  seconds(0.6f);
  auto* panel = dynamic_cast<app::BrushPanel*>(layer_->getPanel(3));
  ASSERT_NE(panel, nullptr);
  hair::UIBrushLayer* brush = panel->getScreen();
  ASSERT_NE(brush->getCanvas(), nullptr);
  const engine::Image shot = shoot("phone_brush");
  expectDrawsOnlyInItsBox(shot, brush->getBrushes()[0].get(), "the first brush", brush->getBrushes()[0]->getFrame());
  expectDrawsOnlyInItsBox(shot, brush->getEraser(), "the eraser", brush->getEraser()->getFrame());
  expectDrawsOnlyInItsBox(shot, brush->getBackground(), "the level's head");
  expectDrawsOnlyInItsBox(shot, brush->getConfirmButton(), "the confirm button");

  // Paint the first cell with the second colour: the canvas changes there.
  auto* pixman = hair::PixmanMgr::sharedMgr();
  const float cell = pixman->getCellSize();
  touch(brush->getBrushes()[1]->getFrame());
  const engine::Vec2 p = brush->getCanvas()->convertToWorldSpace(engine::Vec2(cell / 2, cell / 2));
  auto* d = engine::Director::getInstance()->getEventDispatcher();
  d->dispatchTouchBegan(p.x, p.y);
  d->dispatchTouchEnded(p.x, p.y);
  ASSERT_EQ(pixman->canvas().cell(0, 0), 2);
  seconds(0.1f);
  const engine::Image painted = shoot("phone_brush_painted");
  int changed = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const std::uint8_t* a = shot.pixel(x, y);
      const std::uint8_t* b = painted.pixel(x, y);
      changed += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    }
  EXPECT_GT(changed, 0) << "the painted cell shows";

  // Trade is locked at level 1: the bubble says so beside the hair.
  seconds(2.1f);
  touch(brush->getTradeButton());
  ASSERT_NE(brush->getBubble(), nullptr);
  seconds(0.1f);
  const engine::Image message = shoot("phone_brush_message");
  expectDrawsOnlyInItsBox(message, brush->getBubble(), "the message bubble");
  expectDrawsOnlyInItsBox(message, brush->getBubbleLabel(), "the message text");
}

}  // namespace
