// The clan screen drawn for real with the built art in an offscreen GL window, on a phone
// (320 × 480 points in 640 × 960 pixels) and on a pad (768 × 1024 points, everything twice as
// large), both with the x2 image set: the clan list, the create page and the own clan page on
// its four tabs. Each picture goes to <build>/screenshots/ for people to look at, and each is
// checked: hiding the page changes the picture in the screen's rectangle and nowhere else.
// Skipped where no GL context can be made or the art is not built.
#include "clan/support/GuildScreenFixture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/window/WindowedDirector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

using namespace clantest;
using clan::ui::UIGuildLayer;

namespace {

// Runs one long walk through the clan screen for each device, with the device's size and scales
// deciding the window, the design resolution and the expected pixel rows. Clan data is set on the
// manager, the screen is told to refresh, a page is opened by tapping, and the picture saved by
// shoot() is then compared with one where that page is hidden. SetUp may stop early and leave a
// reason in skip_; the window and scene are then unset, so the test checks skip_ before anything
// else.
struct Device {
  const char* name;
  float width, height, factor, contentScale;
};

class GuildScreenShots : public GuildScreenTest, public ::testing::WithParamInterface<Device> {
protected:
  // Builds the window and the scene itself and doesn't call the base fixture's SetUp, though
  // TearDown does use the base version. The design size and factor are set first because the base
  // fixture's helpers depend on them.
  void SetUp() override {
    const Device device = GetParam();
    designWidth = device.width;
    designHeight = device.height;
    factor = device.factor;
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    dropArt();
    const std::filesystem::path assets = TILVANE_ASSETS_DIR;
    if (!std::filesystem::exists(assets / "graphic" / "x2" / "p1.plist")) {
      skip_ = "the art is not built";
      return;
    }
    // Any director left from an earlier test is dropped before the window opens, so the one
    // configured below starts fresh.
    engine::Director::resetInstance();
    engine::WindowedDirector::Options options;
    options.title = "clan screenshots";
    options.width = static_cast<int>(device.width * device.contentScale);
    options.height = static_cast<int>(device.height * device.contentScale);
    options.dpi = 326;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    window_ = engine::WindowedDirector::open(options);
    if (!window_) {
      skip_ = "no GL context: " + engine::GLWindow::lastError();
      return;
    }
    auto* director = engine::Director::getInstance();
    // Each window has the same proportions as its design size, so ShowAll leaves no bars at the
    // edges. expectDrawnInPlace relies on this when it turns points into pixels with the content
    // scale alone.
    director->getView().setDesignResolutionSize(device.width, device.height, engine::ResolutionPolicy::ShowAll);
    director->setContentScaleFactor(device.contentScale);
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(assets.string());
    files->setSearchResolutionsOrder({"x2"});
    files->setSearchPaths({"graphic"});
    for (const char* name : {"p1", "p2"}) {
      engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(std::string(name) + ".plist",
                                                                      std::string(name) + ".png");
      // Nearest-pixel sampling keeps the pixel art sharp. The lookup gives null if the atlas
      // texture didn't load.
      if (auto* t = engine::TextureCache::getInstance().getTextureForKey(std::string(name) + ".png"))
        t->setAliasTexParameters();
    }
    scene = engine::Scene::create();
    director->runWithScene(scene.get());
    // Added before the main layer so that it lies behind the pages and gives both compared
    // pictures the same plain ground.
    background_ = engine::LayerColor::create(engine::Color4B(31, 12, 35, 255));
    scene->addChild(background_);
    mainLayer = engine::Node::create();
    scene->addChild(mainLayer);
    player->setMainGame(&screenMain);
  }

  // The nodes go first, then the cached textures, and the window last, because freeing GL textures
  // needs its context.
  void TearDown() override {
    GuildScreenTest::TearDown();
    dropArt();
    engine::FileUtils::resetInstance();
    window_.reset();
    if (oldDriver_) setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }

  static void dropArt() {
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BitmapFont::purgeCachedData();
  }

  // Draws without advancing time, so the returned picture can be compared with a later one of the
  // same moment. The file name joins device and page, for example clan_phone_list.png.
  engine::Image shoot(const std::string& page) {
    const std::string name = std::string("clan_") + GetParam().name + "_" + page;
    window_->drawFrame(0);
    engine::Image frame = window_->captureFrame();
    const std::filesystem::path folder = std::filesystem::path(TILVANE_BUILD_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(frame.savePng((folder / (name + ".png")).string())) << name;
    return frame;
  }

  // Hiding `page` changes many pixels of the screen's rectangle and none outside it.
  void expectDrawnInPlace(const engine::Image& shot, engine::Node* page, const std::string& what) {
    page->setVisible(false);
    window_->drawFrame(0);
    const engine::Image bare = window_->captureFrame();
    // The page is shown again before the assertion, which may leave this function early, so later
    // steps find it visible.
    page->setVisible(true);
    ASSERT_EQ(bare.width(), shot.width());
    const float scale = GetParam().contentScale;
    const engine::Rect area = panelArea();
    // Rows count from the top while the area counts from the bottom. On the phone, an area from y
    // 40 to 285 becomes rows (480 - 285) * 2 = 390 up to, but not including, (480 - 40) * 2 = 880.
    const int top = static_cast<int>((designHeight - area.getMaxY()) * scale);
    const int bottom = static_cast<int>((designHeight - area.getMinY()) * scale);
    int inside = 0, outside = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const std::uint8_t* p = shot.pixel(x, y);
        const std::uint8_t* q = bare.pixel(x, y);
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
        (y >= top && y < bottom ? inside : outside) += 1;
      }
    // A twentieth of the rectangle has to change; for 640 by 490 pixels that is more than 15680.
    // Only rows are told apart, so a pixel at any x within them counts as inside.
    EXPECT_GT(inside, shot.width() * (bottom - top) / 20) << what << " draws in its rectangle";
    EXPECT_EQ(outside, 0) << what << " draws nothing outside its rectangle";
  }

  void frames(int n) { window_->runFrames(n, 1.0f / 60); }

  std::unique_ptr<engine::WindowedDirector> window_;
  engine::RefPtr<engine::LayerColor> background_;
  std::string skip_;
  std::optional<std::string> oldDriver_;
};

}  // namespace

TEST_P(GuildScreenShots, TheThreePagesDrawInTheirRectangle) {
  if (!skip_.empty()) GTEST_SKIP() << skip_;
  // Clans 11 and 12 get names and clan 13 does not, so the list picture also shows a card whose
  // name is still unknown.
  guild->setGuildName(11, "Hill Folk", "HIL", 3);
  guild->setGuildName(12, "River Clan", "RIV", 12);
  guild->clearGuildList();
  guild->setClanInfo(11, 1520, 340, 77, 12, 0);
  guild->setClanInfo(12, 98000, 1250, 410, 20, 0);
  guild->setClanInfo(13, 3, 0, 1, 1, 0);
  guild->saveGuildList();
  setGold(25);
  UIGuildLayer& s = open();
  s.showGuild();
  frames(2);
  const engine::Image list = shoot("list");
  expectDrawnInPlace(list, s.getListPage(), "the clan list");

  tap(s.getNewClanButton());
  tap(s.getFlagTile(11));
  frames(2);
  const engine::Image create = shoot("create");
  expectDrawnInPlace(create, s.getCreatePage(), "the create page");

  joinAsMember(true, 9);
  guild->setGuildMemberName(2001, "Ann");
  // The overlong name puts the row layout under strain in the members picture.
  guild->setGuildMemberName(2002, "Bartholomew the Very Long Named");
  guild->setVictoryRank(1, 11, 4000);
  guild->setVictoryRank(2, 5, 3000);
  guild->setVictoryRank(3, 12, 900);
  // The own rank agrees with the second ladder entry: rank 2 with 3000.
  guild->setMyVictoryRank(2, 3000, 0);
  guild->setMyRobRank(4, 100, 0);
  guild->setMySlayRank(30, 10, 0);
  s.showGuild();
  frames(2);
  const engine::Image members = shoot("members");
  expectDrawnInPlace(members, s.getClanPage(), "the own clan page");
  tap(s.getTabButton(1));
  frames(2);
  const engine::Image victory = shoot("victory");
  expectDrawnInPlace(victory, s.getClanPage(), "the victory ladder");

  // The rob ladder with its reward table, one clan's challenge timer running.
  guild->setRobRank(1, 12, 52000);
  guild->setRobRank(2, 11, 1300);
  guild->setChallengeGuildTime(12);
  guild->setSlayRank(1, 4001, 99, 0, 4, "RIV");
  // The ladders were filled while the clan page was already open, so the screen is told to refresh
  // before the tab is tapped.
  s.showMemberList();
  tap(s.getTabButton(2));
  frames(2);
  const engine::Image rob = shoot("rob");
  expectDrawnInPlace(rob, s.getClanPage(), "the rob ladder");
  tap(s.getTabButton(3));
  frames(2);
  const engine::Image slay = shoot("slay");
  expectDrawnInPlace(slay, s.getClanPage(), "the slay ladder");
}

// The factor times the content scale is 2 on both devices (1 * 2 and 2 * 1), which is why one
// image set fits both. The device name ends the test's name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Devices, GuildScreenShots,
                         ::testing::Values(Device{"phone", 320, 480, 1, 2}, Device{"pad", 768, 1024, 2, 1}),
                         [](const ::testing::TestParamInfo<Device>& info) { return std::string(info.param.name); });
