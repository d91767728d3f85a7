/*
 * Uploads RGBA pixels into a GL texture and keeps their size, alpha mode and filter beside it.
 * Both factories run an init method, and new GL storage is made only in initWithData;
 * updateWithData refills what is there. The context generation stored with the GL name tells the
 * destructor whether that name is still its own.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/Configuration.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Image.h"
#include "engine/render/RenderScale.h"

namespace engine {

RefPtr<Texture2D> Texture2D::createWithImage(const Image& image) {
  auto texture = makeRef<Texture2D>();
  if (!texture->initWithImage(image)) return nullptr;
  return texture;
}

RefPtr<Texture2D> Texture2D::createWithData(const std::uint8_t* rgba, int width, int height, bool premultiplied) {
  auto texture = makeRef<Texture2D>();
  if (!texture->initWithData(rgba, width, height, premultiplied)) return nullptr;
  return texture;
}

Texture2D::~Texture2D() {
  const Configuration& config = Configuration::getInstance();
  // GL names belong to one context. After a context change the same number may name another
  // object, so it is deleted only in the generation that made it.
  if (name_ != 0 && config.hasContext() && config.getContextGeneration() == generation_) {
    glstate::deleteTexture(name_);
    glDeleteTextures(1, &name_);
  }
}

bool Texture2D::initWithImage(const Image& image) {
  if (image.empty()) return false;
  Image copy = image;
  copy.premultiplyAlpha();
  return initWithData(copy.pixels().data(), copy.width(), copy.height(), true);
}

bool Texture2D::initWithData(const std::uint8_t* rgba, int width, int height, bool premultiplied) {
  // The checks come before the first write, so a failed call leaves the texture as it was.
  if (width <= 0 || height <= 0) return false;
  const Configuration& config = Configuration::getInstance();
  if (config.hasContext() && (width > config.getMaxTextureSize() || height > config.getMaxTextureSize())) return false;
  width_ = width;
  height_ = height;
  premultiplied_ = premultiplied;
  if (!config.hasContext()) return true;
  if (name_ == 0) {
    glGenTextures(1, &name_);
    generation_ = config.getContextGeneration();
  }
  glstate::bindTexture2D(0, name_);
  // Rows are packed at width * 4 bytes. With an alignment of 8, a 3-pixel row of 12 bytes would be
  // read as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // GL's default minifying filter expects mipmaps and none are made here, so without this call the
  // texture would be incomplete.
  applyFilter();
  return true;
}

bool Texture2D::updateWithData(const std::uint8_t* rgba, int width, int height) {
  if (name_ == 0 || width != width_ || height != height_ || rgba == nullptr) return false;
  glstate::bindTexture2D(0, name_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return true;
}

Size Texture2D::getContentSize() const {
  const float scale = renderscale::contentScaleFactor();
  return {width_ / scale, height_ / scale};
}

void Texture2D::setAliasTexParameters() {
  alias_ = true;
  applyFilter();
}

void Texture2D::setAntiAliasTexParameters() {
  alias_ = false;
  applyFilter();
}

void Texture2D::applyFilter() {
  // alias_ is already stored, so a later initWithData applies it.
  if (name_ == 0) return;
  glstate::bindTexture2D(0, name_);
  const GLint filter = alias_ ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

}  // namespace engine
