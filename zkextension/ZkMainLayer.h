// ZkMainLayer: the interface of a layer that hosts a stack of screens (popups, covers, the account
// screen) and follows the device's orientation. The start-up manager forwards orientation changes
// and pause/resume to the active main layer through it; it holds main layers non-owning.
//
// The stack itself (push, pop, erase) belongs to the implementing layer; the delayed forms run on
// the layer's own scheduler and keep the pushed layer alive until it is pushed.
#pragma once

#include "zkextension/ZkLayer.h"

namespace zkextension {

class ZkMainLayer {
public:
  virtual ~ZkMainLayer() = default;

  // orientationUpdate(o, o, true) with o the current orientation of the application.
  virtual void initOrientation();
  virtual void orientationUpdate(int oldOrientation, int newOrientation, bool force) = 0;
  virtual void onSubLayerCallback(ZkLayer* layer, int code) = 0;
  virtual void pushSubLayer(ZkLayer* layer) = 0;
  virtual void pushSubLayerWithDelay(ZkLayer* layer, float seconds);
  virtual void pushSubLayerWithDelayCallback(ZkLayer* layer);
  // Returns the number of layers left on the stack.
  virtual int popSubLayer() = 0;
  virtual void popSubLayerWithDelay(float seconds);
  virtual void popSubLayerWithDelayCallback();
  // Removes the layer wherever it is in the stack; the base version does nothing.
  virtual void eraseSubLayer(ZkLayer* layer);

  // The layer this interface belongs to (runs the delays, activates, receives the callbacks).
  virtual ZkLayer* asLayer() = 0;
};

}  // namespace zkextension
