// Scale9Sprite: a nine-slice sprite. The picture (an image file, an atlas frame or a sprite
// frame) is cut by the cap insets into corners that keep their size, edges that stretch along
// one axis and a centre that stretches along both, so the node can take any content size
// (at least the corners' size; smaller sizes shrink the corners proportionally). The cap insets
// are the centre rectangle in points of the picture, from its top-left corner; an empty
// rectangle means the middle third. Draws nine quads in one batch. Retains its frame.
#pragma once

#include "engine/Node.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteFrame.h"

#include <array>
#include <string>

namespace engine {

class Scale9Sprite : public Node {
public:
  // The name is tried as an atlas frame first, then as an image file. Null when neither exists.
  static RefPtr<Scale9Sprite> create(const std::string& name, const Rect& capInsets = Rect());
  static RefPtr<Scale9Sprite> createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());

  bool init() override;
  bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return capInsets_; }
  // The picture's own size (the content size it starts with).
  const Size& getOriginalSize() const { return originalSize_; }
  // The same as setContentSize: the stretched size.
  void setPreferredSize(const Size& size) { setContentSize(size); }
  void setContentSize(const Size& size) override;
  SpriteFrame* getSpriteFrame() const { return frame_.get(); }

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& transform) override;

  // The nine quads in node space, row by row from the bottom-left (for tests and custom draws).
  const std::array<V2F_C4B_T2F_Quad, 9>& getQuads() const { return quads_; }

private:
  void updateQuads();

  RefPtr<SpriteFrame> frame_;
  Rect capInsets_;
  Rect insets_;  // the effective centre rectangle (points)
  Size originalSize_;
  BlendFunc blend_ = blend::kAlphaPremultiplied;
  std::array<V2F_C4B_T2F_Quad, 9> quads_{};
};

}  // namespace engine
