/*
 * Builds the engine's managers, drives them one frame at a time and moves scenes on and off a
 * stack. A scene request made while a scene runs only records a pending change, which
 * applySceneChange() carries out after the scheduler's turn in the frame. Work from other threads
 * enters through a mutex-guarded queue that runFrameCallbacks() empties first. Between changes,
 * the running scene is also the last entry of scenes_, which the switching code relies on when it
 * writes to the back of the stack.
 */
#include "engine/Director.h"

#include "engine/Scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
Director* instance = nullptr;
}

Director* Director::getInstance() {
  if (!instance) instance = new Director();
  return instance;
}

Director* Director::peekInstance() {
  return instance;
}

void Director::resetInstance() {
  Director* old = instance;
  // Cleared before the delete, so scene code run by the destructor gets null from peekInstance()
  // rather than a half-destroyed director.
  instance = nullptr;
  delete old;
}

Director::Director()
    : scheduler_(Scheduler::create()),
      actionManager_(ActionManager::create()),
      eventDispatcher_(EventDispatcher::create()) {
  ActionManager* actions = actionManager_.get();
  // The callback captures a raw pointer; the destructor unschedules this update by the same
  // pointer before actionManager_ is released.
  scheduler_->scheduleUpdate(actions, Scheduler::kPrioritySystem, false, [actions](float dt) { actions->update(dt); });
}

Director::~Director() {
  // End the scenes while the managers they use still exist, then drop the managers' work.
  nextScene_.reset();
  if (runningScene_) {
    RefPtr<Scene> running = std::move(runningScene_);
    running->onExit();
    running->cleanup();
  }
  std::vector<RefPtr<Scene>> scenes = std::move(scenes_);
  for (auto& s : scenes) s->cleanup();
  scenes.clear();
  scheduler_->unscheduleAll();
  scheduler_->unscheduleUpdate(actionManager_.get());
  actionManager_->removeAllActions();
  eventDispatcher_->removeAllEventListeners();
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
  renderer_ = std::move(renderer);
}

void Director::runWithScene(Scene* scene) {
  assert(scene && !runningScene_ && "runWithScene starts the first scene");
  if (!scene || runningScene_) return;
  scenes_.push_back(RefPtr<Scene>::retain(scene));
  setRunning(scenes_.back());
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  if (!runningScene_) {
    runWithScene(scene);
    return;
  }
  // There is a single pending slot, so the last request wins: replaceScene(a) followed by
  // pushScene(b) in one frame only pushes b, and a is not entered.
  nextScene_ = RefPtr<Scene>::retain(scene);
  nextChange_ = SceneChange::Replace;
}

void Director::pushScene(Scene* scene) {
  if (!scene) return;
  if (!runningScene_) {
    runWithScene(scene);
    return;
  }
  nextScene_ = RefPtr<Scene>::retain(scene);
  nextChange_ = SceneChange::Push;
}

void Director::popScene() {
  if (scenes_.size() < 2) return;
  nextScene_.reset();
  nextChange_ = SceneChange::Pop;
}

void Director::setRunning(RefPtr<Scene> scene) {
  runningScene_ = std::move(scene);
  if (runningScene_ && !runningScene_->isRunning()) runningScene_->onEnter();
}

void Director::applySceneChange() {
  // Emptying the slot before any scene code runs means a change requested from onExit() or
  // onEnter() is kept for the next call.
  const SceneChange change = std::exchange(nextChange_, SceneChange::None);
  RefPtr<Scene> next = std::move(nextScene_);
  if (change == SceneChange::None) return;
  // Keeps the outgoing scene alive through onExit() and cleanup(), since its stack entry may be
  // overwritten or popped first.
  RefPtr<Scene> old = runningScene_;
  switch (change) {
    case SceneChange::Replace:
      if (next == old) return;
      scenes_.back() = next;
      if (old) {
        old->onExit();
        old->cleanup();
      }
      break;
    case SceneChange::Push:
      if (next == old) return;
      scenes_.push_back(next);
      if (old) old->onExit();  // stays beneath, to be resumed
      break;
    case SceneChange::Pop:
      if (scenes_.size() < 2) return;
      scenes_.pop_back();
      next = scenes_.back();
      if (old) {
        old->onExit();
        old->cleanup();
      }
      break;
    case SceneChange::None:
      break;
  }
  setRunning(next);
}

void Director::addFrameCallback(const std::string& key, std::function<void()> fn) {
  assert(fn);
  // A key added again loses its old place and runs last. During a walk the old entry is only
  // marked dead, and the new one waits in the pending list until the walk ends.
  removeFrameCallback(key);
  auto cb = std::make_unique<FrameCallback>(FrameCallback{key, std::move(fn), false});
  (walkingFrameCallbacks_ ? pendingFrameCallbacks_ : frameCallbacks_).push_back(std::move(cb));
}

void Director::removeFrameCallback(const std::string& key) {
  for (auto* list : {&frameCallbacks_, &pendingFrameCallbacks_}) {
    for (auto& cb : *list) {
      if (cb->key == key) cb->dead = true;
    }
  }
  // Erasing during a walk would shift entries under its index and could destroy the function being
  // run, so runFrameCallbacks() sweeps the dead ones afterwards.
  if (!walkingFrameCallbacks_) {
    std::erase_if(frameCallbacks_, [](const auto& cb) { return cb->dead; });
  }
}

bool Director::hasFrameCallback(const std::string& key) const {
  for (const auto* list : {&frameCallbacks_, &pendingFrameCallbacks_}) {
    for (const auto& cb : *list) {
      if (cb->key == key && !cb->dead) return true;
    }
  }
  return false;
}

void Director::performInMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(mainThreadMutex_);
  mainThreadQueue_.push_back(std::move(fn));
}

void Director::runFrameCallbacks() {
  std::vector<std::function<void()>> queued;
  {
    std::lock_guard<std::mutex> lock(mainThreadMutex_);
    // Swapping under the lock and calling outside it lets a queued function call
    // performInMainThread() without deadlock; what it adds runs next frame.
    queued.swap(mainThreadQueue_);
  }
  for (auto& fn : queued) fn();

  walkingFrameCallbacks_ = true;
  for (std::size_t i = 0; i < frameCallbacks_.size(); ++i) {
    if (!frameCallbacks_[i]->dead) frameCallbacks_[i]->fn();
  }
  walkingFrameCallbacks_ = false;
  std::erase_if(frameCallbacks_, [](const auto& cb) { return cb->dead; });
  for (auto& cb : pendingFrameCallbacks_) {
    if (!cb->dead) frameCallbacks_.push_back(std::move(cb));
  }
  pendingFrameCallbacks_.clear();
}

void Director::mainLoop(float dt) {
  if (!animating_) return;
  if (dt < 0) dt = 0;
  ++totalFrames_;
  deltaTime_ = dt;
  runFrameCallbacks();
  if (!paused_) scheduler_->update(dt);
  applySceneChange();
  if (renderer_ && runningScene_) {
    renderer_->beginFrame(view_);
    runningScene_->visit(*renderer_, AffineTransform::identity());
    renderer_->endFrame();
  }
}

void Director::drawScene() {
  // Applied first so the picture shows the incoming scene; this happens even when there is no
  // renderer and nothing gets drawn.
  applySceneChange();
  if (!renderer_ || !runningScene_) return;
  if (prepareScene_) prepareScene_();
  renderer_->beginFrame(view_);
  runningScene_->visit(*renderer_, AffineTransform::identity());
  renderer_->endFrame();
  if (presentScene_) presentScene_();
  ++scenesDrawnAtOnce_;
}

void Director::setScenePresenter(std::function<void()> prepare, std::function<void()> present) {
  prepareScene_ = std::move(prepare);
  presentScene_ = std::move(present);
}

}  // namespace engine
