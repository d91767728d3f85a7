/*
 * Keeps the registered listeners and delivers touches, keys and named events to them. Each
 * delivery takes a sorted snapshot from ordered(), holds references to its listeners and calls
 * them until one stops the event. The dispatching_ depth counter protects the lists meanwhile:
 * additions wait in pending_, removals only set dead_, and endDispatch() settles both when the
 * outermost dispatch finishes. Touches carry extra state, because a listener has to claim a touch
 * when it begins in order to hear its moves and its end.
 */
#include "engine/EventDispatcher.h"

#include "engine/Event.h"
#include "engine/EventCustom.h"
#include "engine/EventListenerCustom.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Node.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

namespace engine {

namespace {

// Assigns each node under root its place in the drawing order (the order Node::visit draws in),
// skipping invisible subtrees, which draw nothing and hear nothing.
class DrawOrder {
public:
  // Numbers a node between its children with negative z order and the rest. The first loop stops
  // at the first non-negative child, so it relies on the children being sorted by z order. For a
  // root with leaf children at z -1, 0 and 2, the numbers are 0 for the first child, 1 for the
  // root, then 2 and 3.
  void index(Node* root) {
    if (!root->isVisible()) return;
    std::vector<Node*> children = root->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) index(children[i]);
    order_[root] = next_++;
    for (; i < children.size(); ++i) index(children[i]);
  }
  bool has(const Node* n) const { return order_.count(n) != 0; }
  std::uint64_t at(const Node* n) const { return order_.at(n); }
  bool indexed(const Node* root) const { return roots_.count(root) != 0; }
  // Recorded apart from order_ because an invisible root gets no number; without the mark, its
  // tree would be tried again for each listener in it.
  void markRoot(const Node* root) { roots_[root] = true; }

private:
  std::unordered_map<const Node*, std::uint64_t> order_;
  std::unordered_map<const Node*, bool> roots_;
  // Runs on across roots, so nodes of separate trees also get distinct numbers and can be
  // compared.
  std::uint64_t next_ = 0;
};

Node* topAncestor(Node* n) {
  while (n->getParent()) n = n->getParent();
  return n;
}

}  // namespace

RefPtr<EventDispatcher> EventDispatcher::create() {
  return makeRef<EventDispatcher>();
}

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  auto listeners = std::move(listeners_);
  auto pending = std::move(pending_);
  for (auto* list : {&listeners, &pending}) {
    // Listeners may be referenced elsewhere and outlive the dispatcher; clearing the flag lets
    // them be registered again.
    for (auto& l : *list) l->registered_ = false;
  }
}

void EventDispatcher::add(EventListener* listener) {
  assert(listener && !listener->registered_ && "a listener is registered once");
  if (!listener || listener->registered_) return;
  listener->registered_ = true;
  listener->dead_ = false;
  listener->order_ = ++nextOrder_;
  // ordered() reads listeners_ only, so a listener added by a callback hears neither the current
  // event nor one dispatched from inside it. It joins when the outermost dispatch ends.
  if (dispatching_ > 0) {
    pending_.push_back(RefPtr<EventListener>::retain(listener));
  } else {
    listeners_.push_back(RefPtr<EventListener>::retain(listener));
  }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  assert(node);
  assert(listener && !listener->registered_ && "a listener is registered once");
  if (!node || !listener || listener->registered_) return;
  // Later dispatches dereference this node to find its root and place, so the listener must be
  // removed before the node is destroyed.
  listener->node_ = node;
  listener->fixedPriority_ = 0;
  node->markHasEventListeners();
  add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  assert(priority != 0 && "fixed priority 0 is the scene-graph band");
  assert(listener && !listener->registered_ && "a listener is registered once");
  if (!listener || listener->registered_) return;
  listener->node_ = nullptr;
  // With asserts compiled out, a priority of 0 becomes 1, which puts the listener after the
  // scene-graph ones.
  listener->fixedPriority_ = priority == 0 ? 1 : priority;
  add(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  listener->registered_ = false;
  listener->dead_ = true;
  hasDead_ = true;
  // When idle, the listener is released at once. During a dispatch it stays in its list, marked
  // dead so that the running loop skips it, until the outermost dispatch ends.
  if (dispatching_ == 0) endDispatch();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
  for (auto* list : {&listeners_, &pending_}) {
    for (auto& l : *list) {
      if (l->dead_ || !l->node_) continue;
      bool match = l->node_ == node;
      if (!match && recursive) {
        // Climbs from the listener's node towards its root, so a recursive removal covers
        // descendants at any depth that are still attached. Listeners without a node were skipped
        // above and are unaffected.
        for (Node* p = l->node_->getParent(); p && !match; p = p->getParent()) match = p == node;
      }
      if (match) {
        l->registered_ = false;
        l->dead_ = true;
        hasDead_ = true;
      }
    }
  }
  if (dispatching_ == 0) endDispatch();
}

void EventDispatcher::removeAllEventListeners() {
  for (auto* list : {&listeners_, &pending_}) {
    for (auto& l : *list) {
      l->registered_ = false;
      l->dead_ = true;
    }
  }
  hasDead_ = true;
  if (dispatching_ == 0) endDispatch();
}

std::size_t EventDispatcher::getListenerCount() const {
  std::size_t n = 0;
  for (const auto* list : {&listeners_, &pending_}) {
    for (const auto& l : *list) n += l->dead_ ? 0 : 1;
  }
  return n;
}

void EventDispatcher::endDispatch() {
  // Collects the dropped references so that they are released on return, when both lists are
  // consistent again. Destroying a listener also destroys what its callbacks captured, and that
  // may call back into the dispatcher.
  std::vector<RefPtr<EventListener>> freed;
  if (hasDead_) {
    hasDead_ = false;
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->dead_; });
    std::move(keep, listeners_.end(), std::back_inserter(freed));
    listeners_.erase(keep, listeners_.end());
  }
  for (auto& l : pending_) {
    if (l->dead_) {
      freed.push_back(std::move(l));
    } else {
      listeners_.push_back(std::move(l));
    }
  }
  pending_.clear();
}

// Builds the calling order for one listener type: negative fixed priorities, then scene-graph
// listeners from the topmost node down, then positive priorities. Fixed priorities 5, -1 and -3
// plus one node listener give -3, -1, the node, 5. Disabled and dead listeners are left out, as
// are those whose node is not running or sits in an invisible subtree. Equal places fall back to
// the order of registration.
std::vector<EventListener*> EventDispatcher::ordered(int type) const {
  std::vector<EventListener*> negative;
  std::vector<EventListener*> graph;
  std::vector<EventListener*> positive;
  DrawOrder order;
  for (const auto& l : listeners_) {
    if (l->dead_ || !l->enabled_ || static_cast<int>(l->type_) != type) continue;
    if (!l->node_) {
      (l->fixedPriority_ < 0 ? negative : positive).push_back(l.get());
      continue;
    }
    Node* node = l->node_;
    if (!node->isRunning()) continue;
    Node* root = topAncestor(node);
    // Each tree is numbered once per call, however many listeners it holds.
    if (!order.indexed(root)) {
      order.markRoot(root);
      order.index(root);
    }
    if (order.has(node)) graph.push_back(l.get());
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    if (a->fixedPriority_ != b->fixedPriority_) return a->fixedPriority_ < b->fixedPriority_;
    return a->order_ < b->order_;
  };
  std::sort(negative.begin(), negative.end(), byPriority);
  std::sort(positive.begin(), positive.end(), byPriority);
  std::sort(graph.begin(), graph.end(), [&](const EventListener* a, const EventListener* b) {
    const auto oa = order.at(a->node_);
    const auto ob = order.at(b->node_);
    if (oa != ob) return oa > ob;  // drawn later = on top = first
    return a->order_ < b->order_;
  });
  std::vector<EventListener*> out = std::move(negative);
  out.insert(out.end(), graph.begin(), graph.end());
  out.insert(out.end(), positive.begin(), positive.end());
  return out;
}

void EventDispatcher::dispatchTouchBegan(float x, float y, int id) {
  dispatchTouch(Phase::Began, id, {x, y});
}
void EventDispatcher::dispatchTouchMoved(float x, float y, int id) {
  dispatchTouch(Phase::Moved, id, {x, y});
}
void EventDispatcher::dispatchTouchEnded(float x, float y, int id) {
  dispatchTouch(Phase::Ended, id, {x, y});
}
void EventDispatcher::dispatchTouchCancelled(float x, float y, int id) {
  dispatchTouch(Phase::Cancelled, id, {x, y});
}

void EventDispatcher::cancelAllTouches() {
  // Works from a copy because dispatchTouch() erases each cancelled touch from touches_, which
  // would invalidate an iterator over it.
  std::vector<std::pair<int, Vec2>> active;
  for (const auto& [id, touch] : touches_) active.emplace_back(id, touch->getLocation());
  for (const auto& [id, location] : active) dispatchTouch(Phase::Cancelled, id, location);
}

// Updates the stored touch first, then delivers it. A began event is offered to the ordered
// listeners; the later phases go only to those that claimed this id. The touch bookkeeping runs
// even while the dispatcher is disabled, so positions stay current and finished touches are still
// forgotten.
void EventDispatcher::dispatchTouch(Phase phase, int id, const Vec2& location) {
  if (phase == Phase::Began) {
    // A second began with an id still in use replaces the earlier touch.
    touches_[id] = std::make_unique<Touch>(id, location);
  } else {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;  // a move or end without a began: nobody claimed it
    it->second->moveTo(location);
  }
  // The touch outlives the dispatch even if a callback starts a new touch with the same id.
  std::unique_ptr<Touch> finished;
  Touch* touch = touches_[id].get();
  if (phase == Phase::Ended || phase == Phase::Cancelled) {
    finished = std::move(touches_[id]);
    touches_.erase(id);
    touch = finished.get();
  }

  // Moves and ends reach claimers only; without one there is nothing to order (mouse moves
  // arrive every frame).
  bool anyClaimer = phase == Phase::Began;
  for (const auto& l : listeners_) {
    if (anyClaimer) break;
    anyClaimer = !l->dead_ && l->type_ == EventListener::Type::TouchOneByOne &&
                 static_cast<EventListenerTouchOneByOne*>(l.get())->hasClaimed(id);
  }

  if (enabled_ && anyClaimer) {
    ++dispatching_;
    const std::vector<EventListener*> order = ordered(static_cast<int>(EventListener::Type::TouchOneByOne));
    std::vector<RefPtr<EventListener>> keep;
    keep.reserve(order.size());
    // The order holds raw pointers; these references keep them valid whatever the callbacks remove
    // or release.
    for (EventListener* l : order) keep.push_back(RefPtr<EventListener>::retain(l));
    Event event(Event::Type::Touch);
    for (EventListener* base : order) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(base);
      if (l->dead_) continue;
      event.setCurrentTarget(l->node_);
      bool swallowed = false;
      if (phase == Phase::Began) {
        // Returning true claims the touch. A claimer that swallows ends the walk, while one that
        // does not lets listeners further down claim the same touch too.
        if (l->onTouchBegan && l->onTouchBegan(touch, &event)) {
          l->claim(id);
          swallowed = l->swallow_;
        }
      } else if (l->hasClaimed(id)) {
        // Dropped before the callback, so the listener no longer holds the claim while its ended
        // or cancelled handler runs.
        if (phase != Phase::Moved) l->unclaim(id);
        const auto& fn = phase == Phase::Moved   ? l->onTouchMoved
                         : phase == Phase::Ended ? l->onTouchEnded
                                                 : l->onTouchCancelled;
        if (fn) fn(touch, &event);
        swallowed = l->swallow_;
      }
      if (swallowed || event.isStopped()) break;
    }
    --dispatching_;
    // A callback may dispatch another event; only the outermost call may change the lists, since
    // outer loops are still working through theirs.
    if (dispatching_ == 0) endDispatch();
  }

  // A finished touch leaves no claim behind, even on listeners that could not hear it.
  if (phase == Phase::Ended || phase == Phase::Cancelled) {
    // Covers listeners the walk missed, such as those now disabled, hidden or cut off by a
    // swallowing one. A stale claim would otherwise attach to the next touch that reuses the id.
    for (const auto* list : {&listeners_, &pending_}) {
      for (const auto& l : *list) {
        if (l->type_ == EventListener::Type::TouchOneByOne)
          static_cast<EventListenerTouchOneByOne*>(l.get())->unclaim(id);
      }
    }
  }
}

// Keys have no claims: a press and its release are delivered independently, each to every eligible
// keyboard listener in order until one stops the event.
void EventDispatcher::dispatchKeyEvent(KeyCode key, bool pressed) {
  if (!enabled_) return;
  ++dispatching_;
  const std::vector<EventListener*> order = ordered(static_cast<int>(EventListener::Type::Keyboard));
  std::vector<RefPtr<EventListener>> keep(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) keep[i] = RefPtr<EventListener>::retain(order[i]);
  Event event(Event::Type::Keyboard);
  for (EventListener* base : order) {
    auto* l = static_cast<EventListenerKeyboard*>(base);
    if (l->dead_) continue;
    event.setCurrentTarget(l->node_);
    const auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
    if (fn) fn(key, &event);
    if (event.isStopped()) break;
  }
  --dispatching_;
  if (dispatching_ == 0) endDispatch();
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
  if (!enabled_) return;
  ++dispatching_;
  std::vector<EventListener*> order = ordered(static_cast<int>(EventListener::Type::Custom));
  // Names are matched once, before any callback runs, and erasing from the sorted list keeps the
  // remaining listeners in order.
  std::erase_if(order, [&](EventListener* l) { return static_cast<EventListenerCustom*>(l)->getEventName() != name; });
  std::vector<RefPtr<EventListener>> keep(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) keep[i] = RefPtr<EventListener>::retain(order[i]);
  EventCustom event(name, userData);
  for (EventListener* base : order) {
    auto* l = static_cast<EventListenerCustom*>(base);
    // An earlier callback may have removed this listener after the order was built.
    if (l->dead_) continue;
    event.setCurrentTarget(l->node_);
    l->invoke(&event);
    if (event.isStopped()) break;
  }
  --dispatching_;
  if (dispatching_ == 0) endDispatch();
}

}  // namespace engine
