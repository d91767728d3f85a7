/*
 * Recomputes the scale and viewport whenever the frame or design size changes, so that the getters
 * and the point conversion only read stored results.
 */
#include "engine/View.h"

#include <algorithm>

namespace engine {

namespace {
// The default frame of a headless engine: a 16:9 phone held upright, in pixels.
constexpr float kDefaultFrameWidth = 640;
constexpr float kDefaultFrameHeight = 1136;
}  // namespace

View::View() {
  setFrameSize(kDefaultFrameWidth, kDefaultFrameHeight);
}

void View::setFrameSize(float width, float height) {
  frameSize_ = {width, height};
  recompute();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0 || height <= 0) policy = ResolutionPolicy::None;
  policy_ = policy;
  designSize_ = {width, height};
  recompute();
}

void View::recompute() {
  if (policy_ == ResolutionPolicy::None || frameSize_.width <= 0 || frameSize_.height <= 0) {
    if (policy_ == ResolutionPolicy::None) designSize_ = frameSize_;
    // A scale of 1 for an empty frame keeps convertFramePointToDesign() from dividing by zero.
    scaleX_ = scaleY_ = 1;
    viewport_ = {0, 0, frameSize_.width, frameSize_.height};
    return;
  }
  // A 320x480 design in a 640x1136 frame gives min(2, 2.37) = 2, so the viewport is 640x960 at (0,
  // 88).
  const float scale = std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
  scaleX_ = scaleY_ = scale;
  const float w = designSize_.width * scale;
  const float h = designSize_.height * scale;
  viewport_ = {(frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h};
}

Vec2 View::convertFramePointToDesign(const Vec2& framePoint) const {
  // With that viewport, frame point (320, 1136) has yUp 0 and design y (0 - 88) / 2 = -44: points
  // in the bars fall outside the design area.
  const float yUp = frameSize_.height - framePoint.y;
  return {(framePoint.x - viewport_.origin.x) / scaleX_, (yUp - viewport_.origin.y) / scaleY_};
}

}  // namespace engine
