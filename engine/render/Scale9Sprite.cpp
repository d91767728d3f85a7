/*
 * Stretches a sprite frame over the node's size by cutting it into a 3×3 grid, so the corners keep
 * their size while edges and centre stretch. Creation, setCapInsets and setContentSize all lead to
 * updateQuads, which caches nine quads in node points with their texture coordinates. draw() then
 * only copies these, applies transform and colour, and queues them as one run.
 */
#include "engine/render/Scale9Sprite.h"

#include "engine/render/FrameGeometry.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderScale.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

#include <algorithm>

namespace engine {

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& name, const Rect& capInsets) {
  // A cached sprite frame of this name wins over an image file. When neither is found the frame
  // stays null and createWithSpriteFrame returns null.
  RefPtr<SpriteFrame> frame = RefPtr<SpriteFrame>::retain(SpriteFrameCache::getInstance().getSpriteFrameByName(name));
  if (!frame) {
    RefPtr<Texture2D> texture = TextureCache::getInstance().addImage(name);
    if (texture) frame = SpriteFrame::createWithTexture(texture.get());
  }
  return createWithSpriteFrame(frame.get(), capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  auto sprite = makeRef<Scale9Sprite>();
  if (!sprite->initWithSpriteFrame(frame, capInsets)) return nullptr;
  return sprite;
}

bool Scale9Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (frame == nullptr || !init()) return false;
  frame_ = RefPtr<SpriteFrame>::retain(frame);
  originalSize_ = frame->getRect().size;
  // The blend function has to agree with how the texture stores colour; draw() makes the same
  // distinction for the vertex colour.
  if (frame->getTexture() != nullptr && !frame->getTexture()->hasPremultipliedAlpha())
    blend_ = blend::kAlphaNonPremultiplied;
  capInsets_ = capInsets;
  // The base class version is called on purpose: the insets are not worked out yet, and
  // setCapInsets below builds the quads once both size and insets are known.
  Node::setContentSize(originalSize_);
  setCapInsets(capInsets);
  return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
  capInsets_ = capInsets;
  // Insets without an area mean equal thirds: a 90×60 picture gets its centre at (30, 20), sized
  // 30×20.
  if (capInsets.size.width <= 0 || capInsets.size.height <= 0) {
    insets_ =
        Rect(originalSize_.width / 3, originalSize_.height / 3, originalSize_.width / 3, originalSize_.height / 3);
  } else {
    // Keep the centre inside the picture.
    const float x0 = std::clamp(capInsets.getMinX(), 0.0f, originalSize_.width);
    const float y0 = std::clamp(capInsets.getMinY(), 0.0f, originalSize_.height);
    // The far edges are clamped from the near ones upwards, so the centre never gets a negative
    // size. With a picture 100 wide, insets from 80 to 130 become 80 to 100, leaving a right cap
    // of width 0.
    const float x1 = std::clamp(capInsets.getMaxX(), x0, originalSize_.width);
    const float y1 = std::clamp(capInsets.getMaxY(), y0, originalSize_.height);
    insets_ = Rect(x0, y0, x1 - x0, y1 - y0);
  }
  updateQuads();
}

void Scale9Sprite::setContentSize(const Size& size) {
  Node::setContentSize(size);
  updateQuads();
}

void Scale9Sprite::updateQuads() {
  // Without a frame or texture the quads stay as they are; draw() skips the node under the same
  // conditions.
  if (!frame_ || frame_->getTexture() == nullptr) return;
  const Size& size = getContentSize();
  // Picture columns and rows (points, y down from the top): left cap, centre, right cap.
  const float srcX[4] = {0, insets_.getMinX(), insets_.getMaxX(), originalSize_.width};
  const float srcY[4] = {0, insets_.getMinY(), insets_.getMaxY(), originalSize_.height};
  // Node columns (x right) and rows (y up). Caps keep their size unless the node is smaller
  // than both caps together; then they shrink in proportion and the centre vanishes.
  const auto spans = [](float before, float after, float total, float out[4]) {
    float scale = 1;
    // Example: caps of 20 and 30 in a total of 25 give scale 0.5 and edges 0, 10, 10, 25, so the
    // centre is empty. The second test keeps the divisor above zero.
    if (before + after > total && before + after > 0) scale = total / (before + after);
    out[0] = 0;
    out[1] = before * scale;
    out[2] = total - after * scale;
    out[3] = total;
  };
  float dstX[4], dstYUp[4];
  spans(srcX[1], srcX[3] - srcX[2], size.width, dstX);
  // Rows from the bottom: the picture's bottom cap comes first.
  spans(srcY[3] - srcY[2], srcY[1], size.height, dstYUp);

  // Insets and picture size are in points while the frame's rectangle is in pixels, hence this
  // factor. It is read only here, so a changed factor shows after the next updateQuads.
  const float s = renderscale::contentScaleFactor();
  Texture2D* texture = frame_->getTexture();
  const Size texSize = texture->getContentSizeInPixels();
  for (int row = 0; row < 3; ++row) {    // from the bottom
    for (int col = 0; col < 3; ++col) {  // from the left
      // Source part of the picture in pixels: row 0 (bottom) is the picture's last row band.
      const int srcRow = 2 - row;
      // The part is relative to the unrotated picture, measured from its top-left corner; the
      // frame's place on the texture and its rotation are passed separately below.
      const Rect part(srcX[col] * s, srcY[srcRow] * s, (srcX[col + 1] - srcX[col]) * s,
                      (srcY[srcRow + 1] - srcY[srcRow]) * s);
      V2F_C4B_T2F_Quad& q = quads_[row * 3 + col];
      q.bl.x = dstX[col], q.bl.y = dstYUp[row];
      q.br.x = dstX[col + 1], q.br.y = dstYUp[row];
      q.tl.x = dstX[col], q.tl.y = dstYUp[row + 1];
      q.tr.x = dstX[col + 1], q.tr.y = dstYUp[row + 1];
      applyTexCoords(
          q, frameTexCoords(frame_->getRectInPixels(), frame_->isRotated(), texSize.width, texSize.height, part));
    }
  }
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
  GLRenderer* gl = GLRenderer::from(renderer);
  // A texture name of 0 means there is no GL texture to sample, so nothing is queued.
  if (gl == nullptr || !frame_ || frame_->getTexture() == nullptr || frame_->getTexture()->getName() == 0) return;
  const Color3B& c = getDisplayedColor();
  const std::uint8_t a = getDisplayedOpacity();
  const bool premultiplied = frame_->getTexture()->hasPremultipliedAlpha();
  // Premultiplied textures need a vertex colour already multiplied by opacity; for others the
  // colour stays whole and the alpha goes along separately.
  const Color4B color =
      premultiplied ? Color4B(static_cast<std::uint8_t>(c.r * a / 255), static_cast<std::uint8_t>(c.g * a / 255),
                              static_cast<std::uint8_t>(c.b * a / 255), a)
                    : Color4B(c, a);
  // Works on a copy, since quads_ must stay in node points for the next frame's transform.
  std::array<V2F_C4B_T2F_Quad, 9> world = quads_;
  for (V2F_C4B_T2F_Quad& q : world) {
    for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
      const Vec2 p = transform.apply(Vec2(v->x, v->y));
      v->x = p.x, v->y = p.y;
      v->color = color;
    }
  }
  GLProgramState* state = GLProgramCache::getInstance().getGLProgramState(GLProgramCache::kPositionTextureColorNoMVP);
  // addQuads copies the quads, so the local array may go out of scope before the queue runs. All
  // nine share texture, state and blend function and therefore fit one batch.
  gl->addQuads(frame_->getTexture()->getName(), state, blend_, world.data(), world.size());
}

}  // namespace engine
