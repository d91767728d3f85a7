// The village land drawn for real (offscreen GL window, the built art): one draw call for the
// whole trapezoid, grass inside it and nothing above its far edge, and perspective texturing
// that changes the picture compared with plain affine triangles. Skipped where no GL context can
// be made or the built grass picture is missing.
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/window/WindowedDirector.h"
#include "screens/village/UIVillageLayer.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkNodeFactory.h"
#include "zkextension/ZkShaderMgr.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

class VillageRender : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* old = std::getenv("SDL_VIDEODRIVER")) oldDriver_ = old;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Director::resetInstance();
    engine::FileUtils::resetInstance();
    engine::WindowedDirector::Options options;
    options.title = "village";
    options.width = 480;
    options.height = 320;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    window_ = engine::WindowedDirector::open(options);
    if (!window_) GTEST_SKIP() << "no GL context can be created here: " << engine::GLWindow::lastError();
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(TILVANE_ASSETS_DIR);
    files->setSearchResolutionsOrder({"x2"});
    files->setSearchPaths({"graphic"});
    if (files->isFileExist("p2.plist"))
      engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("p2.plist", "p2.png");
    if (!zkextension::ZkNodeFactory::hasPicture("land/grass01.png"))
      GTEST_SKIP() << "the built grass picture is missing";
    // Programs compiled in this window's context (a manager made headless has none).
    zkextension::ZkShaderMgr::purgeMgr();
    zkextension::ZkShaderMgr::sharedMgr();
    auto* director = engine::Director::getInstance();
    director->getView().setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
    scene_ = engine::Scene::create();
    director->runWithScene(scene_.get());
    zkextension::ZkMath::seed(5);
    screens::UIVillageLayer::Services services;
    services.dimension = 1;
    layer_ = screens::UIVillageLayer::create(engine::Rect(0, 125, 480, 100), services);
    scene_->addChild(layer_);
    // The land alone: every other part of the scenery and the labels hidden.
    for (engine::Node* child : layer_->getSceneryNode()->getChildren())
      if (child != layer_->getLand()) child->setVisible(false);
    window_->runFrames(2);
  }

  void TearDown() override {
    if (layer_) layer_->removeFromParent();
    layer_.reset();
    scene_.reset();
    engine::Director::resetInstance();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    zkextension::ZkShaderMgr::purgeMgr();
    window_.reset();
    engine::FileUtils::resetInstance();
    if (oldDriver_)
      setenv("SDL_VIDEODRIVER", oldDriver_->c_str(), 1);
    else
      unsetenv("SDL_VIDEODRIVER");
  }

  // The RGB of a pixel counted from the bottom-left corner.
  static std::array<int, 3> at(const engine::Image& image, int x, int yFromBottom) {
    const std::uint8_t* p = image.pixel(x, image.height() - 1 - yFromBottom);
    return {p[0], p[1], p[2]};
  }
  static bool dark(const std::array<int, 3>& c) { return c[0] + c[1] + c[2] < 30; }

  std::optional<std::string> oldDriver_;
  std::unique_ptr<engine::WindowedDirector> window_;
  engine::RefPtr<engine::Scene> scene_;
  engine::RefPtr<screens::UIVillageLayer> layer_;
};

TEST_F(VillageRender, LandIsOneDrawCallOfGrassUpToItsFarEdge) {
  auto* renderer = dynamic_cast<engine::GLRenderer*>(engine::Director::getInstance()->getRenderer());
  ASSERT_NE(renderer, nullptr);
  const engine::Image image = window_->captureFrame();
  EXPECT_EQ(renderer->getLastFrameDrawnBatches(), 1u);
  // The world node stands at y = 125; the far edge at 125 + 40, the clip's bottom at 125.
  for (int x : {10, 120, 240, 360, 470}) {
    EXPECT_FALSE(dark(at(image, x, 130))) << x;
    EXPECT_FALSE(dark(at(image, x, 160))) << x;
    EXPECT_TRUE(dark(at(image, x, 175))) << x;  // above the far edge: sky's place, hidden here
    EXPECT_TRUE(dark(at(image, x, 110))) << x;  // below the view: clipped
  }
}

TEST_F(VillageRender, PerspectiveTexturingChangesThePicture) {
  const engine::Image projective = window_->captureFrame();
  layer_->getLand()->setPerspective(false);
  const engine::Image affine = window_->captureFrame();
  int differing = 0;
  for (int y = 126; y < 164; ++y)
    for (int x = 0; x < 480; x += 2)
      if (at(projective, x, y) != at(affine, x, y)) ++differing;
  EXPECT_GT(differing, 100);
}

}  // namespace
