/*
 * Tests the view's mapping from design points to frame pixels, and the director's frame loop. The
 * view tests need no director; they set a frame and a design size and read back scale and
 * viewport. The loop tests step time by hand with mainLoop(dt), and together pin the order within
 * a frame: timers run first, then a pending scene change is applied. Stopping the director skips
 * the frame altogether, pausing only holds back time, and drawScene draws outside the loop without
 * counting a frame.
 */
#include "engine/Director.h"

#include "engine/CallFunc.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "engine/support/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Director;
using engine::RefPtr;
using engine::ResolutionPolicy;
using engine::Scene;
using engine::View;

// One row of the table: the frame in pixels, the design area in points, and the expected scale and
// viewport. The scale is a single number because ShowAll must stretch both axes alike.
struct ShowAllCase {
  std::string name;
  float frameW, frameH, designW, designH;
  float scale;
  engine::Rect viewport;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShowAllCase; without it a failure would dump the raw bytes of the struct.
void PrintTo(const ShowAllCase& c, std::ostream* os) {
  *os << c.name;
}

class DirectorShowAll : public ::testing::TestWithParam<ShowAllCase> {};

// The smaller of the two frame-to-design ratios wins and the space left over is split evenly into
// bars. For WideTablet that is 800/320 = 2.5, so the width is 480 * 2.5 = 1200 and each side bar
// (1280 - 1200) / 2 = 40.
TEST_P(DirectorShowAll, LetterBoxesTheWholeDesignAreaInTheFrameCentre) {
  const auto& c = GetParam();
  View view;
  view.setFrameSize(c.frameW, c.frameH);
  view.setDesignResolutionSize(c.designW, c.designH, ResolutionPolicy::ShowAll);
  EXPECT_FLOAT_EQ(view.getScaleX(), c.scale);
  EXPECT_FLOAT_EQ(view.getScaleY(), c.scale);
  const auto& vp = view.getViewportRect();
  EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3);
  EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3);
  EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3);
  EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-3);
  EXPECT_EQ(view.getVisibleSize(), engine::Size(c.designW, c.designH));
  EXPECT_EQ(view.getVisibleOrigin(), engine::Vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectorShowAll,
                         ::testing::Values(
                             // 1080/320 = 3.375 < 1920/568 = 3.380: bars of 1.5 px above and below.
                             ShowAllCase{"Portrait1080x1920", 1080, 1920, 320, 568, 3.375f, {0, 1.5f, 1080, 1917}},
                             ShowAllCase{"Landscape1920x1080", 1920, 1080, 568, 320, 3.375f, {1.5f, 0, 1917, 1080}},
                             ShowAllCase{"ExactFit", 640, 1136, 320, 568, 2.0f, {0, 0, 640, 1136}},
                             ShowAllCase{"Pad", 2048, 1536, 1024, 768, 2.0f, {0, 0, 2048, 1536}},
                             // 1280/480 = 2.667 > 800/320 = 2.5: side bars of 40 px.
                             ShowAllCase{"WideTablet", 1280, 800, 480, 320, 2.5f, {40, 0, 1200, 800}},
                             ShowAllCase{"Downscale", 160, 284, 320, 568, 0.5f, {0, 0, 160, 284}}),
                         [](const auto& info) { return info.param.name; });

TEST(DirectorView, WithoutDesignResolutionOnePointIsOnePixel) {
  View view;
  view.setFrameSize(800, 600);
  EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(800, 600));
  EXPECT_EQ(view.getViewportRect(), engine::Rect(0, 0, 800, 600));
  EXPECT_EQ(view.getScaleX(), 1.0f);
}

// The design size is set before the frame size here, so the later call must trigger the
// calculation again. min(1920/320, 1080/568) = min(6, 1.90), so the height decides.
TEST(DirectorView, ChangingTheFrameKeepsTheDesignAndRecomputes) {
  View view;
  view.setDesignResolutionSize(320, 568, ResolutionPolicy::ShowAll);
  view.setFrameSize(1920, 1080);
  EXPECT_EQ(view.getDesignResolutionSize(), engine::Size(320, 568));
  EXPECT_FLOAT_EQ(view.getScaleX(), 1080.0f / 568.0f);
}

// Frame y runs down and design y runs up. The viewport spans 1.5 to 1918.5 px, so frame y 960
// becomes (1918.5 - 960) / 3.375 = 284, and x 540 becomes 540 / 3.375 = 160.
TEST(DirectorView, FramePixelsConvertToDesignPoints) {
  View view;
  view.setFrameSize(1080, 1920);
  view.setDesignResolutionSize(320, 568, ResolutionPolicy::ShowAll);
  // Top-left pixel of the frame, y downwards, lies 1.5 px above the design area's top edge.
  const auto topLeft = view.convertFramePointToDesign({0, 1.5f});
  EXPECT_NEAR(topLeft.x, 0, 1e-4);
  EXPECT_NEAR(topLeft.y, 568, 1e-4);
  const auto centre = view.convertFramePointToDesign({540, 960});
  EXPECT_NEAR(centre.x, 160, 1e-4);
  EXPECT_NEAR(centre.y, 284, 1e-4);
}

class DirectorLoop : public enginetest::EngineTest {};

TEST_F(DirectorLoop, DefaultsAndFrameCounting) {
  EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
  EXPECT_EQ(director()->getTotalFrames(), 0u);
  director()->mainLoop(0.02f);
  director()->mainLoop(0.03f);
  EXPECT_EQ(director()->getTotalFrames(), 2u);
  EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.03f);
}

// Frames one and three give the timer 0.1 each, so the total is 0.2; the paused frame adds
// nothing, though its callback runs and it is counted.
TEST_F(DirectorLoop, PausedDirectorDoesNotAdvanceTimeButStillRunsFrames) {
  auto* scene = runScene();
  float total = 0;
  int frameHook = 0;
  scene->schedule([&](float dt) { total += dt; }, "t");
  director()->addFrameCallback("hook", [&] { ++frameHook; });
  director()->mainLoop(0.1f);
  director()->pause();
  director()->mainLoop(0.1f);
  EXPECT_TRUE(director()->isPaused());
  director()->resume();
  director()->mainLoop(0.1f);
  EXPECT_FLOAT_EQ(total, 0.2f);
  EXPECT_EQ(frameHook, 3);
  EXPECT_EQ(director()->getTotalFrames(), 3u);
}

// Unlike a pause, a stop makes mainLoop return with no timers, no frame callbacks and no count.
// The skipped step is not made up for after the restart: one frame gives one tick.
TEST_F(DirectorLoop, StoppedDirectorSkipsFramesEntirely) {
  auto* scene = runScene();
  int ticks = 0;
  int frameHook = 0;
  scene->schedule([&](float) { ++ticks; }, "t");
  director()->addFrameCallback("hook", [&] { ++frameHook; });
  director()->stopAnimation();
  EXPECT_FALSE(director()->isAnimating());
  director()->mainLoop(0.1f);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(frameHook, 0);
  EXPECT_EQ(director()->getTotalFrames(), 0u);
  director()->startAnimation();
  director()->mainLoop(0.1f);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(frameHook, 1);
}

// The old scene's timer still fires once in the frame that swaps the scenes, because timers run
// before the pending change is applied. The remaining reference is the test's own RefPtr.
TEST_F(DirectorLoop, RunWithSceneEntersAtOnceReplaceWaitsForTheFrame) {
  auto first = Scene::create();
  director()->runWithScene(first.get());
  EXPECT_TRUE(first->isRunning());
  EXPECT_EQ(director()->getRunningScene(), first.get());
  auto second = Scene::create();
  int oldTicks = 0;
  first->schedule([&](float) { ++oldTicks; }, "t");
  director()->replaceScene(second.get());
  EXPECT_EQ(director()->getRunningScene(), first.get());
  director()->mainLoop(0.1f);
  EXPECT_EQ(director()->getRunningScene(), second.get());
  EXPECT_FALSE(first->isRunning());
  EXPECT_TRUE(second->isRunning());
  EXPECT_FALSE(first->isScheduled("t"));  // the replaced scene was cleaned up
  EXPECT_EQ(oldTicks, 1);
  EXPECT_EQ(first->getReferenceCount(), 1u);  // the director let go of it
}

TEST_F(DirectorLoop, ReplaceSceneFromATimerTakesEffectThatFrame) {
  auto first = Scene::create();
  director()->runWithScene(first.get());
  auto second = Scene::create();
  first->scheduleOnce([&](float) { director()->replaceScene(second.get()); }, 0, "switch");
  director()->mainLoop(0.1f);
  EXPECT_EQ(director()->getRunningScene(), second.get());
}

TEST_F(DirectorLoop, PushKeepsTheSceneBeneathPausedAndPopResumesIt) {
  auto bottom = Scene::create();
  director()->runWithScene(bottom.get());
  int bottomTicks = 0;
  bottom->schedule([&](float) { ++bottomTicks; }, "t");
  auto top = Scene::create();
  director()->pushScene(top.get());
  director()->mainLoop(0.1f);  // bottom still ticks in this frame, then the push applies
  EXPECT_EQ(director()->getRunningScene(), top.get());
  EXPECT_EQ(director()->getSceneCount(), 2u);
  director()->mainLoop(0.1f);
  EXPECT_EQ(bottomTicks, 1);
  // The pop is deferred as well: the next frame still belongs to top, and bottom is back only at
  // its end. Bottom's second tick therefore comes one frame later.
  director()->popScene();
  director()->mainLoop(0.1f);
  EXPECT_EQ(director()->getRunningScene(), bottom.get());
  EXPECT_EQ(director()->getSceneCount(), 1u);
  EXPECT_FALSE(top->isRunning());
  director()->mainLoop(0.1f);
  EXPECT_EQ(bottomTicks, 2);
  director()->popScene();  // the last scene stays
  director()->mainLoop(0.1f);
  EXPECT_EQ(director()->getRunningScene(), bottom.get());
}

TEST_F(DirectorLoop, FrameCallbacksRunEachFrameUntilRemoved) {
  std::vector<std::string> log;
  director()->addFrameCallback("a", [&] {
    log.push_back("a");
    // Adding while the callbacks are being run must not disturb that run. The check keeps "b" from
    // being added again on later frames.
    if (!director()->hasFrameCallback("b")) director()->addFrameCallback("b", [&] { log.push_back("b"); });
  });
  director()->mainLoop(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));  // "b" joins from the next frame
  director()->mainLoop(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
  director()->removeFrameCallback("a");
  director()->mainLoop(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "b"}));
  EXPECT_FALSE(director()->hasFrameCallback("a"));
}

// The callback drops its own registration while it is still executing, so the director must keep
// the function alive until it returns.
TEST_F(DirectorLoop, FrameCallbackMayRemoveItself) {
  int calls = 0;
  director()->addFrameCallback("once", [&] {
    ++calls;
    director()->removeFrameCallback("once");
  });
  director()->mainLoop(0.1f);
  director()->mainLoop(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST_F(DirectorLoop, WorkFromAnotherThreadRunsOnTheNextFrame) {
  int done = 0;
  // performInMainThread only queues the work; were it to wait for the work, join would not return,
  // as the frame that runs it comes later. Joining first also puts the queueing before the read of
  // done and before the next frame.
  std::thread worker([&] { director()->performInMainThread([&] { ++done; }); });
  worker.join();
  EXPECT_EQ(done, 0);
  director()->mainLoop(0.1f);
  EXPECT_EQ(done, 1);
  director()->mainLoop(0.1f);
  EXPECT_EQ(done, 1);
}

TEST_F(DirectorLoop, ResetEndsTheRunningScene) {
  auto scene = Scene::create();
  director()->runWithScene(scene.get());
  Director::resetInstance();
  EXPECT_FALSE(scene->isRunning());
  EXPECT_EQ(scene->getReferenceCount(), 1u);
  EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(DirectorLoop, SceneSizeIsTheDesignSize) {
  director()->getView().setFrameSize(1080, 1920);
  director()->getView().setDesignResolutionSize(320, 568, ResolutionPolicy::ShowAll);
  EXPECT_EQ(director()->getWinSize(), engine::Size(320, 568));
  // A new scene takes its size from the view's design size, so the view must be set up before the
  // scene is created.
  EXPECT_EQ(Scene::create()->getContentSize(), engine::Size(320, 568));
  director()->setContentScaleFactor(2);
  EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 2);
}

}  // namespace

namespace {

// Logs every frame begun and ended, and what the presenter hooks saw.
class LoggingRenderer : public engine::Renderer {
public:
  explicit LoggingRenderer(std::vector<std::string>* log) : log_(log) {}
  void beginFrame(const View&) override { log_->push_back("begin"); }
  void endFrame() override { log_->push_back("end"); }

private:
  // Borrowed from the test. The presenter hooks write to the same vector, which is what makes
  // their order against begin and end visible.
  std::vector<std::string>* log_;
};

TEST_F(DirectorLoop, DrawSceneDrawsOnceAtOnceEvenWhenStoppedWithoutAdvancingTime) {
  std::vector<std::string> log;
  runScene();
  director()->setRenderer(std::make_unique<LoggingRenderer>(&log));
  director()->setScenePresenter([&log] { log.push_back("prepare"); }, [&log] { log.push_back("present"); });
  float ticked = 0;
  director()->getScheduler()->schedule([&ticked](float dt) { ticked += dt; }, director()->getRunningScene(), "tick", 0,
                                       false);
  director()->stopAnimation();
  director()->mainLoop(1.0f / 60);
  EXPECT_TRUE(log.empty());  // a stopped director draws no frames
  director()->drawScene();
  EXPECT_EQ(log, (std::vector<std::string>{"prepare", "begin", "end", "present"}));
  EXPECT_EQ(director()->getScenesDrawnAtOnce(), 1u);
  EXPECT_EQ(ticked, 0.0f);
  EXPECT_EQ(director()->getTotalFrames(), 0u);
}

// Without a renderer drawScene gives up before the present hook and leaves its counter alone.
TEST_F(DirectorLoop, DrawSceneWithoutARendererDoesNothing) {
  runScene();
  bool presented = false;
  director()->setScenePresenter(nullptr, [&presented] { presented = true; });
  director()->drawScene();
  EXPECT_FALSE(presented);
  EXPECT_EQ(director()->getScenesDrawnAtOnce(), 0u);
}

}  // namespace
