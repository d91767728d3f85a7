// One picture on a texture: the rectangle it occupies (pixels, top-left origin, size as drawn
// before any rotation), whether the packer stored it turned 90° clockwise, the offset of the
// trimmed picture from the centre of the untrimmed one, and the untrimmed size. The frame retains
// its texture. Point-valued getters divide by the content scale factor. Main thread only.
#pragma once

#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Size.h"
#include "engine/Vec2.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
  // The whole texture as one frame.
  static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture);
  static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                               const Vec2& offsetInPixels, const Size& originalSizeInPixels);
  SpriteFrame() = default;

  Texture2D* getTexture() const { return texture_.get(); }
  const Rect& getRectInPixels() const { return rectInPixels_; }
  Rect getRect() const;
  bool isRotated() const { return rotated_; }
  const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
  Vec2 getOffset() const;
  const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
  Size getOriginalSize() const;

private:
  RefPtr<Texture2D> texture_;
  Rect rectInPixels_;
  bool rotated_ = false;
  Vec2 offsetInPixels_;
  Size originalSizeInPixels_;
};

}  // namespace engine
