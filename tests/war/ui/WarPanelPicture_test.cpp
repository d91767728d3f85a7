// The war screen in the main scene drawn with the built art in an offscreen window: the war tab
// of the playing screen on a 3:2 phone (640 × 960) and a 16:9 phone (640 × 1136), written to
// <build>/screenshots/war_in_scene_<height>.png. The war screen draws inside its panel
// rectangle (0, 40f, w, h − 310f), on the 3:2 phone also in the upper troop strip above it,
// and nowhere else. Skipped without GL or art.
#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/ManagerWiring.h"
#include "app/WarPanelEntry.h"
#include "app/support/AppFixture.h"
#include "app/MainGameLayer.h"
#include "app/ManagerLoadSteps.h"
#include "catalogue/GameSettingMgr.h"
#include "clan/GuildMgr.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/window/WindowedDirector.h"
#include "simulation/PlayerMgr.h"
#include "war/WarMgr.h"
#include "war/ui/UIWarLayer.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/SpriteMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkShaderMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// The parameter is the window height in pixels. Opening the window is left to start(), which the
// test calls itself so that it can skip with a reason when the machine has no GL or the art is
// absent.
class WarPanelPicture : public apptest::AppFixture, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Copied into an optional, because the pointer from getenv may not survive the setenv below,
    // and because TearDown must tell a variable that was unset from one that was empty.
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
    // Must be set before the window opens, since SDL reads the variable when its video part
    // starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dropArt();
    app::installWarPanel(app::ScenePanelFactory::shared());
  }

  void TearDown() override {
    // The scene goes first, then the managers and the art. The window is closed only after
    // dropArt, because textures and shaders must be released while their GL context still exists.
    engine::Director::resetInstance();
    app::ScenePanelFactory::shared() = app::ScenePanelFactory{};
    app::purgeGameManagers();
    zkextension::TextMgr::purgeMgr();
    zkextension::UtilMgr::purgeMgr();
    zkextension::BuildSettings::clearShared();
    catalogue::GameSettingMgr::setHairSettingsConsumer(nullptr);
    catalogue::GameSettingMgr::setTutorialSettingsConsumer(nullptr);
    dropArt();
    window_.reset();
    AppFixture::TearDown();
    if (oldDriver_) setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }

  // Empties the caches that outlive a single test. Their GL objects belong to one window's
  // context, so entries kept from the 960 run would be meaningless in the window of the 1136 run.
  static void dropArt() {
    zkextension::SpriteMgr::purgeMgr();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BitmapFont::purgeCachedData();
    zkextension::ZkShaderMgr::purgeMgr();
  }

  // Opens the window, builds the main scene and taps through the start label. Returns false with
  // the reason in skip_ because GTEST_SKIP returns from the function it stands in, and that has to
  // be the test body.
  bool start() {
    const std::filesystem::path assets = TILVANE_ASSETS_DIR;
    // One sheet stands for the whole built art.
    if (!std::filesystem::exists(assets / "graphic" / "x2" / "p1.plist")) return skip("the art is not built");
    engine::WindowedDirector::Options options;
    options.title = "war tab";
    options.width = 640;
    options.height = GetParam();
    options.dpi = 326;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    window_ = engine::WindowedDirector::open(options);
    if (!window_) return skip("no GL context: " + engine::GLWindow::lastError());
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(assets.string());
    const auto settings = zkextension::BuildSettings::loadFile((assets / "settings.json").string());
    if (!settings.settings) return skip("no build settings");
    zkextension::BuildSettings::setShared(*settings.settings);
    installHost("test-key");
    zkextension::ZkShaderMgr::purgeMgr();
    // The pointer stays good until the managers are purged in TearDown, as steps_ is a member of
    // the fixture.
    app::LogicMgr::sharedMgr()->setLoadSteps(&steps_);
    app::GameMgr::sharedMgr()->initSetting();
    // The cast also gives null for a scene of another type, so both cases end in a skip and not in
    // a crash.
    layer_ = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
    if (layer_ == nullptr) return skip("no main scene");
    // Empty players for the scene and its tab bar, so the tap below triggers no effects.
    layer_->setEffectPlayer([](int) {});
    layer_->getTabBar()->setEffectPlayer([](int) {});
    // One second of frames, so the scene has settled before the label's position is read.
    window_->runFrames(60, 1.0f / 60);
    simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
    const engine::Label* startLabel = layer_->getStartLabel();
    const engine::Size& size = startLabel->getContentSize();
    // The label's centre in world coordinates, so the tap finds it at either window height.
    const engine::Vec2 p = startLabel->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(p.x, p.y);
    // Began and ended at the same point make a tap, not a drag.
    d->dispatchTouchEnded(p.x, p.y);
    window_->runFrames(120, 1.0f / 60);
    return true;
  }

  // Always false, so that start() can note the reason and leave in one statement.
  bool skip(const std::string& why) {
    skip_ = why;
    return false;
  }

  // Draws with a time step of zero. Animations stand still between two grabs, so the pictures
  // differ only by what the test changed.
  engine::Image grab() {
    window_->drawFrame(0);
    return window_->captureFrame();
  }

  std::unique_ptr<engine::WindowedDirector> window_;
  app::ManagerLoadSteps steps_;
  app::MainGameLayer* layer_ = nullptr;
  std::string skip_;
  std::optional<std::string> oldDriver_;
};

}  // namespace

// Finds what the war screen draws by taking the same frame with and without it and sorting the
// changed pixels into those inside its area and those outside.
TEST_P(WarPanelPicture, TheWarTabDrawsInItsPanelWithTheTroopRowsAboveItOnShortScreens) {
  if (!start()) GTEST_SKIP() << skip_;
  auto* war = war::WarMgr::sharedMgr();
  // Two targets and two records, each pair with one clan member and one player without a clan.
  // Names are set for 31 and 41 only, so rows with and without a known name are both present.
  war->getNewWarTarget();
  war->createWarTarget(31, 2400, 5, "SUN");
  war->completeWarTarget(31);
  war->createWarTarget(32, 12, 0, "");
  war->completeWarTarget(32);
  auto* guild = clan::GuildMgr::sharedMgr();
  guild->setGuildMemberName(31, "Sunkeeper");
  guild->setGuildMemberName(41, "Nightfall");
  // Record times are set relative to the manager's clock, 700 and 100 seconds back, so their age
  // does not depend on the day of the run.
  const auto now = static_cast<std::int32_t>(zkextension::UtilMgr::sharedMgr()->getTime());
  war->addWarRecord(41, now - 700, 2, "NIG", 300, 1, 250, false, true);
  war->addWarRecord(42, now - 100, 0, "", 30, 0, 0, true, true);
  simulation::PlayerMgr::sharedMgr()->mutableState().items[4] = 25;
  layer_->clearTutorial(false);
  layer_->switchWar();
  window_->runFrames(60, 1.0f / 60);
  war::ui::UIWarLayer* s = nullptr;
  for (engine::Node* child : layer_->getPanel(1)->getChildren())
    if (auto* found = dynamic_cast<war::ui::UIWarLayer*>(child)) s = found;
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->getRows().size(), 2u);
  const engine::Image shot = grab();
  const std::filesystem::path folder = std::filesystem::path(TILVANE_BUILD_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(shot.savePng((folder / ("war_in_scene_" + std::to_string(GetParam()) + ".png")).string()));

  // Hiding only this layer leaves everything else in place for the second picture.
  s->setVisible(false);
  const engine::Image bare = grab();
  s->setVisible(true);
  // The panel rectangle in pixels (y from the top), widened upwards by the upper troop strip
  // where it reaches above the panel.
  const engine::View& view = engine::Director::getInstance()->getView();
  const engine::Rect area = layer_->getPanel(1)->getArea();
  const engine::LayerColor* strip = s->getStrips()[0].get();
  const float upper = std::max(area.getMaxY(), strip->getPositionY() + strip->getContentSize().height);
  const engine::Rect& port = view.getViewportRect();
  const float frameHeight = view.getFrameSize().height;
  // Engine y grows upwards and image rows grow downwards, so the top edge gives the smaller row.
  // With a 960 pixel frame, no viewport offset and scale 1, an upper edge at 700 gives row 960 -
  // 700 = 260.
  const int y0 = static_cast<int>(frameHeight - (port.origin.y + upper * view.getScaleY()));
  const int y1 = static_cast<int>(frameHeight - (port.origin.y + area.getMinY() * view.getScaleY()));
  int inside = 0, outside = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const std::uint8_t* p = shot.pixel(x, y);
      const std::uint8_t* q = bare.pixel(x, y);
      // Only the three colour bytes count; a difference in a fourth byte alone is not a change.
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
      (y >= y0 && y < y1 ? inside : outside) += 1;
    }
  // At least a fiftieth of the area must change: 640 columns by 600 rows would need more than 7680
  // pixels. This catches a layer that exists but draws next to nothing.
  EXPECT_GT(inside, shot.width() * (y1 - y0) / 50) << "the war screen is drawn in its panel";
  EXPECT_EQ(outside, 0) << "the war screen draws nothing over the village, the bars or the tab bar";
}

INSTANTIATE_TEST_SUITE_P(Phones, WarPanelPicture, ::testing::Values(960, 1136),
                         [](const ::testing::TestParamInfo<int>& info) { return "Height" + std::to_string(info.param); });
