/*
 * Stores the frame's geometry in pixels and converts it to points when asked, so the point values
 * follow the content scale factor in force at the time of the call. Sprite lays itself out from
 * the point getters.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/RenderScale.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture) {
  if (texture == nullptr) return nullptr;
  const Size size = texture->getContentSizeInPixels();
  // An untrimmed picture: zero offset, and an original size equal to the rectangle.
  return createWithTexture(texture, Rect(0, 0, size.width, size.height), false, Vec2(), size);
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                                   const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
  if (texture == nullptr) return nullptr;
  auto frame = makeRef<SpriteFrame>();
  frame->texture_ = RefPtr<Texture2D>::retain(texture);
  frame->rectInPixels_ = rectInPixels;
  frame->rotated_ = rotated;
  frame->offsetInPixels_ = offsetInPixels;
  frame->originalSizeInPixels_ = originalSizeInPixels;
  return frame;
}

Rect SpriteFrame::getRect() const {
  // At factor 2, a rectangle 100 pixels wide is reported as 50 points.
  const float s = renderscale::contentScaleFactor();
  return {rectInPixels_.origin.x / s, rectInPixels_.origin.y / s, rectInPixels_.size.width / s,
          rectInPixels_.size.height / s};
}

Vec2 SpriteFrame::getOffset() const {
  return offsetInPixels_ / renderscale::contentScaleFactor();
}

Size SpriteFrame::getOriginalSize() const {
  return originalSizeInPixels_ * (1.0f / renderscale::contentScaleFactor());
}

}  // namespace engine
