// Scheduler: per-frame update callbacks and timers, advanced by update(dt) once per frame (the
// Director calls it). Owns its entries; each entry retains its target (any Ref) for as long as
// the entry exists, so a target lives while it has work scheduled. Not for work off the main
// thread (see Director::performInMainThread).
//
// Order within a frame: update callbacks by ascending priority (equal priorities in order of
// arrival), then timers in order of arrival. A timer fires when its time has come: the first
// firing `delay` seconds after scheduling (or `interval` seconds when delay is 0), then every
// `interval` seconds; time left over in a frame is kept, so the firings do not drift over uneven
// frames, and a long frame fires a timer as many times as its interval fits. An interval of 0
// fires once per frame. `repeat` counts the firings after the first (0 = once, kRepeatForever).
// The callback gets the interval (or the delay, for the first firing after one); an every-frame
// callback gets the frame time.
//
// Callbacks may schedule and unschedule freely: while a walk runs, new entries are queued and
// join after it (they first run in the next frame); removed entries never run again, even later
// in the same walk, and are freed when the walk ends.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scheduler : public Ref {
public:
  using Callback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = UINT_MAX;
  // Reserved for the engine's own per-frame work (the action manager); unscheduleAll keeps it.
  static constexpr int kPrioritySystem = INT_MIN;

  static RefPtr<Scheduler> create();
  Scheduler();
  ~Scheduler() override;

  // Advances every entry by dt seconds (dt >= 0).
  void update(float dt);

  // The per-frame update of a target: one per target; scheduling again replaces it.
  void scheduleUpdate(Ref* target, int priority, bool paused, Callback fn);
  void unscheduleUpdate(Ref* target);
  bool isUpdateScheduled(const Ref* target) const;

  // A timer keyed by (target, key); scheduling an existing key replaces the timer.
  void schedule(Callback fn, Ref* target, const std::string& key, float interval, unsigned repeat, float delay,
                bool paused);
  // A repeating timer without delay.
  void schedule(Callback fn, Ref* target, const std::string& key, float interval, bool paused);
  // One firing after `delay` seconds.
  void scheduleOnce(Callback fn, Ref* target, const std::string& key, float delay, bool paused);
  void unschedule(const std::string& key, const Ref* target);
  bool isScheduled(const std::string& key, const Ref* target) const;

  void unscheduleAllForTarget(const Ref* target);
  // Every entry except the system-priority updates.
  void unscheduleAll();

  // Pausing stops a target's entries from advancing (time does not accumulate) until resumed.
  void pauseTarget(const Ref* target);
  void resumeTarget(const Ref* target);
  // True when the target has entries and all of them are paused.
  bool isTargetPaused(const Ref* target) const;

  // Number of live entries (updates and timers), for diagnostics and tests.
  std::size_t getEntryCount() const;

private:
  struct Entry;
  using EntryList = std::vector<std::unique_ptr<Entry>>;

  void add(std::unique_ptr<Entry> e);
  void insertUpdate(std::unique_ptr<Entry> e);
  void runTimer(Entry& e, float dt);
  void endWalk();
  Entry* findTimer(const std::string& key, const Ref* target) const;
  Entry* findUpdate(const Ref* target) const;
  template <class F>
  void forEachLive(F&& f) const;

  EntryList updates_;
  EntryList timers_;
  EntryList pending_;  // added while a walk runs
  int walking_ = 0;
  bool hasDead_ = false;
};

}  // namespace engine
