// The main scene drawn for real with the built art, in an offscreen GL window, at a phone's and a
// pad's size: the logo screen, the village tab, three tabs, the village full screen, a battle
// in progress, and the management panel's card in the village strip. Each picture is written to <build>/screenshots/
// for people to look at, and each is checked: it is more than a flat fill, and hiding the resource bar, the tab bar or
// the village land changes the picture where that part belongs and (almost) nowhere else. Skipped where no GL context
// can be made or the art is not built.
#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/ManagementPanelEntry.h"
#include "app/ManagementScenePanel.h"
#include "app/ManagerLoadSteps.h"
#include "app/ManagerWiring.h"
#include "app/ScenePanelFactory.h"
#include "app/VillageViewPanel.h"
#include "app/support/AppFixture.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/Label.h"
#include "engine/window/WindowedDirector.h"
#include "screens/village/UIVillageLayer.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/SpriteMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkShaderMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace {

// A rectangle of pixels, x from the left and y from the top, [x0, x1) × [y0, y1).
struct PixelRect {
  int x0, y0, x1, y1;
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  int area() const { return (x1 - x0) * (y1 - y0); }
};

bool samePixel(const engine::Image& a, const engine::Image& b, int x, int y) {
  const std::uint8_t* p = a.pixel(x, y);
  const std::uint8_t* q = b.pixel(x, y);
  return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

// How two pictures of one size differ: pixels changed inside a rectangle and outside it.
struct Difference {
  int inside = 0, outside = 0;
  PixelRect outsideBox{1 << 30, 1 << 30, -1, -1};  // where the changes outside lie
};

Difference differ(const engine::Image& a, const engine::Image& b, const PixelRect& where) {
  Difference d;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (samePixel(a, b, x, y))
        continue;
      else if (where.contains(x, y))
        ++d.inside;
      else {
        ++d.outside;
        d.outsideBox = {std::min(d.outsideBox.x0, x), std::min(d.outsideBox.y0, y), std::max(d.outsideBox.x1, x + 1),
                        std::max(d.outsideBox.y1, y + 1)};
      }
  return d;
}

int differingPixels(const engine::Image& a, const engine::Image& b) {
  return differ(a, b, PixelRect{0, 0, 0, 0}).outside;
}

constexpr long kSceneSeed = 20261223;

class MainSceneScreenshots : public apptest::AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dropCachedArt();
  }

  // Pictures, atlases and fonts cached by an earlier test hold textures of a context that is
  // gone, or of none (headless).
  static void dropCachedArt() {
    zkextension::SpriteMgr::purgeMgr();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BitmapFont::purgeCachedData();
    zkextension::ZkShaderMgr::purgeMgr();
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
    if (oldDriver_)
      setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }

  // Starts the game in a window of this many pixels, up to the logo screen with "start".
  // False (the test skips) when there is no GL context or no built art.
  bool start(int width, int height, float dpi) {
    const std::filesystem::path assets = TILVANE_ASSETS_DIR;
    if (!std::filesystem::exists(assets / "graphic" / "x2" / "p1.plist")) {
      skipReason_ = "the art is not built";
      return false;
    }
    engine::WindowedDirector::Options options;
    options.title = "screenshots";
    options.width = width;
    options.height = height;
    options.dpi = dpi;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    window_ = engine::WindowedDirector::open(options);
    if (!window_) {
      skipReason_ = "no GL context can be created here: " + engine::GLWindow::lastError();
      return false;
    }
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(assets.string());
    const auto settings = zkextension::BuildSettings::loadFile((assets / "settings.json").string());
    if (!settings.settings) {
      skipReason_ = "no build settings";
      return false;
    }
    zkextension::BuildSettings::setShared(*settings.settings);
    installHost("test-key");
    // Programs compiled in this window's context.
    zkextension::ZkShaderMgr::purgeMgr();
    app::LogicMgr::sharedMgr()->setLoadSteps(&steps_);
    // The game seeds the random generator from the clock when its manager is made, and the
    // village places its trees, bushes, stones and villagers from it: a near bush can cover a
    // good part of the land. One fixed seed makes every run draw the same village.
    app::GameMgr::sharedMgr();
    zkextension::ZkMath::seed(kSceneSeed);
    app::GameMgr::sharedMgr()->initSetting();
    layer_ = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
    if (layer_ == nullptr) {
      skipReason_ = "no main scene";
      return false;
    }
    layer_->setEffectPlayer([](int) {});
    layer_->getTabBar()->setEffectPlayer([](int) {});
    seconds(1);  // the first reply loads the game and offers "start"
    return true;
  }

  // Touches "start" as a player with an account and waits until the bars have slid in.
  void play() {
    simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
    const engine::Vec2 p = centreOf(layer_->getStartLabel());
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(p.x, p.y);
    d->dispatchTouchEnded(p.x, p.y);
    seconds(2);
  }

  void seconds(float t) { window_->runFrames(static_cast<int>(t * 60), 1.0f / 60); }

  static engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
  }

  // The frame as it stands now (drawn once more without moving the clock), saved under `name`.
  engine::Image shoot(const std::string& name) {
    const engine::Image frame = grab();
    const std::filesystem::path folder = std::filesystem::path(TILVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame.savePng((folder / (name + ".png")).string())) << name;
    return frame;
  }

  engine::Image grab() {
    window_->drawFrame(0);
    return window_->captureFrame();
  }

  // The picture again with one node hidden.
  engine::Image without(engine::Node* node) {
    node->setVisible(false);
    engine::Image frame = grab();
    node->setVisible(true);
    return frame;
  }

  // A rectangle of design points (origin bottom-left) as pixels of the frame (origin top-left).
  PixelRect pixels(float x, float y, float w, float h) const {
    const engine::View& view = engine::Director::getInstance()->getView();
    const engine::Rect& port = view.getViewportRect();
    const float frameHeight = view.getFrameSize().height;
    const float sx = view.getScaleX(), sy = view.getScaleY();
    return PixelRect{
        static_cast<int>(port.origin.x + x * sx), static_cast<int>(frameHeight - (port.origin.y + (y + h) * sy)),
        static_cast<int>(port.origin.x + (x + w) * sx), static_cast<int>(frameHeight - (port.origin.y + y * sy))};
  }

  float dimension() const { return static_cast<float>(app::GameMgr::sharedMgr()->getDimensionFactor()); }
  engine::Size design() const { return engine::Director::getInstance()->getWinSize(); }

  screens::UIVillageLayer* villageView() const {
    auto* panel = dynamic_cast<app::VillageViewPanel*>(layer_->getVillage());
    return panel != nullptr ? panel->getView() : nullptr;
  }

  // More than a flat fill: most pixels lit and many colours.
  static void expectDrawn(const engine::Image& shot, const std::string& name) {
    std::set<std::array<int, 3>> colours;
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const std::uint8_t* p = shot.pixel(x, y);
        lit += p[0] + p[1] + p[2] > 30;
        colours.insert({p[0], p[1], p[2]});
      }
    EXPECT_GT(lit, shot.width() * shot.height() / 2) << name << ": most of the screen is drawn";
    EXPECT_GT(colours.size(), 16u) << name << ": more than a flat fill";
  }

  // Hiding `node` changes at least `share` of `where`, and outside `where` at most `leak` of the
  // rest of the frame: the node draws there and not elsewhere.
  void expectDrawsIn(const engine::Image& shot, engine::Node* node, const PixelRect& where, double share,
                     const std::string& what) {
    ASSERT_NE(node, nullptr) << what;
    {
      const engine::Image again = grab();
      const Difference same = differ(shot, again, PixelRect{0, 0, 0, 0});
      ASSERT_EQ(same.outside, 0) << what << ": the same moment drawn again gives the same picture; changes within x "
                                 << same.outsideBox.x0 << ".." << same.outsideBox.x1 << ", y " << same.outsideBox.y0
                                 << ".." << same.outsideBox.y1;
    }
    const Difference d = differ(shot, without(node), where);
    EXPECT_GT(d.inside, static_cast<int>(share * where.area())) << what << " is drawn where it belongs";
    EXPECT_LT(d.outside, static_cast<int>(0.01 * (shot.width() * shot.height() - where.area())))
        << what << " draws nothing elsewhere; changes outside within x " << d.outsideBox.x0 << ".." << d.outsideBox.x1
        << ", y " << d.outsideBox.y0 << ".." << d.outsideBox.y1;
  }

  // The three parts of the playing screen in their places: the resource bar's four row bands at
  // the top (95f), the tab bar at the foot (40f) and the village land in the village's strip.
  void expectPlayingLayout(const engine::Image& shot, const std::string& name) {
    const float f = dimension();
    const engine::Size s = design();
    expectDrawsIn(shot, layer_->getResourceBar(), pixels(0, s.height - 95 * f, s.width, 95 * f), 0.3,
                  name + ": resource bar");
    expectDrawsIn(shot, layer_->getTabBar(), pixels(0, 0, s.width, 40 * f), 0.3, name + ": tab bar");
    ASSERT_NE(villageView(), nullptr);
  }

  std::unique_ptr<engine::WindowedDirector> window_;
  app::ManagerLoadSteps steps_;
  app::MainGameLayer* layer_ = nullptr;
  std::string skipReason_;
  std::optional<std::string> oldDriver_;
};

// The phone (layout 1, f = 1) and the pad (layout 4, f = 2).
struct Screen {
  const char* name;
  int width, height;
  float dpi;
};

class MainSceneScreenshotsOn : public MainSceneScreenshots, public ::testing::WithParamInterface<Screen> {};

TEST_P(MainSceneScreenshotsOn, LogoScreenAndVillageTab) {
  const Screen screen = GetParam();
  if (!start(screen.width, screen.height, screen.dpi)) GTEST_SKIP() << skipReason_;
  const engine::Image logo = shoot(std::string(screen.name) + "_logo");
  ASSERT_EQ(logo.width(), screen.width);
  ASSERT_EQ(logo.height(), screen.height);
  expectDrawn(logo, "logo");
  ASSERT_TRUE(layer_->isLogoStartShown());
  // The logo image sits in the upper part, over the full-screen village.
  const float f = dimension();
  const engine::Size s = design();
  const engine::Vec2 at = layer_->getLogo()->getPosition();
  EXPECT_GT(at.y, s.height / 2) << "the logo stands in the upper half";
  {
    const engine::Image bare = without(layer_->getLogo());
    const Difference d = differ(logo, bare, pixels(0, s.height * 0.4f, s.width, s.height * 0.6f));
    EXPECT_GT(d.inside, logo.width() * logo.height() / 20) << "the logo is drawn";
    EXPECT_EQ(d.outside, 0) << "the logo stays in the upper part";
  }

  play();
  ASSERT_FALSE(layer_->isLogoShowingNow());
  const engine::Image village = shoot(std::string(screen.name) + "_village");
  expectDrawn(village, "village");
  expectPlayingLayout(village, "village");
  // The land lies in the village's strip, (0, h - 195f, w, 100f), right below the resource bar.
  expectDrawsIn(village, villageView()->getLand(), pixels(0, s.height - 195 * f, s.width, 100 * f), 0.15,
                "village land");
  EXPECT_GT(differingPixels(logo, village), logo.width() * logo.height() / 10) << "the logo screen has gone";
}

INSTANTIATE_TEST_SUITE_P(Layouts, MainSceneScreenshotsOn,
                         ::testing::Values(Screen{"phone", 640, 1136, 326}, Screen{"pad", 1536, 2048, 264}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

TEST_F(MainSceneScreenshots, TheVillageOnThreeTabsFullScreenAndInABattle) {
  if (!start(640, 1136, 326)) GTEST_SKIP() << skipReason_;
  play();
  const float f = dimension();
  const engine::Size s = design();
  std::vector<engine::Image> tabs;
  for (int tab : {0, 1, 4}) {
    layer_->switchToTab(tab);
    seconds(1);
    ASSERT_EQ(layer_->getCurrentTab(), tab);
    const std::string name = "phone_tab" + std::to_string(tab);
    tabs.push_back(shoot(name));
    expectDrawn(tabs.back(), name);
    expectPlayingLayout(tabs.back(), name);
    // Off the battle tab the land keeps to the village's strip below the resource bar.
    if (tab != 4)
      expectDrawsIn(tabs.back(), villageView()->getLand(), pixels(0, s.height - 195 * f, s.width, 100 * f), 0.15,
                    name + ": village land");
  }
  EXPECT_GT(differingPixels(tabs[0], tabs[1]), tabs[0].width() * tabs[0].height() / 20) << "tabs 0 and 1 differ";
  EXPECT_GT(differingPixels(tabs[1], tabs[2]), tabs[0].width() * tabs[0].height() / 20) << "tabs 1 and 4 differ";

  // Full screen: the land reaches down to the foot of the screen.
  layer_->switchToTab(0);
  seconds(1);
  layer_->getVillage()->setFullScreen(true);
  seconds(1);
  const engine::Image full = shoot("phone_fullscreen");
  expectDrawn(full, "full screen");
  {
    const Difference d = differ(full, without(villageView()->getLand()), pixels(0, 0, s.width, s.height / 5));
    EXPECT_GT(d.inside, static_cast<int>(0.3 * full.width() * full.height() / 5)) << "the land fills the foot";
    EXPECT_EQ(d.outside, 0) << "and nothing above it";
  }
  layer_->getVillage()->setFullScreen(false);
  seconds(1);

  // A battle against a known target, as the war screen starts it after the tab bar locked. The
  // first tutorial talk is put away: a player who goes to war is past it, and the bubble would
  // hide the battlefield.
  layer_->clearTutorial(false);
  ASSERT_EQ(layer_->getBubble(), nullptr);
  auto& state = simulation::PlayerMgr::sharedMgr()->mutableState();
  state.jobs[4] = 100;
  state.items = {{4, 100}};
  war::WarMgr::sharedMgr()->createWarTarget(77, 100, 0, "");
  war::WarMgr::sharedMgr()->addWarTargetItem(77, 4, 100);
  layer_->switchWarWithBattle(77);
  seconds(2.2f);
  ASSERT_FALSE(war::BattleMgr::sharedMgr()->isIdle()) << "the battle was set up";
  villageView()->showBattle();
  seconds(2);  // the camera has come to the battlefield
  ASSERT_FALSE(war::BattleMgr::sharedMgr()->isIdle()) << "the battle still runs";
  ASSERT_FALSE(villageView()->getTroops().empty());
  const engine::Image battle = shoot("phone_battle");
  expectDrawn(battle, "battle");
  expectPlayingLayout(battle, "battle");
  EXPECT_TRUE(villageView()->getArmyLabel(0)->isVisible());
  EXPECT_TRUE(villageView()->getArmyLabel(1)->isVisible());
  EXPECT_GT(differingPixels(tabs[2], battle), battle.width() * battle.height() / 50) << "the battle shows";
}

// The management panel's card over the village: the selected building's copy on the village
// items tab, the selected troop's on the troop tab and the technology card on the research tab, each in the middle of
// the village strip with the land still drawn around it.
TEST_F(MainSceneScreenshots, TheManagementTabsShowTheirCardInTheVillageStrip) {
  app::installManagementPanel(app::ScenePanelFactory::shared());  // before the scene builds its panels
  if (!start(640, 1136, 326)) GTEST_SKIP() << skipReason_;
  play();
  const float f = dimension();
  const engine::Size s = design();
  const PixelRect strip = pixels(0, s.height - 195 * f, s.width, 100 * f);
  auto* management = dynamic_cast<app::ManagementScenePanel*>(layer_->getPanel(0));
  ASSERT_NE(management, nullptr);
  // The club armed: the troop tab lists it.
  simulation::PlayerMgr::sharedMgr()->mutableState().availableItems.insert(4);
  for (int tab : {2, 3, 6}) {
    layer_->switchToTab(tab);
    seconds(1);
    // A talk bubble the tab may have brought stands over part of the strip.
    while (layer_->getBubble() != nullptr) layer_->clearTutorial(false);
    const std::string name = "phone_tab" + std::to_string(tab) + "_card";
    screens::ItemComponent* card = management->getPanel()->getVillageCard();
    ASSERT_NE(card, nullptr) << name;
    const engine::Image shot = shoot(name);
    expectDrawn(shot, name);

    // The card's frame as pixels: inside the strip.
    const engine::Size frame = card->getFrameSize();
    const engine::Vec2 low = card->convertToWorldSpace(engine::Vec2(-frame.width / 2, -frame.height / 2));
    const engine::Vec2 high = card->convertToWorldSpace(engine::Vec2(frame.width / 2, frame.height / 2));
    const PixelRect box = pixels(low.x, low.y, high.x - low.x, high.y - low.y);
    EXPECT_GE(box.x0, strip.x0) << name;
    EXPECT_LE(box.x1, strip.x1) << name;
    EXPECT_GE(box.y0, strip.y0) << name;
    EXPECT_LE(box.y1, strip.y1) << name;
    {
      // What the card stands for keeps inside its frame, at a readable size.
      engine::Label* description = card->getDescriptionLabel();
      ASSERT_NE(description, nullptr) << name;
      EXPECT_FALSE(description->getString().empty()) << name;
      EXPECT_GE(description->getScale(), screens::ItemComponent::kLeastDetailScale) << name;
      const engine::Size size = description->getContentSize();
      ASSERT_GT(size.width, 0) << name;
      const engine::Vec2 end = description->convertToWorldSpace(engine::Vec2(size.width, 0));
      EXPECT_LE(end.x, high.x) << name << ": the description ends within the frame's width";
      EXPECT_LE(end.y, (low.y + high.y) / 2) << name << ": on the band from the frame's middle down";
      EXPECT_GE(end.y, s.height - 195 * f) << name << ": inside the village strip";
      // Drawn no smaller than three quarters of the list's own text (sizes on the screen).
      const auto worldScale = [](const engine::Node* node) {
        return node->convertToWorldSpace(engine::Vec2(1, 0)).x - node->convertToWorldSpace(engine::Vec2(0, 0)).x;
      };
      EXPECT_GE(worldScale(description), 0.75f * worldScale(management->getPanel()->getRow(0)->getNameLabel())) << name;
    }
    if (tab == 3) {
      EXPECT_EQ(card->getDescriptionLabel()->getString().rfind("Attack ", 0), 0u) << name;
    }
    const double cardShare = static_cast<double>(box.area()) / strip.area();
    expectDrawsIn(shot, card, strip, 0.8 * cardShare, name + ": card");
    // The village draws on behind it.
    expectDrawsIn(shot, villageView()->getLand(), strip, 0.05, name + ": village land around the card");
  }

  // The village tab: the card has gone from the strip.
  layer_->switchToTab(0);
  seconds(1);
  EXPECT_EQ(management->getPanel()->getVillageCard(), nullptr);
  EXPECT_EQ(villageView()->getInfoContent(), nullptr);
}

// The renderer draws runs of white quads with its texture-only program; the village tab and the
// logo screen come out the same, to the last pixel, drawn with the tinted program alone.
TEST_F(MainSceneScreenshots, TheScreensLookTheSameWithoutTheTextureOnlyProgram) {
  if (!start(640, 1136, 326)) GTEST_SKIP() << skipReason_;
  auto* gl = engine::GLRenderer::from(*engine::Director::getInstance()->getRenderer());
  ASSERT_NE(gl, nullptr);
  const auto compare = [&](const char* what) {
    ASSERT_TRUE(gl->hasUntintedDraws());
    const engine::Image shortcut = grab();
    gl->setUntintedDraws(false);
    const engine::Image plain = grab();
    gl->setUntintedDraws(true);
    ASSERT_EQ(shortcut.width(), plain.width());
    expectDrawn(plain, what);
    EXPECT_EQ(differingPixels(shortcut, plain), 0) << what;
  };
  compare("logo");
  play();
  compare("village");
}

}  // namespace
