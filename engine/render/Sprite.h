// Sprite: a node showing a rectangle of a texture: an image file (through the texture cache),
// an atlas frame by name (through the sprite-frame cache), a sprite frame or a texture. Its
// content size is the frame's untrimmed size; the trimmed picture sits at the frame's offset.
// Flips mirror the picture inside the content size. It draws one quad in world points through
// the GL renderer; sprites sharing texture, program state and blend function batch together.
// Retains its texture, frame and program state. Works headless (no GL): it lays out and draws
// nothing. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

#include <string>

namespace engine {

class Sprite : public Node {
public:
  // An empty sprite (no texture; draws nothing until given one).
  static RefPtr<Sprite> create();
  // Null when the file cannot be loaded / the frame is not in the cache / the argument is null.
  static RefPtr<Sprite> create(const std::string& fileName);
  static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);
  static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
  static RefPtr<Sprite> createWithTexture(Texture2D* texture);
  // rect in points on the texture (top-left origin).
  static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

  bool init() override;
  bool initWithFile(const std::string& fileName);
  bool initWithSpriteFrameName(const std::string& frameName);
  bool initWithSpriteFrame(SpriteFrame* frame);
  bool initWithTexture(Texture2D* texture);
  bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);

  // Shows another texture (keeping the rectangle) / another frame.
  void setTexture(Texture2D* texture);
  void setTexture(const std::string& fileName);
  Texture2D* getTexture() const { return texture_.get(); }
  void setSpriteFrame(SpriteFrame* frame);
  // Does nothing when no frame of that name is cached.
  void setSpriteFrame(const std::string& frameName);
  // The frame shown (made from the texture and rectangle when the sprite was not given one).
  RefPtr<SpriteFrame> getSpriteFrame() const;
  bool isFrameDisplayed(SpriteFrame* frame) const;

  // The rectangle of the texture shown, in points; untrimmedSize becomes the content size.
  void setTextureRect(const Rect& rect);
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return rect_; }
  bool isTextureRectRotated() const { return rotated_; }
  // The centre offset of the trimmed picture in the untrimmed one, in points.
  void setOffsetPosition(const Vec2& offset);

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }

  void setBlendFunc(const BlendFunc& blend) {
    blend_ = blend;
    blendSet_ = true;
  }
  // Premultiplied-alpha blending unless set (straight alpha for a texture that is not premultiplied).
  BlendFunc getBlendFunc() const;
  // The program the sprite draws with: the engine's default unless set.
  void setGLProgramState(GLProgramState* state);
  void setGLProgram(GLProgram* program);
  GLProgramState* getGLProgramState() const;

  void draw(Renderer& renderer, const AffineTransform& transform) override;

  // The quad in node space (positions and texture coordinates; colours are set when drawn).
  const V2F_C4B_T2F_Quad& getQuad() const { return quad_; }

protected:
  void updateQuad();

private:
  RefPtr<Texture2D> texture_;
  RefPtr<SpriteFrame> frame_;
  RefPtr<GLProgramState> state_;
  Rect rect_;  // points, on the texture
  Rect rectInPixels_;
  bool rotated_ = false;
  Vec2 unflippedOffset_;  // points
  bool flippedX_ = false;
  bool flippedY_ = false;
  BlendFunc blend_;
  bool blendSet_ = false;
  V2F_C4B_T2F_Quad quad_;
};

}  // namespace engine
