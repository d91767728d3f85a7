// libs: app
// One frame of the whole main scene on the village tab, on a 640 × 1136 phone, in an offscreen GL
// window with the built art: the game started as a player with an account, past the logo screen,
// with the resource bar, the village, the tap targets, the tab bar and the first tutorial bubble
// showing. Measured two ways: the Director's main loop alone (the per-frame update, the scene walk
// and the draw calls handed to GL) and the whole frame with the buffer swap (where the software
// renderer does its pixel work). The counters give the draw calls of one frame, and the calls
// left with each main part of the screen hidden, which tells where the calls come from.
#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/ManagerLoadSteps.h"
#include "app/ManagerWiring.h"
#include "app/ScenePanelFactory.h"
#include "app/VillageViewPanel.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"
#include "engine/window/WindowedDirector.h"
#include "host/DesktopHost.h"
#include "screens/village/UIVillageLayer.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/BuildSettings.h"
#include "zkextension/SpriteMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkShaderMgr.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The game on its village tab in an offscreen window; null members when it cannot be had.
struct MainScene {
  std::filesystem::path dir;
  std::unique_ptr<engine::WindowedDirector> window;
  std::unique_ptr<host::DesktopHost> desktop;
  app::ManagerLoadSteps steps;
  app::MainGameLayer* layer = nullptr;
  std::string error;

  bool open() {
    char pattern[] = "/tmp/tilvane-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return fail("no temporary folder");
    dir = pattern;
    const std::filesystem::path assets = TILVANE_ASSETS_DIR;
    if (!std::filesystem::exists(assets / "graphic" / "x2" / "p1.plist")) return fail("the art is not built");
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Director::resetInstance();
    engine::WindowedDirector::Options options;
    options.title = "bench";
    options.width = 640;
    options.height = 1136;
    options.dpi = 326;
    options.hidden = true;
    options.resizable = false;
    options.vsync = false;
    window = engine::WindowedDirector::open(options);
    if (!window) return fail("no GL context can be created here");
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(assets.string());
    files->setWritablePath(dir.string());
    const auto settings = zkextension::BuildSettings::loadFile((assets / "settings.json").string());
    if (!settings.settings) return fail("no build settings");
    zkextension::BuildSettings::setShared(*settings.settings);
    desktop = std::make_unique<host::DesktopHost>(dir.string());
    host::install(desktop.get());
    engine::UserDefault::setStoreDirectory(dir.string());
    zkextension::ZkShaderMgr::purgeMgr();
    app::LogicMgr::sharedMgr()->setLoadSteps(&steps);
    app::GameMgr::sharedMgr()->initSetting();
    layer = dynamic_cast<app::MainGameLayer*>(app::LogicMgr::sharedMgr()->getMainGameLayer());
    if (layer == nullptr) return fail("no main scene");
    layer->setEffectPlayer([](int) {});
    layer->getTabBar()->setEffectPlayer([](int) {});
    window->runFrames(60);
    simulation::PlayerMgr::sharedMgr()->mutableState().noAccount = false;
    const engine::Size s = layer->getStartLabel()->getContentSize();
    const engine::Vec2 p = layer->getStartLabel()->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    auto* touches = engine::Director::getInstance()->getEventDispatcher();
    touches->dispatchTouchBegan(p.x, p.y);
    touches->dispatchTouchEnded(p.x, p.y);
    window->runFrames(180);  // the bars slide in, the village tab settles
    if (layer->isLogoShowingNow() || layer->getCurrentTab() != 0) return fail("the village tab did not come up");
    return true;
  }

  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }

  engine::GLRenderer* renderer() const {
    return dynamic_cast<engine::GLRenderer*>(engine::Director::getInstance()->getRenderer());
  }

  // Draw calls of one frame drawn now (the clock standing still).
  unsigned drawCalls() {
    window->drawFrame(0);
    engine::GLRenderer* gl = renderer();
    return gl != nullptr ? gl->getLastFrameDrawnBatches() : 0;
  }

  // Draw calls with one node hidden.
  unsigned drawCallsWithout(engine::Node* node) {
    if (node == nullptr) return 0;
    node->setVisible(false);
    const unsigned calls = drawCalls();
    node->setVisible(true);
    return calls;
  }

  void close() {
    engine::Director::resetInstance();
    app::ScenePanelFactory::shared() = app::ScenePanelFactory{};
    app::purgeGameManagers();
    app::LogicMgr::purgeMgr();
    app::GameMgr::purgeMgr();
    zkextension::TextMgr::purgeMgr();
    zkextension::UtilMgr::purgeMgr();
    zkextension::BuildSettings::clearShared();
    engine::UserDefault::destroyInstance();
    zkextension::SpriteMgr::purgeMgr();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::BitmapFont::purgeCachedData();
    zkextension::ZkShaderMgr::purgeMgr();
    window.reset();
    host::install(nullptr);
    desktop.reset();
    engine::FileUtils::resetInstance();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
};

void BM_MainSceneVillageFrame(benchmark::State& state) {
  const bool withSwap = state.range(0) != 0;
  MainScene scene;
  if (!scene.open()) {
    state.SkipWithError(scene.error.c_str());
    scene.close();
    return;
  }
  auto* director = engine::Director::getInstance();
  // Where the calls come from: the frame with each main part hidden.
  const unsigned all = scene.drawCalls();
  const unsigned noBar = scene.drawCallsWithout(scene.layer->getResourceBar());
  const unsigned noTabs = scene.drawCallsWithout(scene.layer->getTabBar());
  const unsigned noBubble = scene.drawCallsWithout(scene.layer->getBubble());
  auto* panel = dynamic_cast<app::VillageViewPanel*>(scene.layer->getVillage());
  const unsigned noVillage = scene.drawCallsWithout(scene.layer->getVillage());
  const unsigned noLand = panel != nullptr ? scene.drawCallsWithout(panel->getView()->getLand()) : 0;
  if (const char* shot = std::getenv("TILVANE_BENCH_SHOT")) scene.window->saveScreenshot(shot);

  for (auto _ : state) {
    if (withSwap) scene.window->drawFrame(1.0f / 60);
    else director->mainLoop(1.0f / 60);
  }
  engine::GLRenderer* gl = scene.renderer();
  state.counters["draw_calls"] = gl != nullptr ? gl->getLastFrameDrawnBatches() : 0;
  state.counters["draw_calls_first"] = all;
  state.counters["without_resource_bar"] = noBar;
  state.counters["without_tab_bar"] = noTabs;
  state.counters["without_bubble"] = noBubble;
  state.counters["without_village"] = noVillage;
  state.counters["without_land"] = noLand;
  state.SetLabel(withSwap ? "whole frame with the buffer swap" : "main loop: update, scene walk, GL calls");
  scene.close();
}
BENCHMARK(BM_MainSceneVillageFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
