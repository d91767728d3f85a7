/*
 * Keeps one quad in node space and rebuilds it when the texture, rectangle, offset or a flip
 * changes. The init paths that are given a picture end in setTextureRect, which stores the
 * rectangle in points and pixels, sets the content size and calls updateQuad. A sprite frame
 * supplies its rectangle, offset and untrimmed size on the way. draw works on a copy of the quad,
 * to which it applies the node's transform and colour before handing it to the GL renderer.
 */
#include "engine/render/Sprite.h"

#include "engine/render/FrameGeometry.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderScale.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Converts between points and pixels: (10, 20, 30, 40) at factor 2 becomes (20, 40, 60, 80).
Rect scaled(const Rect& r, float s) {
  return {r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s};
}

// The vertex colour of a node: displayed colour and opacity, premultiplied when the texture is.
Color4B vertexColor(const Node& node, bool premultiplied) {
  const Color3B& c = node.getDisplayedColor();
  const std::uint8_t a = node.getDisplayedOpacity();
  if (!premultiplied) return {c.r, c.g, c.b, a};
  // Integer division rounds down: channel 200 at opacity 128 gives 25600 / 255 = 100. Scaling
  // colour along with alpha keeps a fading sprite matched to premultiplied texels.
  return {static_cast<std::uint8_t>(c.r * a / 255), static_cast<std::uint8_t>(c.g * a / 255),
          static_cast<std::uint8_t>(c.b * a / 255), a};
}

}  // namespace

RefPtr<Sprite> Sprite::create() {
  return createWithInit<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& fileName) {
  auto sprite = makeRef<Sprite>();
  // On failure the local reference is the only one, so returning null also frees the half-built
  // sprite. The other factories below rely on the same.
  if (!sprite->initWithFile(fileName)) return nullptr;
  return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
  auto sprite = makeRef<Sprite>();
  if (!sprite->initWithSpriteFrameName(frameName)) return nullptr;
  return sprite;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto sprite = makeRef<Sprite>();
  if (!sprite->initWithSpriteFrame(frame)) return nullptr;
  return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
  auto sprite = makeRef<Sprite>();
  if (!sprite->initWithTexture(texture)) return nullptr;
  return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  auto sprite = makeRef<Sprite>();
  if (!sprite->initWithTexture(texture, rect, rotated)) return nullptr;
  return sprite;
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::initWithFile(const std::string& fileName) {
  RefPtr<Texture2D> texture = TextureCache::getInstance().addImage(fileName);
  // A failed load stops here, before init runs.
  return texture && initWithTexture(texture.get());
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
  // An unknown name comes back as null, which initWithSpriteFrame turns into false.
  return initWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr || !init()) return false;
  setSpriteFrame(frame);
  return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
  if (texture == nullptr) return false;
  // Uses the size in points, not pixels, because the rectangle overload expects points.
  return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  if (texture == nullptr || !init()) return false;
  // Must come before setTextureRect: updateQuad needs the texture's pixel size to work out the
  // texture coordinates.
  texture_ = RefPtr<Texture2D>::retain(texture);
  setTextureRect(rect, rotated, rect.size);
  return true;
}

void Sprite::setTexture(Texture2D* texture) {
  if (texture == texture_.get()) return;
  texture_ = RefPtr<Texture2D>::retain(texture);
  // The old frame describes the old texture; if kept, getSpriteFrame would go on returning it. The
  // quad is rebuilt next because the same pixel rectangle covers a different share of a texture of
  // another size.
  frame_.reset();
  updateQuad();
}

void Sprite::setTexture(const std::string& fileName) {
  RefPtr<Texture2D> texture = TextureCache::getInstance().addImage(fileName);
  // A failed load leaves the present picture in place. On success, unlike the pointer overload,
  // this one also resets the rectangle and content size to the whole new texture.
  if (!texture) return;
  setTexture(texture.get());
  setTextureRect(Rect(Vec2(), texture->getContentSize()));
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (frame == nullptr) return;
  frame_ = RefPtr<SpriteFrame>::retain(frame);
  texture_ = RefPtr<Texture2D>::retain(frame->getTexture());
  // Set directly rather than through setOffsetPosition, and before setTextureRect, so that the
  // single updateQuad at the end sees texture, offset and rectangle together.
  unflippedOffset_ = frame->getOffset();
  setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(frameName));
}

RefPtr<SpriteFrame> Sprite::getSpriteFrame() const {
  if (frame_) return frame_;
  if (!texture_) return nullptr;
  // Builds a new frame on each call and does not store it, so two calls give different objects.
  // Offset and content size are multiplied back to pixels because frames store pixels: 50 points
  // at factor 2 are 100 pixels.
  return SpriteFrame::createWithTexture(texture_.get(), rectInPixels_, rotated_,
                                        unflippedOffset_ * renderscale::contentScaleFactor(),
                                        getContentSize() * renderscale::contentScaleFactor());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
  if (frame == nullptr) return false;
  if (frame == frame_.get()) return true;
  // A different frame object also counts as displayed when it shows the same pixel rectangle of
  // the same texture. Rotation, offset and untrimmed size are not compared.
  return frame->getTexture() == texture_.get() && frame->getRectInPixels() == rectInPixels_;
}

void Sprite::setTextureRect(const Rect& rect) {
  setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  rect_ = rect;
  rectInPixels_ = scaled(rect, renderscale::contentScaleFactor());
  rotated_ = rotated;
  // The content size has to be set before updateQuad, which centres the picture in it.
  setContentSize(untrimmedSize);
  updateQuad();
}

void Sprite::setOffsetPosition(const Vec2& offset) {
  unflippedOffset_ = offset;
  updateQuad();
}

void Sprite::setFlippedX(bool flipped) {
  if (flippedX_ == flipped) return;
  flippedX_ = flipped;
  updateQuad();
}

void Sprite::setFlippedY(bool flipped) {
  if (flippedY_ == flipped) return;
  flippedY_ = flipped;
  updateQuad();
}

BlendFunc Sprite::getBlendFunc() const {
  if (blendSet_) return blend_;
  // Worked out on each call, so the default follows a change of texture. A sprite without a
  // texture gets the premultiplied function.
  return texture_ && !texture_->hasPremultipliedAlpha() ? blend::kAlphaNonPremultiplied : blend::kAlphaPremultiplied;
}

void Sprite::setGLProgramState(GLProgramState* state) {
  state_ = RefPtr<GLProgramState>::retain(state);
}

void Sprite::setGLProgram(GLProgram* program) {
  state_ = GLProgramState::create(program);
}

GLProgramState* Sprite::getGLProgramState() const {
  // A state set on the sprite wins; otherwise the default is fetched from the cache on each call
  // and not stored in the sprite.
  if (state_) return state_.get();
  return GLProgramCache::getInstance().getGLProgramState(GLProgramCache::kPositionTextureColorNoMVP);
}

void Sprite::updateQuad() {
  // Positions: the trimmed rectangle placed in the content size at the (flipped) offset.
  const Size& content = getContentSize();
  // Negating the offset mirrors the trimmed picture about the content's centre. With content width
  // 100, picture width 60 and offset 10, x runs from 30 to 90; flipped, it runs from 10 to 70.
  const Vec2 offset(flippedX_ ? -unflippedOffset_.x : unflippedOffset_.x,
                    flippedY_ ? -unflippedOffset_.y : unflippedOffset_.y);
  const float x0 = (content.width - rect_.size.width) / 2 + offset.x;
  const float y0 = (content.height - rect_.size.height) / 2 + offset.y;
  const float x1 = x0 + rect_.size.width, y1 = y0 + rect_.size.height;
  quad_.bl.x = x0, quad_.bl.y = y0;
  quad_.br.x = x1, quad_.br.y = y0;
  quad_.tl.x = x0, quad_.tl.y = y1;
  quad_.tr.x = x1, quad_.tr.y = y1;
  // Positions are already set by now, so a sprite without a texture still has its layout; just the
  // texture coordinates are left as they were.
  if (!texture_) return;
  const Size texSize = texture_->getContentSizeInPixels();
  // Starts at zero because it is relative to the frame, not the texture, and spans the full
  // rectangle. The corners keep their places in a flip, so the mirroring of the picture itself is
  // left to the texture coordinates.
  const Rect whole(0, 0, rectInPixels_.size.width, rectInPixels_.size.height);
  applyTexCoords(quad_,
                 frameTexCoords(rectInPixels_, rotated_, texSize.width, texSize.height, whole, flippedX_, flippedY_));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
  GLRenderer* gl = GLRenderer::from(renderer);
  // Texture name 0 means there is no GL object to sample, as in headless runs. Empty or negative
  // rectangles are dropped too.
  if (gl == nullptr || !texture_ || texture_->getName() == 0 || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  // Works on a copy, since quad_ must stay in node space; transforming it in place would add the
  // transform again on each draw.
  V2F_C4B_T2F_Quad world = quad_;
  // Read at draw time, so colour and opacity changes need no call to updateQuad.
  const Color4B color = vertexColor(*this, texture_->hasPremultipliedAlpha());
  for (V2F_C4B_T2F* v : {&world.bl, &world.br, &world.tl, &world.tr}) {
    const Vec2 p = transform.apply(Vec2(v->x, v->y));
    v->x = p.x, v->y = p.y;
    v->color = color;
  }
  gl->addQuads(texture_->getName(), getGLProgramState(), getBlendFunc(), &world, 1);
}

}  // namespace engine
