/*
 * Draws into a texture through a framebuffer and shows the result as a sprite. begin and end only
 * queue target changes, so what is queued between them lands in the texture when the renderer runs
 * its queue; they must come in pairs. newImage runs the queue early to read finished pixels.
 * Creation and reading bind the framebuffer directly and then put the previous binding back.
 */
#include "engine/render/RenderTexture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/Configuration.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/RenderScale.h"

#include <cmath>

namespace engine {

RefPtr<RenderTexture> RenderTexture::create(int width, int height) {
  auto node = makeRef<RenderTexture>();
  if (!node->initWithWidthAndHeight(width, height)) return nullptr;
  return node;
}

RenderTexture::~RenderTexture() {
  const Configuration& config = Configuration::getInstance();
  // Framebuffer names belong to the context that made them. After a context change the same number
  // may name another object, so it is deleted only within its own generation.
  if (framebuffer_ != 0 && config.hasContext() && config.getContextGeneration() == generation_) {
    GLuint fbo = framebuffer_;
    glDeleteFramebuffers(1, &fbo);
  }
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
  if (width <= 0 || height <= 0 || !Node::init()) return false;
  const Configuration& config = Configuration::getInstance();
  if (!config.hasContext()) return false;
  const float scale = renderscale::contentScaleFactor();
  // Points become pixels, rounded to the nearest: 101 points at scale 1.5 are 151.5, hence 152.
  pixelsWide_ = static_cast<int>(std::lround(width * scale));
  pixelsHigh_ = static_cast<int>(std::lround(height * scale));
  texture_ = Texture2D::createWithData(nullptr, pixelsWide_, pixelsHigh_, true);
  if (!texture_) return false;

  // The bound framebuffer is not assumed to be 0, since on some platforms the screen's has another
  // name.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  // Stored before the completeness result is acted on, so the destructor deletes it even when
  // creation fails.
  framebuffer_ = fbo;
  generation_ = config.getContextGeneration();
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->getName(), 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) return false;

  // The framebuffer's first row is its bottom: show it flipped.
  sprite_ = Sprite::createWithTexture(texture_.get());
  if (!sprite_) return false;
  sprite_->setFlippedY(true);
  // Puts the sprite's bottom-left corner on this node's origin, so it covers the content size.
  sprite_->setAnchorPoint(Vec2(0, 0));
  setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

GLRenderer* RenderTexture::target() const {
  if (renderer_ != nullptr) return renderer_;
  Renderer* renderer = Director::getInstance()->getRenderer();
  return renderer != nullptr ? GLRenderer::from(*renderer) : nullptr;
}

void RenderTexture::begin() {
  if (GLRenderer* gl = target()) {
    // A node of 100 by 50 points at scale 2 is mapped onto 200 by 100 pixels.
    gl->pushTarget(framebuffer_, Rect(0, 0, static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_)),
                   getContentSize());
  }
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
  begin();
  // Queued after the target change, so it clears the texture and not the target outside.
  if (GLRenderer* gl = target()) gl->addClear(Color4F(r, g, b, a));
}

void RenderTexture::end() {
  if (GLRenderer* gl = target()) gl->popTarget();
}

void RenderTexture::clear(float r, float g, float b, float a) {
  beginWithClear(r, g, b, a);
  end();
}

Image RenderTexture::newImage() {
  // Runs everything queued so far, other nodes' commands included; otherwise the pixels would lack
  // draws still waiting.
  if (GLRenderer* gl = target()) gl->render();
  if (framebuffer_ == 0 || !Configuration::getInstance().hasContext()) return Image();
  Image image(pixelsWide_, pixelsHigh_);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pixelsWide_, pixelsHigh_, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  image.flipVertically();
  image.unpremultiplyAlpha();
  return image;
}

bool RenderTexture::saveToFile(const std::string& path) {
  const Image image = newImage();
  if (image.empty()) return false;
  const std::string full = FileUtils::isAbsolutePath(path) ? path : FileUtils::getInstance()->getWritablePath() + path;
  return image.savePng(full);
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentTransform) {
  // The sprite is visited separately below, so without this check it would show even on a hidden
  // node.
  if (!isVisible()) return;
  Node::visit(renderer, parentTransform);
  const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
  // The sprite is not added as a child, so colour, opacity and transform are handed to it on each
  // visit. Coming after Node::visit, it lies above whatever that queues.
  sprite_->setColor(getDisplayedColor());
  sprite_->setOpacity(getDisplayedOpacity());
  sprite_->visit(renderer, transform);
}

}  // namespace engine
