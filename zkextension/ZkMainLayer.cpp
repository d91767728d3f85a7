/*
 * Supplies the delayed push and pop on top of the stack operations of the implementing class. Each
 * delay is an action run on asLayer() that ends in a virtual callback, which then calls
 * pushSubLayer or popSubLayer.
 */
#include "zkextension/ZkMainLayer.h"

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Sequence.h"
#include "zkextension/AppContext.h"

namespace zkextension {

void ZkMainLayer::initOrientation() {
  const int o = appContext() ? appContext()->getOrientationType() : 0;
  orientationUpdate(o, o, true);
}

void ZkMainLayer::pushSubLayerWithDelay(ZkLayer* layer, float seconds) {
  // The pending push holds its own reference, dropped once the layer is on the stack.
  engine::RefPtr<ZkLayer> held = engine::RefPtr<ZkLayer>::retain(layer);
  // Zero or negative seconds get no shortcut here, unlike in popSubLayerWithDelay.
  asLayer()->runAction(
      engine::Sequence::create({engine::DelayTime::create(seconds), engine::CallFunc::create([this, held]() mutable {
                                  pushSubLayerWithDelayCallback(held.get());
                                  // Otherwise the closure would retain the layer for as long as
                                  // the action exists.
                                  held.reset();
                                })}));
}

void ZkMainLayer::pushSubLayerWithDelayCallback(ZkLayer* layer) {
  pushSubLayer(layer);
}

void ZkMainLayer::popSubLayerWithDelay(float seconds) {
  // An immediate pop bypasses popSubLayerWithDelayCallback, so an override of that callback sees
  // only delayed pops.
  if (seconds <= 0) {
    popSubLayer();
    return;
  }
  asLayer()->runAction(engine::Sequence::create(
      {engine::DelayTime::create(seconds), engine::CallFunc::create([this] { popSubLayerWithDelayCallback(); })}));
}

void ZkMainLayer::popSubLayerWithDelayCallback() {
  popSubLayer();
}

void ZkMainLayer::eraseSubLayer(ZkLayer*) {}

}  // namespace zkextension
