// libs: app
// One frame of the whole main scene on the village tab, on a 640 × 1136 phone, in an offscreen GL
// window with the built art: the game started as a player with an account, past the logo screen,
// with the resource bar, the village, the tap targets, the tab bar and the first tutorial bubble
// showing. Measured two ways: the Director's main loop alone (the per-frame update, the scene walk
// and the draw calls handed to GL) and the whole frame with the buffer swap (where the software
// renderer does its pixel work; on the offscreen driver the window finishes each frame, so every
// frame measured is a finished one). Peak RSS is reported with the figures. The counters give the draw calls of one
// frame, and the calls left with each main part of the screen hidden, which tells where the calls come from.
#include "app/GameMgr.h"
#include "app/LogicMgr.h"
#include "app/MainGameLayer.h"
#include "app/VillageViewPanel.h"
#include "app/support/GameWindow.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "engine/render/GL.h"
#include "engine/render/GLRenderer.h"
#include "engine/window/WindowedDirector.h"
#include "host/DesktopHost.h"
#include "screens/village/UIVillageLayer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The game on its village tab in an offscreen window; error() says why when it cannot be had.
struct MainScene {
  std::filesystem::path dir;
  apptest::GameWindow game;
  std::unique_ptr<host::DesktopHost> desktop;
  std::string error;

  bool open() {
    char pattern[] = "/tmp/tilvane-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return fail("no temporary folder");
    dir = pattern;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Director::resetInstance();
    const bool started = game.open("bench", 640, 1136) && game.startGame([this] {
      engine::FileUtils::getInstance()->setWritablePath(dir.string());
      desktop = std::make_unique<host::DesktopHost>(dir.string());
      host::install(desktop.get());
      engine::UserDefault::setStoreDirectory(dir.string());
    });
    if (!started) return fail(game.error());
    game.runFrames(60);
    game.leaveLogo(180);  // the bars slide in, the village tab settles
    if (layer()->isLogoShowingNow() || layer()->getCurrentTab() != 0) return fail("the village tab did not come up");
    return true;
  }

  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }

  app::MainGameLayer* layer() const { return game.layer(); }
  engine::WindowedDirector* window() const { return game.window(); }

  engine::GLRenderer* renderer() const {
    return dynamic_cast<engine::GLRenderer*>(engine::Director::getInstance()->getRenderer());
  }

  // Draw calls of one frame drawn now (the clock standing still).
  unsigned drawCalls() {
    window()->drawFrame(0);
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
    game.close();
    app::LogicMgr::purgeMgr();
    app::GameMgr::purgeMgr();
    engine::UserDefault::destroyInstance();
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
  const unsigned noBar = scene.drawCallsWithout(scene.layer()->getResourceBar());
  const unsigned noTabs = scene.drawCallsWithout(scene.layer()->getTabBar());
  const unsigned noBubble = scene.drawCallsWithout(scene.layer()->getBubble());
  auto* panel = dynamic_cast<app::VillageViewPanel*>(scene.layer()->getVillage());
  const unsigned noVillage = scene.drawCallsWithout(scene.layer()->getVillage());
  const unsigned noLand = panel != nullptr ? scene.drawCallsWithout(panel->getView()->getLand()) : 0;
  if (const char* shot = std::getenv("TILVANE_BENCH_SHOT")) scene.window()->saveScreenshot(shot);

  for (auto _ : state) {
    if (withSwap) {
      scene.window()->drawFrame(1.0f / 60);  // finished before it returns on a screenless driver
    } else {
      director->mainLoop(1.0f / 60);
      // Outside the measured time, the frame is finished, so queued frames do not pile up.
      state.PauseTiming();
      glFinish();
      state.ResumeTiming();
    }
  }
  engine::GLRenderer* gl = scene.renderer();
  state.counters["draw_calls"] = gl != nullptr ? gl->getLastFrameDrawnBatches() : 0;
  state.counters["draw_calls_first"] = all;
  state.counters["without_resource_bar"] = noBar;
  state.counters["without_tab_bar"] = noTabs;
  state.counters["without_bubble"] = noBubble;
  state.counters["without_village"] = noVillage;
  state.counters["without_land"] = noLand;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.SetLabel(withSwap ? "whole finished frame with the buffer swap" : "main loop: update, scene walk, GL calls");
  scene.close();
}
BENCHMARK(BM_MainSceneVillageFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
