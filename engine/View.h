// View: the drawing surface's geometry as plain state: the frame size in pixels, the design
// resolution in points and how one maps onto the other. With the show-all policy the whole
// design area is visible: scale = min(frameW / designW, frameH / designH), the viewport is the
// design area at that scale, centred in the frame (letter-boxed); visible size = design size,
// visible origin = (0, 0). Without a design resolution (policy None) one point is one pixel.
// The headless engine uses it as is; the window sets the frame size when the surface changes
// and reads the viewport for drawing. Owned by the Director.
#pragma once

#include "engine/Rect.h"
#include "engine/Size.h"
#include "engine/Vec2.h"

namespace engine {

enum class ResolutionPolicy { None, ShowAll };

class View {
public:
  View();

  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // The design size (the frame size under policy None).
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }

  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // The part of the frame the design area is drawn into, in pixels from the bottom-left corner.
  const Rect& getViewportRect() const { return viewport_; }
  Size getVisibleSize() const { return designSize_; }
  Vec2 getVisibleOrigin() const { return {0, 0}; }

  // A point of the frame in pixels from its top-left corner (as windows report the mouse)
  // in design points from the design area's bottom-left corner.
  Vec2 convertFramePointToDesign(const Vec2& framePoint) const;

  // Screen density in dots per inch (what the window reports; 160 when unknown).
  void setDpi(float dpi) { dpi_ = dpi; }
  float getDpi() const { return dpi_; }

private:
  void recompute();

  Size frameSize_;
  Size designSize_;
  ResolutionPolicy policy_ = ResolutionPolicy::None;
  float scaleX_ = 1;
  float scaleY_ = 1;
  Rect viewport_;
  float dpi_ = 160;
};

}  // namespace engine
