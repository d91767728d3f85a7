// ZkSubLayer: the interface of a screen that lives in a main layer's stack (popups, loading
// covers, the account screen). The main layer tells it its parent when it is pushed and clears
// the link when it is removed; the link is non-owning (the main layer outlives its stack).
#pragma once

namespace zkextension {

class ZkMainLayer;

class ZkSubLayer {
public:
  virtual ~ZkSubLayer() = default;

  // orientationUpdate(o, o, true) with o the current orientation of the application.
  virtual void initOrientation();
  virtual void orientationUpdate(int oldOrientation, int newOrientation, bool force) = 0;
  virtual void setParentLayer(ZkMainLayer* mainLayer) { parentLayer_ = mainLayer; }
  ZkMainLayer* getParentLayer() const { return parentLayer_; }

private:
  ZkMainLayer* parentLayer_ = nullptr;  // non-owning
};

}  // namespace zkextension
