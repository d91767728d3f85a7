// libs: screens
// One frame of the village view in a battle: 50 scenery objects, 40 buildings, 40 walking
// villagers and 100 troops a side marching, in the battle tab's large view. Measured headless
// (the layout work of a frame: per-frame update, placing, the scene walk) with the view standing
// still and with the camera dragged every frame (everything placed again and the land redrawn),
// and drawn in an offscreen GL window with the built art, where the counters give the draw
// calls of the whole frame and of the land alone.
#include "catalogue/GameSettingMgr.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/window/WindowedDirector.h"
#include "screens/village/UIVillageLayer.h"
#include "zkextension/ZkMath.h"
#include "zkextension/ZkShaderMgr.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Item 23: a building; item 4: a weapon. Pictures from the built art's atlases.
constexpr const char* kCatalogue = R"({"d":[
 [], [],
 [],
 [[4,3,"t_i4","t_i4d","mapitem/wpn_club.png",20,10,0,0,0,0,0,0,0,0,0,0,0,0,0,0,10.0,30.0,0.5,0.5,3.0,2.0,1.0,30.0],
  [23,2,"t_i23","t_i23d","building/bld_house.png",60,20,20,20,0,0,0,0,0,0,0,10,10,10,5,5,0.5,0.5,0.5,0.5,0.0,0.0,1.0,0.0]],
 [], [], [], [], [], [], []
]})";

constexpr int kTroopsPerSide = 100;

struct Village {
  std::unique_ptr<catalogue::GameSettingMgr> catalogue;
  engine::RefPtr<engine::Scene> scene;
  engine::RefPtr<screens::UIVillageLayer> layer;
  float progress = 0;

  void build() {
    zkextension::ZkMath::seed(7);
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(TILVANE_ASSETS_DIR);
    files->setSearchResolutionsOrder({"x2"});
    files->setSearchPaths({"graphic"});
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : {"p1", "p2"}) {
      const std::string list = std::string(atlas) + ".plist", image = std::string(atlas) + ".png";
      if (files->isFileExist(list) && frames.addSpriteFramesWithFile(list, image)) {
        if (engine::Texture2D* texture = engine::TextureCache::getInstance().getTextureForKey(image))
          texture->setAliasTexParameters();
      }
    }
    catalogue = catalogue::GameSettingMgr::createFromJsonText(kCatalogue);
    auto* director = engine::Director::getInstance();
    director->getView().setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
    scene = engine::Scene::create();
    director->runWithScene(scene.get());
    screens::UIVillageLayer::Services services;
    services.catalogue = catalogue.get();
    services.dimension = 1;
    layer = screens::UIVillageLayer::create(engine::Rect(0, 125, 480, 100), services);
    scene->addChild(layer);
    layer->addBuilding(23, 40);
    layer->updateVillager(40);
    layer->panTabScreen(4);
    layer->showLargeScreen();
    layer->preBattle();
    layer->addTeamBattleMember(0, 0, 4, kTroopsPerSide);
    layer->addTeamBattleMember(1, 0, 4, kTroopsPerSide);
    layer->finishAddMember();
  }

  // The armies march a little, as the battle simulation moves them every frame.
  void march() {
    progress += 0.002f;
    if (progress > 0.6f) progress = 0;
    layer->teamBattleMove(0, 0, progress);
    layer->teamBattleMove(1, 0, progress);
  }

  void tearDown() {
    layer->removeFromParent();
    layer.reset();
    scene.reset();
    engine::Director::resetInstance();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::FileUtils::resetInstance();
  }
};

void BM_VillageFrameHeadless(benchmark::State& state) {
  const bool panning = state.range(0) != 0;
  engine::Director::resetInstance();
  auto* director = engine::Director::getInstance();
  director->getView().setFrameSize(480, 320);
  Village village;
  village.build();
  for (int i = 0; i < 180; ++i) director->mainLoop(1.0f / 60);  // transitions and approach settle
  auto* touches = director->getEventDispatcher();
  if (panning) touches->dispatchTouchBegan(240, 170);
  float y = 170;
  for (auto _ : state) {
    village.march();
    if (panning) {
      y = y > 200 ? 170 : y + 1;
      touches->dispatchTouchMoved(240, y);
    }
    director->mainLoop(1.0f / 60);
  }
  if (panning) touches->dispatchTouchEnded(240, y);
  state.SetLabel(panning ? "camera dragged every frame" : "view still, troops marching");
  village.tearDown();
}
BENCHMARK(BM_VillageFrameHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_VillageFrameDrawn(benchmark::State& state) {
  engine::Director::resetInstance();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::WindowedDirector::Options options;
  options.title = "bench";
  options.width = 960;
  options.height = 640;
  options.hidden = true;
  options.resizable = false;
  options.vsync = false;
  std::unique_ptr<engine::WindowedDirector> window = engine::WindowedDirector::open(options);
  if (!window) {
    state.SkipWithError("no GL context can be created here");
    return;
  }
  auto* director = engine::Director::getInstance();
  director->setContentScaleFactor(2);
  // Programs compiled in this window's context (a manager made headless has none).
  zkextension::ZkShaderMgr::purgeMgr();
  zkextension::ZkShaderMgr::sharedMgr();
  Village village;
  village.build();
  window->runFrames(180);
  auto* renderer = dynamic_cast<engine::GLRenderer*>(director->getRenderer());

  // The land's share: one frame with it and one without.
  window->drawFrame(0);
  // A picture of the frame measured, when asked for (TILVANE_BENCH_SHOT=file.png).
  if (const char* shot = std::getenv("TILVANE_BENCH_SHOT")) window->saveScreenshot(shot);
  village.layer->getLand()->setVisible(false);
  window->drawFrame(0);
  const unsigned withoutLand = renderer ? renderer->getLastFrameDrawnBatches() : 0;
  village.layer->getLand()->setVisible(true);

  for (auto _ : state) {
    village.march();
    window->drawFrame(1.0f / 60);
  }
  state.counters["draw_calls"] = renderer ? renderer->getLastFrameDrawnBatches() : 0;
  state.counters["draw_calls_without_land"] = withoutLand;
  state.counters["vertices"] = renderer ? renderer->getLastFrameDrawnVertices() : 0;
  state.SetLabel("offscreen GL, built art");
  village.tearDown();
  zkextension::ZkShaderMgr::purgeMgr();
  window.reset();
}
BENCHMARK(BM_VillageFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
