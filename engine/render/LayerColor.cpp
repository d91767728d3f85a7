/*
 * Fills a rectangle of the node's content size with its displayed colour and opacity. The create
 * and init variants all end in the three-argument initWithColor, which stores colour, opacity and
 * size in the node itself. draw() reads them back each time, so a later change to any of them
 * needs no rebuilding of geometry.
 */
#include "engine/render/LayerColor.h"

#include "engine/Director.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/WhiteTexture.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create() {
  return createWithInit<LayerColor>();
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
  auto layer = makeRef<LayerColor>();
  if (!layer->initWithColor(color)) return nullptr;
  return layer;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
  auto layer = makeRef<LayerColor>();
  if (!layer->initWithColor(color, width, height)) return nullptr;
  return layer;
}

bool LayerColor::init() {
  return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
  const Size size = Director::getInstance()->getWinSize();
  // Takes the director's size as it is at this moment and stores it as the layer's own content
  // size.
  return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  if (!Layer::init()) return false;
  setColor(Color3B(color.r, color.g, color.b));
  // Alpha is kept as the node's opacity, apart from the colour, and draw() combines the two again.
  setOpacity(color.a);
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::changeWidth(float width) {
  setContentSize(Size(width, getContentSize().height));
}
void LayerColor::changeHeight(float height) {
  setContentSize(Size(getContentSize().width, height));
}
void LayerColor::changeWidthAndHeight(float width, float height) {
  setContentSize(Size(width, height));
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
  GLRenderer* gl = GLRenderer::from(renderer);
  Texture2D* white = whiteTexture();
  if (gl == nullptr || white == nullptr) return;
  const Color3B& c = getDisplayedColor();
  const std::uint8_t a = getDisplayedOpacity();
  // Premultiplies in int arithmetic, so the product cannot overflow a byte, and truncates: red 200
  // at opacity 128 gives 25600 / 255 = 100. At opacity 255 the colour is unchanged.
  const Color4B color(static_cast<std::uint8_t>(c.r * a / 255), static_cast<std::uint8_t>(c.g * a / 255),
                      static_cast<std::uint8_t>(c.b * a / 255), a);
  const Size& size = getContentSize();
  V2F_C4B_T2F_Quad q;
  // Each corner is transformed on its own, so a rotated or skewed layer keeps its shape; the
  // renderer expects world points.
  const Vec2 bl = transform.apply(Vec2(0, 0)), br = transform.apply(Vec2(size.width, 0));
  const Vec2 tl = transform.apply(Vec2(0, size.height)), tr = transform.apply(Vec2(size.width, size.height));
  q.bl = {bl.x, bl.y, color, 0, 1};
  q.br = {br.x, br.y, color, 1, 1};
  q.tl = {tl.x, tl.y, color, 0, 0};
  q.tr = {tr.x, tr.y, color, 1, 0};
  GLProgramState* state = GLProgramCache::getInstance().getGLProgramState(GLProgramCache::kPositionTextureColorNoMVP);
  // An opaque colour drawn over what is below (premultiplied blending of alpha 255 replaces it).
  if (a == 255 && blend_ == blend::kAlphaPremultiplied)
    gl->addOpaqueFill(white->getName(), state, blend_, q, color);
  else
    gl->addQuads(white->getName(), state, blend_, &q, 1);
}

}  // namespace engine
