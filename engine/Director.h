// Director: the process-wide frame loop of the engine. Owns the scheduler, the action manager
// (scheduled on the scheduler at system priority), the event dispatcher, the view and the stack
// of scenes (it retains the running scene and those pushed beneath it). Holds an optional
// renderer (owned) installed by the windowed backend; the headless engine draws nothing.
//
// The caller drives time: mainLoop(dt) runs one frame. A frame, in order: the functions queued
// with performInMainThread, the frame callbacks (in order of registration), the scheduler (timers,
// updates and actions) unless paused, the scene switch requested during the frame, and the draw
// (when a renderer is installed). A stopped director (stopAnimation) skips frames entirely: no
// time passes, no frame is counted; a paused one still runs frame callbacks and draws, but its
// scheduler does not advance.
//
// Scene changes: runWithScene starts the first scene at once (it enters before the call
// returns); replaceScene, pushScene and popScene take effect at the end of the current or next
// frame, after the scheduler: the old scene exits (and is cleaned up unless it stays pushed
// beneath), the new one enters.
//
// getInstance() creates the director on first use; resetInstance() drops it and every scene, so
// each test starts from a fresh engine. Main thread only, apart from performInMainThread.
#pragma once

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Size.h"
#include "engine/Vec2.h"
#include "engine/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Scene;

class Director {
public:
  static Director* getInstance();
  // The director if one exists, without creating it.
  static Director* peekInstance();
  // Destroys the director (ending the running scene) and creates a fresh one on the next
  // getInstance().
  static void resetInstance();

  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // One frame of dt seconds. Timers catch up exactly (a long frame fires a 0.1 s timer once per
  // 0.1 s it spans), so a window should pass a bounded dt after a long stall (coming back from
  // the background); the game catches up long absences itself.
  void mainLoop(float dt);

  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  void pushScene(Scene* scene);
  // Returns to the scene beneath; with a single scene, nothing.
  void popScene();
  Scene* getRunningScene() const { return runningScene_.get(); }
  std::size_t getSceneCount() const { return scenes_.size(); }

  Scheduler* getScheduler() const { return scheduler_.get(); }
  ActionManager* getActionManager() const { return actionManager_.get(); }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
  View& getView() { return view_; }
  const View& getView() const { return view_; }

  // Draws the running scene once as it stands, without advancing time and whether or not the
  // director is animating, and has it presented: for a cover that must be on screen before
  // drawing stops (the game going to the background). Nothing without a renderer or a scene.
  void drawScene();
  // What drawScene runs around the drawing: a window makes its context current before and swaps
  // its buffers after. Either may be empty.
  void setScenePresenter(std::function<void()> prepare, std::function<void()> present);
  std::uint64_t getScenesDrawnAtOnce() const { return scenesDrawnAtOnce_; }

  // The renderer drawing each frame; null for none (headless).
  void setRenderer(std::unique_ptr<Renderer> renderer);
  Renderer* getRenderer() const { return renderer_.get(); }

  // Design size in points (the visible area under show-all).
  Size getWinSize() const { return view_.getDesignResolutionSize(); }
  Size getVisibleSize() const { return view_.getVisibleSize(); }
  Vec2 getVisibleOrigin() const { return view_.getVisibleOrigin(); }
  // Pixels of art per design point, chosen by the game for its image set.
  void setContentScaleFactor(float f) { contentScaleFactor_ = f > 0 ? f : 1; }
  float getContentScaleFactor() const { return contentScaleFactor_; }

  // Seconds between frames the window aims at (1/60 by default).
  void setAnimationInterval(double seconds) { animationInterval_ = seconds > 0 ? seconds : animationInterval_; }
  double getAnimationInterval() const { return animationInterval_; }

  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  // Asks the window to close after this frame.
  void end() { endRequested_ = true; }
  bool isEndRequested() const { return endRequested_; }

  std::uint64_t getTotalFrames() const { return totalFrames_; }
  float getDeltaTime() const { return deltaTime_; }

  // Code a backend runs once per frame on the main thread (e.g. handing over finished HTTP
  // requests). A key is registered once; adding it again replaces the callback. Callbacks may
  // add and remove callbacks: changes apply from the next frame.
  void addFrameCallback(const std::string& key, std::function<void()> fn);
  void removeFrameCallback(const std::string& key);
  bool hasFrameCallback(const std::string& key) const;
  // Runs fn on the main thread at the start of the next frame. Safe from any thread.
  void performInMainThread(std::function<void()> fn);

private:
  Director();
  ~Director();

  enum class SceneChange { None, Replace, Push, Pop };
  void applySceneChange();
  void setRunning(RefPtr<Scene> scene);
  void runFrameCallbacks();

  struct FrameCallback {
    std::string key;
    std::function<void()> fn;
    bool dead = false;
  };

  RefPtr<Scheduler> scheduler_;
  RefPtr<ActionManager> actionManager_;
  RefPtr<EventDispatcher> eventDispatcher_;
  View view_;
  std::unique_ptr<Renderer> renderer_;

  std::vector<RefPtr<Scene>> scenes_;  // bottom first; the last one is running
  RefPtr<Scene> runningScene_;
  RefPtr<Scene> nextScene_;
  SceneChange nextChange_ = SceneChange::None;

  std::vector<std::unique_ptr<FrameCallback>> frameCallbacks_;
  std::vector<std::unique_ptr<FrameCallback>> pendingFrameCallbacks_;
  bool walkingFrameCallbacks_ = false;
  std::mutex mainThreadMutex_;
  std::vector<std::function<void()>> mainThreadQueue_;

  float contentScaleFactor_ = 1;
  double animationInterval_ = 1.0 / 60.0;
  std::function<void()> prepareScene_;
  std::function<void()> presentScene_;
  std::uint64_t scenesDrawnAtOnce_ = 0;
  bool paused_ = false;
  bool animating_ = true;
  bool endRequested_ = false;
  std::uint64_t totalFrames_ = 0;
  float deltaTime_ = 0;
};

}  // namespace engine
