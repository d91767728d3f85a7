/*
 * Keeps one layer active at a time as screens are stacked: push() quiets the layer it covers,
 * while pop() and erase() share removeAt() and then wake whatever is on top. attach() has to come
 * first, since push() ignores layers until an owner is set.
 */
#include "zkextension/ZkSubLayerStack.h"

#include "zkextension/ZkSubLayer.h"

#include <algorithm>

namespace zkextension {

void ZkSubLayerStack::attach(ZkLayer* owner, ZkMainLayer* main, int zOrder) {
  if (owner_) return;
  owner_ = owner;
  main_ = main;
  container_ = engine::Node::create();
  owner->addChild(container_, zOrder);
}

void ZkSubLayerStack::push(ZkLayer* layer) {
  if (!layer || !owner_ || contains(layer)) return;  // a layer is on the stack once
  // Linked before addChild, so code run on entering the tree can already reach the main layer.
  if (auto* sub = dynamic_cast<ZkSubLayer*>(layer)) sub->setParentLayer(main_);
  container_->addChild(layer);
  // Must run before push_back, while back() is still the layer being covered.
  if (layers_.empty()) {
    owner_->deactive();
  } else {
    layers_.back()->deactive();
  }
  layers_.push_back(engine::RefPtr<ZkLayer>::retain(layer));
}

int ZkSubLayerStack::pop() {
  if (layers_.empty()) return 0;
  removeAt(layers_.size() - 1);
  activateTop();
  return static_cast<int>(layers_.size());
}

void ZkSubLayerStack::erase(ZkLayer* layer) {
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].get() == layer) {
      removeAt(i);
      activateTop();
      return;
    }
  }
}

bool ZkSubLayerStack::contains(const ZkLayer* layer) const {
  return std::any_of(layers_.begin(), layers_.end(), [layer](const auto& l) { return l.get() == layer; });
}

void ZkSubLayerStack::removeAt(std::size_t index) {
  // Holds the layer through the calls below, as the vector's reference may be the last.
  engine::RefPtr<ZkLayer> layer = layers_[index];
  layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(index));
  layer->removeFromParent(true);  // stops its actions and timers
  if (auto* sub = dynamic_cast<ZkSubLayer*>(layer.get())) sub->setParentLayer(nullptr);
}

// owner_ is set here, because a layer can only have been removed after push() accepted it.
void ZkSubLayerStack::activateTop() {
  if (layers_.empty()) {
    owner_->active();
  } else {
    layers_.back()->active();
  }
}

}  // namespace zkextension
