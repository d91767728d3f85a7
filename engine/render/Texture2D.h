// A 2D texture: its size in pixels, whether its colours are premultiplied by alpha, its sampling
// (alias = nearest, or linear) and, when a GL context exists, the GL texture object holding the
// pixels (uploaded as RGBA 8888). Without a context (headless runs) a texture keeps its size and
// has GL name 0, so nodes built on it still lay out. Owns the GL object. Main thread only.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Size.h"
#include "engine/render/GL.h"

#include <cstdint>

namespace engine {

class Image;

class Texture2D : public Ref {
public:
  // Premultiplies a copy of the image and uploads it; null for an empty image or one larger
  // than the context's maximum texture size.
  static RefPtr<Texture2D> createWithImage(const Image& image);
  // Uploads RGBA pixels (top row first); premultiplied tells whether colour is already
  // multiplied by alpha. Null pixels make an uninitialised texture (render targets).
  static RefPtr<Texture2D> createWithData(const std::uint8_t* rgba, int width, int height, bool premultiplied);

  Texture2D() = default;
  ~Texture2D() override;

  bool initWithImage(const Image& image);
  bool initWithData(const std::uint8_t* rgba, int width, int height, bool premultiplied);
  // Replaces all pixels; the size must match. False without a context or on a size mismatch.
  bool updateWithData(const std::uint8_t* rgba, int width, int height);

  GLuint getName() const { return name_; }
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSizeInPixels() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // The size in points: pixels divided by the director's content scale factor.
  Size getContentSize() const;
  bool hasPremultipliedAlpha() const { return premultiplied_; }

  // Nearest-neighbour sampling (pixel art) or linear sampling.
  void setAliasTexParameters();
  void setAntiAliasTexParameters();
  bool isAlias() const { return alias_; }

private:
  void applyFilter();

  GLuint name_ = 0;
  unsigned generation_ = 0;  // the context that made the GL objects
  int width_ = 0;
  int height_ = 0;
  bool premultiplied_ = false;
  bool alias_ = false;
};

}  // namespace engine
