// EventListener: the base of the listeners the EventDispatcher delivers to. A listener is bound
// either to a node (scene-graph priority: the node drawn on top hears first, and only while the
// node is running and visible) or to a fixed priority (negative: before every scene-graph
// listener, positive: after them; ascending). The dispatcher retains registered listeners; a
// listener holds its node non-owning and is removed when the node is destroyed.
#pragma once

#include "engine/Ref.h"

#include <cstdint>

namespace engine {

class Node;

class EventListener : public Ref {
public:
  enum class Type { TouchOneByOne, Keyboard, Custom };

  Type getType() const { return type_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isRegistered() const { return registered_; }
  Node* getSceneGraphNode() const { return node_; }
  int getFixedPriority() const { return fixedPriority_; }

protected:
  explicit EventListener(Type type) : type_(type) {}

private:
  friend class EventDispatcher;

  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  bool dead_ = false;
  Node* node_ = nullptr;  // non-owning; see above
  int fixedPriority_ = 0;
  std::uint64_t order_ = 0;
};

}  // namespace engine
