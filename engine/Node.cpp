/*
 * Keeps a tree of retained nodes and carries enter, exit, cleanup and drawing down it, while
 * timers, actions and listeners are handed to managers taken from the Director at construction.
 * Structural changes funnel through insertChild and detachChild, which consult walking_ to decide
 * whether children_ may be edited at once. Ordering is lazy: changes mark reorderDirty_, and the
 * next outermost walk sorts before it starts. Opacity and colour are pushed down and stored when
 * they change, whereas transforms are recomputed from the layout fields on each request.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// One counter serves all nodes, so a child moved to another parent still gets a stamp later than
// those of its new siblings. The first value is 1; 0 is the field's default in a node never
// inserted.
std::uint64_t nextOrderOfArrival() {
  static std::uint64_t counter = 0;
  return ++counter;
}
}  // namespace

RefPtr<Node> Node::create() {
  return createWithInit<Node>();
}

Node::Node() {
  Director* director = Director::getInstance();
  scheduler_ = RefPtr<Scheduler>::retain(director->getScheduler());
  actionManager_ = RefPtr<ActionManager>::retain(director->getActionManager());
  eventDispatcher_ = RefPtr<EventDispatcher>::retain(director->getEventDispatcher());
}

Node::~Node() {
  // Runs in the destructor body because eventDispatcher_, a member, is released only after the
  // body ends.
  if (hasEventListeners_) eventDispatcher_->removeEventListenersForTarget(this);
  // Children outlive their link to this node only if someone else holds them.
  for (auto* list : {&children_, &pendingChildren_}) {
    for (auto& child : *list) {
      if (child) child->parent_ = nullptr;
    }
  }
}

bool Node::init() {
  return true;
}

// ---- layout -------------------------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
  position_ = p;
}

void Node::setAnchorPoint(const Vec2& a) {
  anchorPoint_ = a;
}

// Computed on demand, so a later change of size or anchor needs no refresh. An anchor of (0.5,
// 0.5) on a 200 by 100 node gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
  return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setContentSize(const Size& s) {
  contentSize_ = s;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchorForPosition_ = ignore;
}

// Goes through the virtual per-axis setters, so a subclass that overrides setScaleX or setScaleY
// also sees uniform scaling.
void Node::setScale(float s) {
  setScaleX(s);
  setScaleY(s);
}

void Node::setScale(float sx, float sy) {
  setScaleX(sx);
  setScaleY(sy);
}

void Node::setScaleX(float sx) {
  scaleX_ = sx;
}

void Node::setScaleY(float sy) {
  scaleY_ = sy;
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
}

// ---- appearance ---------------------------------------------------------------------------

void Node::setOpacity(std::uint8_t opacity) {
  opacity_ = opacity;
  // A parent that does not cascade counts as 255, which leaves the node's own opacity unchanged by
  // the multiplication.
  const std::uint8_t parentOpacity =
      (parent_ && parent_->cascadeOpacity_) ? parent_->displayedOpacity_ : std::uint8_t{255};
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
  // The operands are promoted to int, so the product (at most 65025) cannot overflow before the
  // division. The result rounds down: 128 under a parent at 128 gives 16384 / 255 = 64.
  displayedOpacity_ = static_cast<std::uint8_t>(opacity_ * parentOpacity / 255);
  const std::uint8_t passed = cascadeOpacity_ ? displayedOpacity_ : std::uint8_t{255};
  // Pending children are included so that a child added during a walk does not keep a stale value
  // until the walk ends.
  for (auto* list : {&children_, &pendingChildren_}) {
    for (auto& child : *list) {
      if (child) child->updateDisplayedOpacity(passed);
    }
  }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (cascadeOpacity_ == enabled) return;
  cascadeOpacity_ = enabled;
  // Setting the same opacity again is what recomputes the subtree: with cascading now off, the
  // children receive 255 instead of this node's displayed value.
  setOpacity(opacity_);
}

void Node::setColor(const Color3B& color) {
  color_ = color;
  const Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayedColor_ : Color3B::white();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  // Works per channel like the opacity: a channel of 200 under a parent channel of 100 becomes
  // 20000 / 255 = 78. White is the neutral colour.
  displayedColor_ = Color3B(static_cast<std::uint8_t>(color_.r * parentColor.r / 255),
                            static_cast<std::uint8_t>(color_.g * parentColor.g / 255),
                            static_cast<std::uint8_t>(color_.b * parentColor.b / 255));
  const Color3B passed = cascadeColor_ ? displayedColor_ : Color3B::white();
  for (auto* list : {&children_, &pendingChildren_}) {
    for (auto& child : *list) {
      if (child) child->updateDisplayedColor(passed);
    }
  }
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (cascadeColor_ == enabled) return;
  cascadeColor_ = enabled;
  setColor(color_);
}

void Node::setVisible(bool visible) {
  visible_ = visible;
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

// ---- children -----------------------------------------------------------------------------

void Node::addChild(Node* child) {
  // Keeps the z-order the child already has. The null test only avoids reading through a null
  // pointer here; insertChild deals with the null itself.
  addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  assert(child);
  // Set before insertion, because insertChild may call onEnter, which can then already read the
  // tag.
  child->setTag(tag);
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  assert(child);
  child->setName(name);
  insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
  assert(child && "addChild of null");
  assert(child != this && "a node cannot be its own child");
  assert(child->parent_ == nullptr && "the child already has a parent");
  // Repeats the asserts for builds where they are compiled out: a bad call then changes nothing.
  if (!child || child->parent_ || child == this) return;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextOrderOfArrival();
  child->parent_ = this;
  // Appending to children_ now would let the running index loop reach the new child, out of
  // z-order. It waits in pendingChildren_ until endWalk merges it.
  if (walking_ > 0) {
    pendingChildren_.push_back(RefPtr<Node>::retain(child));
  } else {
    children_.push_back(RefPtr<Node>::retain(child));
  }
  reorderDirty_ = true;
  // The inherited opacity and colour are applied before onEnter, so the child's callback sees its
  // final displayed values.
  child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : std::uint8_t{255});
  child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
  // A child added during this node's own enter walk is entered here, since that walk does not
  // reach pendingChildren_.
  if (running_) child->onEnter();
}

void Node::detachChild(Node* child, bool cleanup) {
  // Keep the child alive through its exit and cleanup callbacks.
  RefPtr<Node> keep = RefPtr<Node>::retain(child);
  // Exit and cleanup run while parent_ is still set, so the callbacks can still reach the parent
  // and the scene.
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // The callbacks above may have re-parented or removed the child already.
  if (child->parent_ != this) return;
  child->parent_ = nullptr;
  for (auto* list : {&children_, &pendingChildren_}) {
    auto it = std::find(list->begin(), list->end(), child);
    if (it == list->end()) continue;
    // Erasing would shift later children down one index and make the walk skip one.
    // pendingChildren_ is not what the walk iterates, so there the entry can be erased directly.
    if (walking_ > 0 && list == &children_) {
      it->reset();  // a hole the walk skips; removed when the walk ends
    } else {
      list->erase(it);
    }
    return;
  }
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->parent_ != this) return;
  detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  for (Node* child : getChildren()) removeChild(child, cleanup);
}

// The parent's handle may be the last owner, in which case the node is deleted before this
// returns. A caller that goes on using the node must hold its own RefPtr.
void Node::removeFromParent(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

// Searches in storage order, with pending children last. With duplicate tags the match can differ
// from the first in draw order while a sort is still due.
Node* Node::getChildByTag(int tag) const {
  for (const auto* list : {&children_, &pendingChildren_}) {
    for (const auto& child : *list) {
      if (child && child->tag_ == tag) return child.get();
    }
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (const auto* list : {&children_, &pendingChildren_}) {
    for (const auto& child : *list) {
      if (child && child->name_ == name) return child.get();
    }
  }
  return nullptr;
}

// Sorts a copy, so it works in the middle of a walk, when children_ itself must not be reordered,
// and it leaves reorderDirty_ alone.
std::vector<Node*> Node::getChildren() const {
  std::vector<Node*> out;
  out.reserve(children_.size() + pendingChildren_.size());
  for (const auto* list : {&children_, &pendingChildren_}) {
    for (const auto& child : *list) {
      if (child) out.push_back(child.get());
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  return out;
}

std::size_t Node::getChildrenCount() const {
  // Only children_ can contain holes; removal from pendingChildren_ erases the entry, so its size
  // is exact.
  std::size_t n = pendingChildren_.size();
  for (const auto& child : children_) n += child ? 1 : 0;
  return n;
}

Scene* Node::getScene() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (auto* scene = dynamic_cast<const Scene*>(n)) return const_cast<Scene*>(scene);
  }
  return nullptr;
}

// Keeps the old arrival stamp, unlike reorderChild, so among equal z-orders the node returns to
// its original place.
void Node::setLocalZOrder(int z) {
  if (localZOrder_ == z) return;
  localZOrder_ = z;
  if (parent_) parent_->reorderDirty_ = true;
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->parent_ != this) return;
  // A fresh stamp puts the child after siblings of equal z-order. With A stamped 1 and B stamped
  // 2, both at z 0, reorderChild(A, 0) makes A draw after B.
  child->orderOfArrival_ = nextOrderOfArrival();
  child->localZOrder_ = localZOrder;
  reorderDirty_ = true;
}

void Node::sortAllChildren() {
  // Sorting during a walk would move children under its index, and the comparator would
  // dereference the null holes. The flag stays set, so a later call does the work.
  if (!reorderDirty_ || walking_ > 0) return;
  std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
    if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
    return a->orderOfArrival_ < b->orderOfArrival_;
  });
  reorderDirty_ = false;
}

void Node::endWalk() {
  // Walks over the same node can nest, for instance when a callback triggers another one. Only the
  // outermost may compact the list, as the outer loops still hold indices into it.
  if (--walking_ > 0) return;
  children_.erase(std::remove(children_.begin(), children_.end(), nullptr), children_.end());
  if (!pendingChildren_.empty()) {
    for (auto& child : pendingChildren_) children_.push_back(std::move(child));
    pendingChildren_.clear();
    // Merged children were appended without regard to z-order, so the next walk has to sort.
    reorderDirty_ = true;
  }
}

// ---- transforms ---------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
  const Vec2 anchor = getAnchorPointInPoints();
  Vec2 pos = position_;
  // Adding the anchor here cancels the final translation when there is no rotation or scale. With
  // position (10, 20) and anchor (50, 25), the origin goes to (60, 45) and back to (10, 20).
  if (ignoreAnchorForPosition_) pos += anchor;
  // translate(pos) * rotate * scale * translate(-anchor)
  AffineTransform t = AffineTransform::translation(pos.x, pos.y);
  if (rotation_ != 0) t = t.concat(AffineTransform::rotation(rotation_));
  if (scaleX_ != 1 || scaleY_ != 1) t = t.concat(AffineTransform::scale(scaleX_, scaleY_));
  if (anchor.x != 0 || anchor.y != 0) t = t.concat(AffineTransform::translation(-anchor.x, -anchor.y));
  return t;
}

AffineTransform Node::getParentToNodeTransform() const {
  return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor is applied on the left, outside what has been gathered so far, so a point passes
  // through the nearest parent first and the root last.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  // The anchor offset is in node space, so it is added before the conversion; added afterwards, it
  // would ignore rotation and scale.
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// ---- life in the scene --------------------------------------------------------------------

void Node::onEnter() {
  // Set before the walk, so children added and timers or actions started by the callbacks are
  // treated as belonging to a running node.
  running_ = true;
  scheduler_->resumeTarget(this);
  actionManager_->resumeTarget(this);
  walkChildren([](Node* child) {
    // A child may already have been entered, for example by a sibling's callback, and must not be
    // entered twice.
    if (!child->running_) child->onEnter();
  });
}

void Node::onExit() {
  // Cleared first, so a child added by an exit callback is not entered and new timers start
  // paused.
  running_ = false;
  scheduler_->pauseTarget(this);
  actionManager_->pauseTarget(this);
  walkChildren([](Node* child) {
    if (child->running_) child->onExit();
  });
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  walkChildren([](Node* child) { child->cleanup(); });
}

// ---- scheduling ---------------------------------------------------------------------------

void Node::scheduleUpdate() {
  scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
  // Calls the virtual update, so a subclass's override runs. On a node that is not running the
  // entry is registered paused, and onEnter resumes it.
  scheduler_->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
  scheduler_->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(Scheduler::Callback fn, const std::string& key) {
  schedule(std::move(fn), 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(Scheduler::Callback fn, float interval, const std::string& key) {
  schedule(std::move(fn), interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(Scheduler::Callback fn, float interval, unsigned repeat, float delay, const std::string& key) {
  scheduler_->schedule(std::move(fn), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(Scheduler::Callback fn, float delay, const std::string& key) {
  scheduler_->scheduleOnce(std::move(fn), this, key, delay, !running_);
}

void Node::unschedule(const std::string& key) {
  scheduler_->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
  return scheduler_->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
  scheduler_->unscheduleAllForTarget(this);
}

// Affects this node only, not its children, and leaves running_ alone; a later onEnter resumes it
// as well.
void Node::pause() {
  scheduler_->pauseTarget(this);
  actionManager_->pauseTarget(this);
}

void Node::resume() {
  scheduler_->resumeTarget(this);
  actionManager_->resumeTarget(this);
}

// ---- actions ------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  assert(action);
  if (!action) return nullptr;
  // An action started before the node enters the scene is added paused and begins with onEnter.
  actionManager_->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() {
  actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
  actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
  actionManager_->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
  actionManager_->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
  return actionManager_->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
  return actionManager_->getNumberOfRunningActionsInTarget(this);
}

// ---- drawing ------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
  if (!visible_) return;
  const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
  bool drawn = false;
  // Relies on the walk's sorted order: the node draws itself just before the first child with z of
  // 0 or more. For children at -1, 0 and 3 the sequence is -1, the node, 0, 3.
  walkChildren([&](Node* child) {
    if (!drawn && child->localZOrder_ >= 0) {
      draw(renderer, transform);
      drawn = true;
    }
    child->visit(renderer, transform);
  });
  // Reached undrawn when there are no children or all of them have a negative z-order; the node
  // then draws last.
  if (!drawn) draw(renderer, transform);
}

void Node::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
