// The management panel drawn for real (offscreen GL window, the built x1 art and fonts): row
// frames where the rows are, a row that cannot pay tinted to half its brightness, and the
// selected row's yellow selection frame. The picture is saved under the build folder. Skipped
// where no GL context can be made or the art is not built.
#include "screens/management/ManagementFixture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/window/WindowedDirector.h"
#include "zkextension/AppContext.h"
#include "zkextension/TextMgr.h"
#include "zkextension/ZkNodeFactory.h"
#include "zkextension/ZkShaderMgr.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// The x1 image set: one design point is one pixel, text in the size-1 fonts.
class SmallImageSet : public zkextension::AppContext {
public:
  int getResourceType() override { return 3; }
};

class ItemPanelRender : public ::testing::Test {
protected:
  static constexpr int kWidth = 320, kHeight = 480;

  void SetUp() override {
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Director::resetInstance();
    engine::FileUtils::resetInstance();
    dropCachedArt();
    engine::WindowedDirector::Options options;
    options.title = "management";
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    window_ = engine::WindowedDirector::open(options);
    if (!window_) GTEST_SKIP() << "no GL context can be created here: " << engine::GLWindow::lastError();
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(TILVANE_ASSETS_DIR);
    files->setSearchResolutionsOrder({"x1"});
    files->setSearchPaths({"graphic"});
    if (!files->isFileExist("p1.plist")) GTEST_SKIP() << "the art is not built";
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("p1.plist", "p1.png");
    if (!zkextension::ZkNodeFactory::hasPicture("dlg_tools.png")) GTEST_SKIP() << "the row frames are not built";
    zkextension::setAppContext(&context_);
    zkextension::ZkShaderMgr::purgeMgr();
    zkextension::ZkShaderMgr::sharedMgr();
    auto* director = engine::Director::getInstance();
    director->getView().setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::ShowAll);
    scene_ = engine::Scene::create();
    director->runWithScene(scene_.get());

    catalogue_ = catalogue::GameSettingMgr::createFromJsonText(screentest::kManagementCatalogue);
    simulation::PlayerMgr::Services ps;
    ps.catalogue = catalogue_.get();
    player_ = std::make_unique<simulation::PlayerMgr>(ps);
    // The hut (food and water) is affordable, the well (production) is not.
    player_->mutableState().amount[1] = 100;
    player_->mutableState().amount[3] = 100;
    player_->mutableState().limit[0] = 1000;
    screens::UIItemLayer::Services services;
    services.player = player_.get();
    services.catalogue = catalogue_.get();
    services.dimension = 1;
    services.layoutType = 0;
    panel_ = screens::UIItemLayer::create(engine::Rect(0, 0, kWidth, 300), services);
    scene_->addChild(panel_);
    panel_->setItemList({catalogue::ObjectType::createItem(20), catalogue::ObjectType::createItem(21)}, nullptr, 2);
    window_->runFrames(2);
  }

  void TearDown() override {
    if (panel_) panel_->removeFromParent();
    panel_.reset();
    scene_.reset();
    engine::Director::resetInstance();
    player_.reset();
    catalogue_.reset();
    zkextension::TextMgr::purgeMgr();
    zkextension::setAppContext(nullptr);
    dropCachedArt();
    zkextension::ZkShaderMgr::purgeMgr();
    window_.reset();
    engine::FileUtils::resetInstance();
    if (oldDriver_)
      setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }

  static void dropCachedArt() {
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BitmapFont::purgeCachedData();
  }

  // The RGB of a design point (origin bottom-left).
  static std::array<int, 3> at(const engine::Image& image, float x, float y) {
    const std::uint8_t* p = image.pixel(static_cast<int>(x), image.height() - 1 - static_cast<int>(y));
    return {p[0], p[1], p[2]};
  }
  // A point in the empty lower left of a row's body.
  engine::Vec2 body(int row) const { return panel_->getRow(row)->convertToWorldSpace(engine::Vec2(-60, -6)); }
  // A point on the top edge of a row's selection frame.
  engine::Vec2 topEdge(int row) const {
    const ItemComponent* r = panel_->getRow(row);
    return r->convertToWorldSpace(engine::Vec2(0, r->getFrameSize().height / 2 - 1));
  }

  using ItemComponent = screens::ItemComponent;

  std::optional<std::string> oldDriver_;
  SmallImageSet context_;
  std::unique_ptr<engine::WindowedDirector> window_;
  engine::RefPtr<engine::Scene> scene_;
  std::unique_ptr<catalogue::GameSettingMgr> catalogue_;
  std::unique_ptr<simulation::PlayerMgr> player_;
  engine::RefPtr<screens::UIItemLayer> panel_;
};

TEST_F(ItemPanelRender, RowsAreDrawnAndARowThatCannotPayIsTintedGrey) {
  window_->drawFrame(0);
  const engine::Image image = window_->captureFrame();
  const std::filesystem::path folder = std::filesystem::path(TILVANE_BUILD_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(image.savePng((folder / "management_items.png").string()));

  ASSERT_FALSE(panel_->getRow(0)->isDull());
  ASSERT_TRUE(panel_->getRow(1)->isDull());
  const auto sharp = at(image, body(0).x, body(0).y);
  const auto dull = at(image, body(1).x, body(1).y);
  const auto empty = at(image, 5, 20);  // below the rows: nothing drawn
  EXPECT_NE(sharp, empty);
  const engine::Color3B tone = screens::ItemComponent::kDull;
  const std::array<int, 3> factor = {tone.r, tone.g, tone.b};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(dull[c], sharp[c] * factor[c] / 255, 2) << "channel " << c;
  // The texts dim with the frame: a row that cannot pay reads as such at a glance.
  EXPECT_EQ(panel_->getRow(1)->getNameLabel()->getColor(), screens::ItemComponent::kDullText);
  EXPECT_EQ(panel_->getRow(0)->getNameLabel()->getColor(), screens::ItemComponent::kWhite);

  // The first row is selected: its frame's edge is yellow, the other's is not.
  const auto selected = at(image, topEdge(0).x, topEdge(0).y);
  const auto other = at(image, topEdge(1).x, topEdge(1).y);
  EXPECT_GT(selected[0], selected[2] + 60) << selected[0] << "," << selected[1] << "," << selected[2];
  EXPECT_LT(other[0], other[2] + 60) << other[0] << "," << other[1] << "," << other[2];
}

}  // namespace
