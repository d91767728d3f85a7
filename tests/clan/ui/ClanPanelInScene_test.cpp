// The clan screen as the main scene hosts it: the clan tab shows it, it asks for the clan list
// and its text input slides the whole main layer while the keyboard is open.
#include "app/ClanPanelEntry.h"
#include "app/GameMgr.h"
#include "app/support/MainSceneFixture.h"
#include "clan/GuildMgr.h"
#include "clan/ui/UIGuildLayer.h"
#include "app/LogicMgr.h"
#include "app/ManagerWiring.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/IMEDispatcher.h"
#include "engine/window/WindowedDirector.h"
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

namespace {

// Tests the clan screen inside the main scene twice: once through the scene fixture's simulated
// play, and once by comparing pixels from a real offscreen window. Both fixtures register the clan
// panel with the shared panel factory before a scene exists, then find the screen by type among
// the children of panel 2. Test data goes into the shared clan manager, which hands it on to the
// screen. Since the factory, the managers and the keyboard dispatcher are shared by the whole
// process, each fixture has to undo its changes in TearDown.
class ClanPanelInScene : public apptest::MainSceneFixture {
protected:
  // The factory is filled before the base fixture sets up, so that whatever that builds already
  // finds the clan panel registered.
  void SetUp() override {
    app::installClanPanel(app::ScenePanelFactory::shared());
    MainSceneFixture::SetUp();
  }

  // The keyboard dispatcher outlives the test. A field still attached when a test ends has to be
  // detached while its node exists, so this runs before the base fixture takes the scene down.
  void TearDown() override {
    if (auto* field = engine::IMEDispatcher::getInstance().getAttachedField()) field->detachWithIME();
    MainSceneFixture::TearDown();
  }

  // Returns null when panel 2 has no clan screen among its children, so callers assert on the
  // result before using it. The scene keeps ownership.
  clan::ui::UIGuildLayer* screen() const {
    for (engine::Node* child : layer->getPanel(2)->getChildren()) {
      if (auto* s = dynamic_cast<clan::ui::UIGuildLayer*>(child)) return s;
    }
    return nullptr;
  }
};

}  // namespace

TEST_F(ClanPanelInScene, TheClanTabShowsTheClanScreen) {
  startPlaying();
  seconds(2);
  clan::ui::UIGuildLayer* s = screen();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(layer->getPanel(2)->getName(), "clan");
  layer->switchGuild();
  EXPECT_TRUE(layer->getPanel(2)->isVisible());
  EXPECT_EQ(s->getMode(), clan::ui::UIGuildLayer::kModeList);
  // No frames are stepped between switching the tab and this check, so an exact time can be
  // expected.
  EXPECT_FLOAT_EQ(s->getRefreshButton()->getTimeLeft(), 600);  // no list yet: asked for at once

  // The clan manager's answers reach the screen.
  auto* guild = clan::GuildMgr::sharedMgr();
  // Emptying the list first makes the count of one below prove that the card comes from clan 77
  // and not from earlier data.
  guild->clearGuildList();
  guild->setClanInfo(77, 1, 2, 3, 4, 0);
  guild->showGuild();
  ASSERT_EQ(s->getCards().size(), 1u);
  EXPECT_EQ(s->getCards()[0]->getClanId(), 77u);
}

TEST_F(ClanPanelInScene, TypingSlidesTheMainLayerUpAndBack) {
  startPlaying();
  seconds(2);
  layer->switchGuild();
  clan::ui::UIGuildLayer* s = screen();
  ASSERT_NE(s, nullptr);
  const float f = static_cast<float>(app::GameMgr::sharedMgr()->getDimensionFactor());
  // The slide is measured from the layer's own starting height, so the test doesn't depend on
  // where the scene places it. With a dimension factor of 2 the layer has to rise by 200.
  const float start = layer->getPositionY();
  touch(centreOf(s->getCodeBox()));
  seconds(0.5f);
  EXPECT_TRUE(s->isInputActive());
  EXPECT_FLOAT_EQ(layer->getPositionY(), start + 100 * f);
  // A newline sent as typed text ends the input, which should bring the layer back to exactly
  // where it started.
  engine::IMEDispatcher::getInstance().dispatchInsertText("\n");
  seconds(0.5f);
  EXPECT_FALSE(s->isInputActive());
  EXPECT_FLOAT_EQ(layer->getPositionY(), start);
}

// The same in an offscreen window with the built art: the clan tab of the playing screen on a
// phone, written to <build>/screenshots/clan_in_scene.png. The clan screen draws inside the
// panel rectangle (0, 40f, w, h − 235f) and nowhere else. Skipped without GL or art.
namespace {

// The window and scene are made in start() and not in SetUp. A test calls start() first and skips
// with the reason in skip_ when it returns false.
class ClanPanelPicture : public apptest::AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The old value is copied into a string because setenv can invalidate the pointer getenv
    // returned. An empty optional means the variable was not set, and TearDown then unsets it
    // instead of restoring it.
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dropArt();
    app::installClanPanel(app::ScenePanelFactory::shared());
  }

  // The order matters: the field is detached while its node still exists, the director and
  // managers go next, and the cached art is dropped while the window's GL context is still there
  // to free its textures. Only then is the window closed.
  void TearDown() override {
    if (auto* field = engine::IMEDispatcher::getInstance().getAttachedField()) field->detachWithIME();
    engine::Director::resetInstance();
    app::ScenePanelFactory::shared() = app::ScenePanelFactory{};
    app::purgeGameManagers();
    zkextension::TextMgr::purgeMgr();
    zkextension::UtilMgr::purgeMgr();
    zkextension::BuildSettings::clearShared();
    dropArt();
    window_.reset();
    AppFixture::TearDown();
    if (oldDriver_) setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }

  static void dropArt() {
    zkextension::SpriteMgr::purgeMgr();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BitmapFont::purgeCachedData();
    zkextension::ZkShaderMgr::purgeMgr();
  }

  bool start() {
    const std::filesystem::path assets = TILVANE_ASSETS_DIR;
    if (!std::filesystem::exists(assets / "graphic" / "x2" / "p1.plist")) return skip("the art is not built");
    engine::WindowedDirector::Options options;
    options.title = "clan tab";
    options.width = 640;
    options.height = 1136;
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
    // The logic manager is given a pointer to this member, so the managers are purged in TearDown,
    // before the fixture is destroyed.
    app::LogicMgr::sharedMgr()->setLoadSteps(&steps_);
    app::GameMgr::sharedMgr()->initSetting();
    layer_ = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
    if (layer_ == nullptr) return skip("no main scene");
    layer_->setEffectPlayer([](int) {});
    layer_->getTabBar()->setEffectPlayer([](int) {});
    window_->runFrames(60, 1.0f / 60);
    simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
    const engine::Label* startLabel = layer_->getStartLabel();
    const engine::Size& size = startLabel->getContentSize();
    // The tap goes through the event dispatcher like a real touch, so the label's centre is
    // converted from its own coordinates to world space.
    const engine::Vec2 p = startLabel->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(p.x, p.y);
    d->dispatchTouchEnded(p.x, p.y);
    // 120 frames of 1/60 s give the scene two seconds to change to the playing state.
    window_->runFrames(120, 1.0f / 60);
    return true;
  }

  // Returns false so that start() can record a reason and leave in one statement. GTEST_SKIP only
  // returns from the function it stands in, so the test body has to issue it.
  bool skip(const std::string& why) {
    skip_ = why;
    return false;
  }

  // Draws with a time step of zero, so animations stand still and two grabs differ only by what
  // was changed between them.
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

TEST_F(ClanPanelPicture, TheClanTabDrawsInThePanelRectangle) {
  if (!start()) GTEST_SKIP() << skip_;
  // Two suggested clans, one of them named; the tutorial's first bubble put away.
  auto* guild = clan::GuildMgr::sharedMgr();
  guild->setGuildName(21, "Sun Keepers", "SUN", 5);
  guild->clearGuildList();
  guild->setClanInfo(21, 2400, 310, 45, 14, 0);
  guild->setClanInfo(22, 12, 0, 3, 2, 0);
  guild->saveGuildList();
  layer_->clearTutorial(false);
  layer_->switchGuild();
  window_->runFrames(60, 1.0f / 60);
  clan::ui::UIGuildLayer* s = nullptr;
  for (engine::Node* child : layer_->getPanel(2)->getChildren())
    if (auto* found = dynamic_cast<clan::ui::UIGuildLayer*>(child)) s = found;
  ASSERT_NE(s, nullptr);
  const engine::Image shot = grab();
  const std::filesystem::path folder = std::filesystem::path(TILVANE_BUILD_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(shot.savePng((folder / "clan_in_scene.png").string()));

  // The second picture leaves out just the clan screen, so each differing pixel was drawn or
  // covered by it.
  s->setVisible(false);
  const engine::Image bare = grab();
  s->setVisible(true);
  // The panel rectangle in pixels (y from the top).
  const engine::View& view = engine::Director::getInstance()->getView();
  const engine::Rect area = layer_->getPanelArea();
  const engine::Rect& port = view.getViewportRect();
  const float frameHeight = view.getFrameSize().height;
  // Scene coordinates grow upwards and image rows downwards, so the area's top edge gives the
  // smaller row. For example, with a frame 1136 high, a viewport at 0 and a scale of 2, an area
  // from y 40 to 373 covers rows 390 to 1055.
  const int y0 = static_cast<int>(frameHeight - (port.origin.y + area.getMaxY() * view.getScaleY()));
  const int y1 = static_cast<int>(frameHeight - (port.origin.y + area.getMinY() * view.getScaleY()));
  int inside = 0, outside = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const std::uint8_t* p = shot.pixel(x, y);
      const std::uint8_t* q = bare.pixel(x, y);
      if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
      (y >= y0 && y < y1 ? inside : outside) += 1;
    }
  // At least a fiftieth of the panel must change, which rules out a nearly empty screen; for 640
  // by 666 pixels that is more than 8524.
  EXPECT_GT(inside, shot.width() * (y1 - y0) / 50) << "the clan screen is drawn in the panel";
  EXPECT_EQ(outside, 0) << "the clan screen draws nothing over the village, the bars or the tab bar";
}
