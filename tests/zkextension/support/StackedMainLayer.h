// Test double: a main layer with a real sub-layer stack, standing in for the main scene, so that a
// screen or popup can be pushed, closed and popped as the game does it. Header-only so that every
// test folder can use it.
#pragma once

#include "engine/RefPtr.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkMainLayer.h"
#include "zkextension/ZkSubLayerStack.h"

namespace zktest {

class StackedMainLayer : public zkextension::ZkLayer, public zkextension::ZkMainLayer {
public:
  static engine::RefPtr<StackedMainLayer> create() { return engine::createWithInit<StackedMainLayer>(); }
  void onEnter() override {
    ZkLayer::onEnter();
    stack.attach(this, this, 1000);
  }
  void orientationUpdate(int, int, bool) override {}
  void onSubLayerCallback(zkextension::ZkLayer*, int) override { stack.pop(); }
  void pushSubLayer(zkextension::ZkLayer* l) override { stack.push(l); }
  int popSubLayer() override { return stack.pop(); }
  zkextension::ZkLayer* asLayer() override { return this; }
  zkextension::ZkSubLayerStack stack;
};

}  // namespace zktest
