// RenderTexture: an off-screen target. Between begin() (or beginWithClear) and end(), nodes
// visited with the director's renderer draw into the texture instead of the screen, its area
// (the size in points) mapped onto its pixels (points × content scale factor). The node shows
// the texture through its sprite, anchored at its own bottom-left corner. newImage() and
// saveToFile() run the queued drawing and read the pixels back. Owns the framebuffer and the
// texture (retained by the sprite too). Needs a GL context (creation fails without one).
#pragma once

#include "engine/Node.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <string>

namespace engine {

class GLRenderer;

class RenderTexture : public Node {
public:
  static RefPtr<RenderTexture> create(int width, int height);
  ~RenderTexture() override;
  bool initWithWidthAndHeight(int width, int height);

  // Redirects drawing to the texture (queued on the director's renderer, or on the given one).
  void begin();
  void beginWithClear(float r, float g, float b, float a);
  void end();
  void clear(float r, float g, float b, float a);                   // begin with clear, then end
  void setRenderer(GLRenderer* renderer) { renderer_ = renderer; }  // non-owning; null: the director's

  Sprite* getSprite() const { return sprite_.get(); }
  Texture2D* getTexture() const { return texture_.get(); }

  // The texture's pixels, top row first, colour no longer multiplied by alpha. Runs the drawing
  // queued so far first. Empty on failure.
  Image newImage();
  // Writes newImage() as PNG; a relative path is taken inside the writable directory.
  bool saveToFile(const std::string& path);

  void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

private:
  GLRenderer* target() const;

  RefPtr<Texture2D> texture_;
  RefPtr<Sprite> sprite_;
  unsigned framebuffer_ = 0;
  unsigned generation_ = 0;
  int pixelsWide_ = 0;
  int pixelsHigh_ = 0;
  GLRenderer* renderer_ = nullptr;
};

}  // namespace engine
