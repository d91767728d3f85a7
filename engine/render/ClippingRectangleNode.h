// ClippingRectangleNode: a node whose children are drawn only inside a rectangle of its own
// space (axis-aligned on screen: under rotation the rectangle's bounds are used). Implemented
// with the GL scissor test; nested clipping nodes intersect. Headless it only lays out.
#pragma once

#include "engine/Node.h"

namespace engine {

class ClippingRectangleNode : public Node {
public:
  static RefPtr<ClippingRectangleNode> create();
  static RefPtr<ClippingRectangleNode> create(const Rect& clippingRegion);

  void setClippingRegion(const Rect& region) { region_ = region; }
  const Rect& getClippingRegion() const { return region_; }
  void setClippingEnabled(bool enabled) { enabled_ = enabled; }
  bool isClippingEnabled() const { return enabled_; }

  void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

private:
  Rect region_;
  bool enabled_ = true;
};

}  // namespace engine
