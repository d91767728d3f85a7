// Node: the element of the scene graph. Holds its layout (position, anchor point, content size,
// scale, rotation), its appearance (opacity, colour, visibility), its place among siblings
// (local z-order, then order of arrival), a tag and a name, and its children, which it retains.
// Its parent is held non-owning. A node is running while it is in the running scene (onEnter /
// onExit); timers and actions of a node that is not running are paused. cleanup() stops them.
//
// Coordinates are design points with y upwards. Rotation is in degrees, clockwise. The anchor
// point (fractions of the content size) is the point that sits at the position and around which
// the node scales and rotates; a node that ignores the anchor for its position (Layer, Scene)
// places its bottom-left corner at the position instead.
//
// Children may be added and removed from callbacks run during a walk over them (visit, enter,
// exit, cleanup): the change takes effect at once for lookups and parent links, and the walk's
// list is updated when the walk ends.
//
// A node works with the scheduler, action manager and event dispatcher of the Director that
// existed when it was made (it retains them), so nodes made before Director::resetInstance()
// keep the old ones. Create nodes with Node::create() (or a subclass's create()); not for use
// off the main thread.
#pragma once

#include "engine/AffineTransform.h"
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Scheduler.h"
#include "engine/Size.h"
#include "engine/Vec2.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;

class Node : public Ref {
public:
  static constexpr int kInvalidTag = -1;

  static RefPtr<Node> create();
  Node();
  ~Node() override;
  virtual bool init();

  // Layout.
  virtual void setPosition(const Vec2& p);
  void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
  void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
  virtual void setAnchorPoint(const Vec2& a);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(const Size& s);
  const Size& getContentSize() const { return contentSize_; }
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }
  virtual void setScale(float s);
  void setScale(float sx, float sy);
  virtual void setScaleX(float sx);
  virtual void setScaleY(float sy);
  float getScale() const { return scaleX_; }  // the x scale; equal to y unless set apart
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }

  // Appearance. Displayed opacity/colour are the node's own, multiplied by the parent's displayed
  // ones when cascading is enabled on the parent.
  virtual void setOpacity(std::uint8_t opacity);
  std::uint8_t getOpacity() const { return opacity_; }
  std::uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return color_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  virtual void setVisible(bool visible);
  bool isVisible() const { return visible_; }
  // Visible itself and every ancestor visible.
  bool isVisibleInTree() const;

  // Identity.
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }

  // Children. addChild retains the child; a child has one parent (asserted).
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  template <class T>
  void addChild(const RefPtr<T>& child, int localZOrder = 0) {
    addChild(static_cast<Node*>(child.get()), localZOrder);
  }
  template <class T>
  void addChild(const RefPtr<T>& child, int localZOrder, int tag) {
    addChild(static_cast<Node*>(child.get()), localZOrder, tag);
  }
  // Removal: a running child gets onExit; with cleanup its actions and timers stop too.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren(bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  // First child with the tag / name (direct children only), or null.
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // The children in draw order (z-order, then arrival), as non-owning pointers.
  std::vector<Node*> getChildren() const;
  std::size_t getChildrenCount() const;
  Node* getParent() const { return parent_; }
  // The scene this node is in (walking up), or null.
  Scene* getScene() const;

  // Z-order among siblings; equal z-orders keep their order of arrival.
  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  void reorderChild(Node* child, int localZOrder);
  void sortAllChildren();

  // Transforms and spaces.
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getParentToNodeTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // Like the two above, measured from the anchor point instead of the bottom-left corner.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  // The content rectangle in the parent's space (axis-aligned bounds when rotated).
  Rect getBoundingBox() const;

  // Life in the running scene.
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return running_; }
  // Stops this node's and its descendants' actions and timers.
  virtual void cleanup();

  // Scheduling on the node's scheduler; the entries are paused while the node is not running.
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  // Called every frame once scheduleUpdate has been called.
  virtual void update(float dt);
  void schedule(Scheduler::Callback fn, const std::string& key);  // every frame
  void schedule(Scheduler::Callback fn, float interval, const std::string& key);
  void schedule(Scheduler::Callback fn, float interval, unsigned repeat, float delay, const std::string& key);
  void scheduleOnce(Scheduler::Callback fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();
  void pause();  // pauses this node's timers and actions
  void resume();

  // Actions on the node's action manager.
  Action* runAction(Action* action);
  template <class T>
  T* runAction(const RefPtr<T>& action) {
    runAction(static_cast<Action*>(action.get()));
    return action.get();
  }
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  std::size_t getNumberOfRunningActions() const;

  // Drawing walk: skipped when invisible; children with z < 0 first, then the node's draw,
  // then the other children.
  virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
  // Draws the node itself with its node-to-world transform. Nothing here.
  virtual void draw(Renderer& renderer, const AffineTransform& transform);

  Scheduler* getScheduler() const { return scheduler_.get(); }
  ActionManager* getActionManager() const { return actionManager_.get(); }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

  // Set by the event dispatcher when it binds a listener to this node, so the listeners are
  // dropped when the node goes.
  void markHasEventListeners() { hasEventListeners_ = true; }

protected:
  // Calls fn for each live child in draw order, guarding the child list while it runs.
  template <class F>
  void walkChildren(F&& fn) {
    sortAllChildren();
    RefPtr<Node> self = RefPtr<Node>::retain(this);  // a callback may drop the last outside owner
    beginWalk();
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (!children_[i]) continue;
      RefPtr<Node> child = children_[i];
      fn(child.get());
    }
    endWalk();
  }
  void updateDisplayedOpacity(std::uint8_t parentOpacity);
  void updateDisplayedColor(const Color3B& parentColor);

private:
  void insertChild(Node* child, int localZOrder);
  void detachChild(Node* child, bool cleanup);
  void beginWalk() { ++walking_; }
  void endWalk();

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  bool ignoreAnchorForPosition_ = false;
  float scaleX_ = 1;
  float scaleY_ = 1;
  float rotation_ = 0;

  std::uint8_t opacity_ = 255;
  std::uint8_t displayedOpacity_ = 255;
  bool cascadeOpacity_ = false;
  Color3B color_;
  Color3B displayedColor_;
  bool cascadeColor_ = false;
  bool visible_ = true;

  int tag_ = kInvalidTag;
  std::string name_;
  int localZOrder_ = 0;
  std::uint64_t orderOfArrival_ = 0;

  Node* parent_ = nullptr;                     // non-owning: the parent retains this node
  std::vector<RefPtr<Node>> children_;         // null slots are children removed during a walk
  std::vector<RefPtr<Node>> pendingChildren_;  // added during a walk
  int walking_ = 0;
  bool reorderDirty_ = false;

  bool running_ = false;
  bool hasEventListeners_ = false;

  RefPtr<Scheduler> scheduler_;
  RefPtr<ActionManager> actionManager_;
  RefPtr<EventDispatcher> eventDispatcher_;
};

}  // namespace engine
