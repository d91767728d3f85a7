// ZkSubLayerStack: the stack of screens a main layer hosts, kept in a container node of the
// main layer. Pushing tells a ZkSubLayer its parent, adds the layer to the container, deactivates
// the current top (the main layer itself when the stack is empty) and holds a reference; popping
// or erasing removes the layer from the container (stopping its actions and timers), drops the
// reference and the parent link, and activates the new top (or the main layer).
//
// Owns its references and the container; the main layer it serves is held non-owning (it owns
// this stack).
#pragma once

#include "engine/Node.h"
#include "zkextension/ZkLayer.h"

#include <vector>

namespace zkextension {

class ZkMainLayer;

class ZkSubLayerStack {
public:
  // The container is added to `owner` at zOrder when the stack is attached.
  void attach(ZkLayer* owner, ZkMainLayer* main, int zOrder);
  bool isAttached() const { return owner_ != nullptr; }

  // A layer already on the stack is not pushed again.
  void push(ZkLayer* layer);
  // Returns the number of layers left.
  int pop();
  // Removes the layer wherever it is; a layer not in the stack changes nothing.
  void erase(ZkLayer* layer);

  std::size_t size() const { return layers_.size(); }
  bool empty() const { return layers_.empty(); }
  ZkLayer* top() const { return layers_.empty() ? nullptr : layers_.back().get(); }
  bool contains(const ZkLayer* layer) const;
  engine::Node* container() const { return container_.get(); }

private:
  void removeAt(std::size_t index);
  void activateTop();

  ZkLayer* owner_ = nullptr;     // non-owning: the layer that owns this stack
  ZkMainLayer* main_ = nullptr;  // non-owning: the same layer as a main layer
  engine::RefPtr<engine::Node> container_;
  std::vector<engine::RefPtr<ZkLayer>> layers_;
};

}  // namespace zkextension
