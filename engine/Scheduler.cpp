/*
 * Runs callbacks once per frame or when a timer falls due, and puts off structural changes made
 * during a walk until it ends. update raises walking_ and visits updates_, then timers_; meanwhile
 * add diverts new entries to pending_, and the unschedule methods only set dead and hasDead_. When
 * the outermost walk finishes, endWalk drops the dead entries and merges pending_ into the other
 * two lists. Outside a walk, add inserts directly and unscheduling calls endWalk at once.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// Timer comparisons allow this much slack so that float frame times adding up to an interval
// (six frames of 1/60 s for 0.1 s) fire in that frame rather than one late.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// Serves both updates and timers, told apart by isUpdate. The lists hold it through unique_ptr, so
// a reference to an entry survives its pointer being moved within or between lists.
struct Scheduler::Entry {
  RefPtr<Ref> target;
  std::string key;
  Callback fn;
  bool isUpdate = false;
  int priority = 0;
  double interval = 0;
  unsigned repeat = 0;
  double delay = 0;
  double elapsed = 0;
  // Firings so far. runTimer uses it to choose between delay and interval, and compares it with
  // repeat to find the last firing.
  unsigned fired = 0;
  bool paused = false;
  bool dead = false;
};

RefPtr<Scheduler> Scheduler::create() {
  return makeRef<Scheduler>();
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  // Entries release their targets; a target's destructor must not come back here, so the lists
  // are moved out first.
  EntryList updates = std::move(updates_);
  EntryList timers = std::move(timers_);
  EntryList pending = std::move(pending_);
}

template <class F>
void Scheduler::forEachLive(F&& f) const {
  // pending_ is included, so an entry scheduled during a walk counts at once, before it has joined
  // its list.
  for (const EntryList* list : {&updates_, &timers_, &pending_}) {
    for (const auto& e : *list) {
      if (!e->dead) f(*e);
    }
  }
}

Scheduler::Entry* Scheduler::findTimer(const std::string& key, const Ref* target) const {
  Entry* found = nullptr;
  // Searching pending_ as well lets a callback replace or cancel a timer that was scheduled
  // earlier in the same walk.
  for (const EntryList* list : {&timers_, &pending_}) {
    for (const auto& e : *list) {
      if (!e->dead && !e->isUpdate && e->target.get() == target && e->key == key) found = e.get();
    }
  }
  return found;
}

Scheduler::Entry* Scheduler::findUpdate(const Ref* target) const {
  Entry* found = nullptr;
  for (const EntryList* list : {&updates_, &pending_}) {
    for (const auto& e : *list) {
      if (!e->dead && e->isUpdate && e->target.get() == target) found = e.get();
    }
  }
  return found;
}

void Scheduler::insertUpdate(std::unique_ptr<Entry> e) {
  const int priority = e->priority;
  // upper_bound lands behind equal priorities, which keeps their order of arrival: a new 0 added
  // to -1, 0, 5 goes just before the 5.
  auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                             [](int p, const std::unique_ptr<Entry>& x) { return p < x->priority; });
  updates_.insert(at, std::move(e));
}

void Scheduler::add(std::unique_ptr<Entry> e) {
  if (walking_ > 0) {
    pending_.push_back(std::move(e));
  } else if (e->isUpdate) {
    insertUpdate(std::move(e));
  } else {
    timers_.push_back(std::move(e));
  }
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback fn) {
  assert(target && fn);
  // Marking the old entry dead before adding the new one keeps at most one live update per target,
  // even while both still exist during a walk.
  unscheduleUpdate(target);
  auto e = std::make_unique<Entry>();
  e->target = RefPtr<Ref>::retain(target);
  e->fn = std::move(fn);
  e->isUpdate = true;
  e->priority = priority;
  e->paused = paused;
  add(std::move(e));
}

void Scheduler::unscheduleUpdate(Ref* target) {
  if (Entry* e = findUpdate(target)) {
    e->dead = true;
    hasDead_ = true;
    if (walking_ == 0) endWalk();
  }
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
  return findUpdate(target) != nullptr;
}

void Scheduler::schedule(Callback fn, Ref* target, const std::string& key, float interval, unsigned repeat, float delay,
                         bool paused) {
  assert(target && fn);
  unschedule(key, target);
  auto e = std::make_unique<Entry>();
  e->target = RefPtr<Ref>::retain(target);
  e->key = key;
  e->fn = std::move(fn);
  // A negative interval becomes 0, which runTimer treats as firing every frame.
  e->interval = std::max(0.0f, interval);
  e->repeat = repeat;
  e->delay = std::max(0.0f, delay);
  e->paused = paused;
  add(std::move(e));
}

void Scheduler::schedule(Callback fn, Ref* target, const std::string& key, float interval, bool paused) {
  schedule(std::move(fn), target, key, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::scheduleOnce(Callback fn, Ref* target, const std::string& key, float delay, bool paused) {
  // Repeat 0 ends the timer at its first firing, when fired becomes 1. A delay of 0 leaves the
  // interval of 0 in charge, so the timer fires the first time it is walked.
  schedule(std::move(fn), target, key, 0.0f, 0, delay, paused);
}

void Scheduler::unschedule(const std::string& key, const Ref* target) {
  if (Entry* e = findTimer(key, target)) {
    e->dead = true;
    hasDead_ = true;
    if (walking_ == 0) endWalk();
  }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
  return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(const Ref* target) {
  for (EntryList* list : {&updates_, &timers_, &pending_}) {
    for (auto& e : *list) {
      if (e->target.get() == target && !e->dead) {
        e->dead = true;
        hasDead_ = true;
      }
    }
  }
  if (walking_ == 0) endWalk();
}

void Scheduler::unscheduleAll() {
  for (EntryList* list : {&updates_, &timers_, &pending_}) {
    for (auto& e : *list) {
      if (e->isUpdate && e->priority == kPrioritySystem) continue;
      if (!e->dead) {
        e->dead = true;
        hasDead_ = true;
      }
    }
  }
  if (walking_ == 0) endWalk();
}

void Scheduler::pauseTarget(const Ref* target) {
  for (EntryList* list : {&updates_, &timers_, &pending_}) {
    for (auto& e : *list) {
      if (e->target.get() == target) e->paused = true;
    }
  }
}

void Scheduler::resumeTarget(const Ref* target) {
  for (EntryList* list : {&updates_, &timers_, &pending_}) {
    for (auto& e : *list) {
      if (e->target.get() == target) e->paused = false;
    }
  }
}

bool Scheduler::isTargetPaused(const Ref* target) const {
  bool any = false;
  bool allPaused = true;
  forEachLive([&](const Entry& e) {
    if (e.target.get() != target) return;
    any = true;
    allPaused = allPaused && e.paused;
  });
  return any && allPaused;
}

std::size_t Scheduler::getEntryCount() const {
  std::size_t n = 0;
  forEachLive([&](const Entry&) { ++n; });
  return n;
}

void Scheduler::runTimer(Entry& e, float dt) {
  e.elapsed += dt;
  bool firedThisFrame = false;
  // Both flags are tested again after each firing because the callback may cancel or pause its own
  // timer. With an interval of 0.1 and a frame of 0.25, the loop fires twice and leaves 0.05 for
  // later frames.
  while (!e.dead && !e.paused) {
    // The delay applies to the first firing only: delay 2 with interval 0.5 falls due at 2, 2.5
    // and 3 seconds.
    const bool firstAfterDelay = e.fired == 0 && e.delay > 0;
    const double due = firstAfterDelay ? e.delay : e.interval;
    // A timer with a delay and an interval of 0 comes round to here right after its delayed
    // firing; firedThisFrame then holds it back until the next frame.
    if (due <= 0) {
      // Every frame: once per frame, with the frame time.
      if (firedThisFrame) break;
      e.elapsed = 0;
      ++e.fired;
      firedThisFrame = true;
      if (e.repeat != kRepeatForever && e.fired > e.repeat) {
        e.dead = true;
        hasDead_ = true;
      }
      e.fn(dt);
      break;
    }
    if (e.elapsed + kTimeSlack < due) break;
    // Subtracting instead of resetting to 0 keeps the remainder. After a firing within the slack,
    // elapsed is slightly negative, so the next one is not brought forward as well.
    e.elapsed -= due;
    ++e.fired;
    firedThisFrame = true;
    // Mark a finished timer before its last call, so that the callback may schedule the same key
    // again without the new timer being taken for this one.
    if (e.repeat != kRepeatForever && e.fired > e.repeat) {
      e.dead = true;
      hasDead_ = true;
    }
    e.fn(static_cast<float>(due));
  }
}

void Scheduler::update(float dt) {
  if (dt < 0) dt = 0;
  // A count rather than a flag: if a callback calls update again, the inner call must not let
  // endWalk change the lists that the outer one is still indexing.
  ++walking_;
  // The lists do not change during the walk (additions go to pending_), so indices stay valid.
  for (std::size_t i = 0; i < updates_.size(); ++i) {
    Entry& e = *updates_[i];
    if (e.dead || e.paused) continue;
    // Keep the callback alive even if it replaces itself.
    e.fn(dt);
  }
  for (std::size_t i = 0; i < timers_.size(); ++i) {
    Entry& e = *timers_[i];
    if (e.dead || e.paused) continue;
    runTimer(e, dt);
  }
  --walking_;
  if (walking_ == 0) endWalk();
}

void Scheduler::endWalk() {
  // Freed entries release their targets only after the lists are consistent again, because a
  // target's destructor may call back into the scheduler.
  EntryList freed;
  if (hasDead_) {
    hasDead_ = false;
    for (EntryList* list : {&updates_, &timers_, &pending_}) {
      // The partition is stable because updates_ must stay sorted by priority, and both lists must
      // keep their order of arrival.
      auto keep = std::stable_partition(list->begin(), list->end(), [](const auto& e) { return !e->dead; });
      std::move(keep, list->end(), std::back_inserter(freed));
      list->erase(keep, list->end());
    }
  }
  // Entries scheduled and cancelled within the same walk were dropped above, so only live ones
  // join the lists here.
  EntryList pending = std::move(pending_);
  pending_.clear();
  for (auto& e : pending) {
    if (e->isUpdate) {
      insertUpdate(std::move(e));
    } else {
      timers_.push_back(std::move(e));
    }
  }
  freed.clear();
}

}  // namespace engine
