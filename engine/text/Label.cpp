/*
 * Lays text out when it changes and draws it as textured quads. relayout takes the bitmap-font
 * path when bmFont_ is set and the system-font path otherwise; both update the line count and
 * content size. The first stores a quad per glyph, the second a coverage bitmap that draw uploads
 * once a GL context exists. Colour, opacity and shadow are applied at draw time, so changing them
 * needs no new layout. Layout runs in pixels, and the content scale factor converts to and from
 * points.
 */
#include "engine/text/Label.h"

#include "engine/render/Configuration.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/RenderScale.h"
#include "engine/text/BMFontLayout.h"
#include "core/Utf8.h"

#include <cmath>

namespace engine {

namespace {

// The products are computed as int, so they do not overflow a byte, and division truncates: (255,
// 128, 0) at alpha 128 becomes (128, 64, 0, 128).
Color4B premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  return {static_cast<std::uint8_t>(r * a / 255), static_cast<std::uint8_t>(g * a / 255),
          static_cast<std::uint8_t>(b * a / 255), a};
}

}  // namespace

RefPtr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                                      int maxLineWidth) {
  auto label = makeRef<Label>();
  if (!label->initWithBMFont(fntFile, text, alignment, maxLineWidth)) return nullptr;
  return label;
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                          const Size& dimensions, TextHAlignment h, TextVAlignment v) {
  auto label = makeRef<Label>();
  if (!label->initWithSystemFont(text, fontName, fontSize, dimensions, h, v)) return nullptr;
  return label;
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   const Size& dimensions, TextHAlignment h, TextVAlignment v) {
  return createWithSystemFont(text, fontFile, fontSize, dimensions, h, v);
}

bool Label::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                           int maxLineWidth) {
  if (!init()) return false;
  bmFont_ = BitmapFont::get(fntFile);
  if (!bmFont_) return false;
  text_ = text;
  hAlignment_ = alignment;
  // The zero height lets the content height follow the text.
  dimensions_ = Size(static_cast<float>(maxLineWidth), 0);
  relayout();
  return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment h, TextVAlignment v) {
  if (!init()) return false;
  // Looks the font up early, so an unknown name fails creation instead of giving an empty label.
  if (TtfFont::shared(fontName) == nullptr) return false;
  text_ = text;
  fontName_ = fontName;
  fontSize_ = fontSize;
  dimensions_ = dimensions;
  hAlignment_ = h;
  vAlignment_ = v;
  relayout();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

std::size_t Label::getStringLength() const {
  return core::utf8::characterCount(text_);
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
  RefPtr<BitmapFont> font = BitmapFont::get(fntFile);
  // A failed load leaves the current font and layout in place.
  if (!font) return false;
  bmFont_ = font;
  relayout();
  return true;
}

void Label::setSystemFontName(const std::string& fontName) {
  if (TtfFont::shared(fontName) == nullptr) return;
  fontName_ = fontName;
  // Dropping the bitmap font is what switches relayout and draw to the system-font path.
  bmFont_.reset();
  relayout();
}

void Label::setSystemFontSize(float size) {
  fontSize_ = size;
  // With a bitmap font the size is only remembered; it takes effect if the label changes to a
  // system font.
  if (!bmFont_) relayout();
}

void Label::setAlignment(TextHAlignment h) {
  setAlignment(h, vAlignment_);
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  if (h == hAlignment_ && v == vAlignment_) return;
  hAlignment_ = h;
  vAlignment_ = v;
  relayout();
}

void Label::setDimensions(float width, float height) {
  dimensions_ = Size(width, height);
  relayout();
}

void Label::setTextColor(const Color4B& color) {
  textColor_ = color;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int /*blurRadius*/) {
  shadow_ = true;
  shadowColor_ = color;
  shadowOffset_ = offset;
}

void Label::relayout() {
  if (bmFont_)
    layoutBitmapFont();
  else
    layoutSystemFont();
}

void Label::layoutBitmapFont() {
  const float s = renderscale::contentScaleFactor();
  const BMFontFile& file = bmFont_->getFile();
  // A width of 100 points at scale 2 wraps at 200 pixels. A width that rounds to 0 turns wrapping
  // off.
  const int maxWidth = static_cast<int>(std::lround(dimensions_.width * s));
  const BMFontLayoutResult layout = layoutBMFont(file, core::utf8::decode(text_), maxWidth, hAlignment_);
  lineCount_ = layout.lineCount;
  const float textHeight = layout.height / s;
  const Size content(dimensions_.width > 0 ? dimensions_.width : layout.width / s,
                     dimensions_.height > 0 ? dimensions_.height : textHeight);
  // For a content height of 100 and text 40 high, this becomes 30 when centred and 60 at the
  // bottom. Text taller than the box makes it negative, so the text sticks out above the box.
  float top = 0;  // from the content's top edge down to the text block's top
  if (vAlignment_ == TextVAlignment::Center)
    top = (content.height - textHeight) / 2;
  else if (vAlignment_ == TextVAlignment::Bottom)
    top = content.height - textHeight;

  glyphs_.clear();
  glyphs_.reserve(layout.glyphs.size());
  for (const BMFontPlacedGlyph& placed : layout.glyphs) {
    const BMFontGlyph& g = *placed.glyph;
    Texture2D* page = bmFont_->getPage(g.page);
    if (page == nullptr) continue;
    // Texture coordinates are divided by the page's actual pixel size; the scaleW and scaleH of
    // the descriptor play no part.
    const float texW = static_cast<float>(page->getPixelsWide()), texH = static_cast<float>(page->getPixelsHigh());
    const float x0 = placed.x / s, x1 = (placed.x + g.width) / s;
    // Layout counts y down from the top, node space up from the bottom. With content height 50,
    // scale 1 and top 0, a glyph 20 high placed at y 10 spans 40 down to 20.
    const float y1 = content.height - top - placed.y / s, y0 = y1 - g.height / s;
    const float u0 = g.x / texW, u1 = (g.x + g.width) / texW;
    const float v0 = g.y / texH, v1 = (g.y + g.height) / texH;
    GlyphQuad gq{g.page, {}};
    // v grows downwards in the page image, so the bottom corners take v1 and the top corners v0.
    gq.quad.bl = {x0, y0, {}, u0, v1};
    gq.quad.br = {x1, y0, {}, u1, v1};
    gq.quad.tl = {x0, y1, {}, u0, v0};
    gq.quad.tr = {x1, y1, {}, u1, v0};
    glyphs_.push_back(gq);
  }
  setContentSize(content);
}

void Label::layoutSystemFont() {
  TtfFont* font = TtfFont::shared(fontName_);
  const float s = renderscale::contentScaleFactor();
  // Without a font the bitmap is emptied, which gives a content size of zero and nothing to draw.
  if (font == nullptr) {
    bitmap_ = TextBitmap();
  } else {
    TextBox box;
    box.width = static_cast<int>(std::lround(dimensions_.width * s));
    box.height = static_cast<int>(std::lround(dimensions_.height * s));
    box.hAlign = hAlignment_;
    box.vAlign = vAlignment_;
    // The box goes to the rasteriser, so alignment is already part of the bitmap; the content size
    // is then taken from the bitmap and not from dimensions_.
    bitmap_ = font->render(text_, static_cast<int>(std::lround(fontSize_ * s)), box);
  }
  lineCount_ = bitmap_.lineCount;
  // Only marks the texture as outdated: layout needs no GL, and draw does the upload.
  textureDirty_ = true;
  setContentSize(Size(bitmap_.width / s, bitmap_.height / s));
}

void Label::drawQuads(GLRenderer& gl, const AffineTransform& transform, const Vec2& offset, const Color4B& color) {
  GLProgramState* state = GLProgramCache::getInstance().getGLProgramState(GLProgramCache::kPositionTextureColorNoMVP);
  // Takes the quad by value, so the stored glyph quads stay in node space and can be reused for
  // the shadow, the text and later frames.
  const auto place = [&](V2F_C4B_T2F_Quad q) {
    for (V2F_C4B_T2F* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
      // The offset is added before the transform, so the shadow's displacement rotates and scales
      // with the node.
      const Vec2 p = transform.apply(Vec2(v->x + offset.x, v->y + offset.y));
      v->x = p.x, v->y = p.y;
      v->color = color;
    }
    return q;
  };
  if (bmFont_) {
    for (const GlyphQuad& g : glyphs_) {
      Texture2D* page = bmFont_->getPage(g.page);
      if (page == nullptr || page->getName() == 0) continue;
      const V2F_C4B_T2F_Quad q = place(g.quad);
      const BlendFunc blend = page->hasPremultipliedAlpha() ? blend_ : blend::kAlphaNonPremultiplied;
      gl.addQuads(page->getName(), state, blend, &q, 1);
    }
    return;
  }
  if (!texture_ || texture_->getName() == 0) return;
  const Size& size = getContentSize();
  V2F_C4B_T2F_Quad q;
  // One quad covers the whole content rectangle, with the bitmap's first row (v 0) at the top.
  q.bl = {0, 0, {}, 0, 1};
  q.br = {size.width, 0, {}, 1, 1};
  q.tl = {0, size.height, {}, 0, 0};
  q.tr = {size.width, size.height, {}, 1, 0};
  const V2F_C4B_T2F_Quad placed = place(q);
  gl.addQuads(texture_->getName(), state, blend_, &placed, 1);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
  GLRenderer* gl = GLRenderer::from(renderer);
  if (gl == nullptr || text_.empty()) return;
  // Without a context the flag stays set, so the upload waits for the first draw that has one.
  if (!bmFont_ && textureDirty_ && Configuration::getInstance().hasContext()) {
    textureDirty_ = false;
    if (bitmap_.width > 0 && bitmap_.height > 0) {
      // White ink with premultiplied coverage: the vertex colour tints it.
      std::vector<std::uint8_t> rgba(bitmap_.coverage.size() * 4);
      for (std::size_t i = 0; i < bitmap_.coverage.size(); ++i) {
        const std::uint8_t c = bitmap_.coverage[i];
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = rgba[i * 4 + 3] = c;
      }
      // An existing texture is updated where possible; a new one is made when there is none or the
      // update fails.
      if (!texture_ || !texture_->updateWithData(rgba.data(), bitmap_.width, bitmap_.height))
        texture_ = Texture2D::createWithData(rgba.data(), bitmap_.width, bitmap_.height, true);
    } else {
      // Dropping the texture keeps the previous text from being drawn, since drawQuads returns
      // when there is none.
      texture_.reset();
    }
  }
  const Color3B& c = getDisplayedColor();
  const std::uint8_t opacity = getDisplayedOpacity();
  // Drawn first so that the text lies over it. The shadow follows the node's opacity but not its
  // colour: alpha 128 at opacity 128 gives 64.
  if (shadow_) {
    const auto a = static_cast<std::uint8_t>(shadowColor_.a * opacity / 255);
    drawQuads(*gl, transform, Vec2(shadowOffset_.width, shadowOffset_.height),
              premultiplied(shadowColor_.r, shadowColor_.g, shadowColor_.b, a));
  }
  const auto a = static_cast<std::uint8_t>(textColor_.a * opacity / 255);
  // Node and text colours multiply per channel, so white text on a red node comes out red;
  // premultiplied then scales the product by the combined alpha.
  drawQuads(*gl, transform, Vec2(),
            premultiplied(static_cast<std::uint8_t>(c.r * textColor_.r / 255),
                          static_cast<std::uint8_t>(c.g * textColor_.g / 255),
                          static_cast<std::uint8_t>(c.b * textColor_.b / 255), a));
}

}  // namespace engine
