// Label: a node showing text, either with a bitmap font (.fnt, one quad per glyph from the
// font's page textures) or with a system/TrueType font rasterised by FreeType into a texture of
// its own. Alignment (horizontal and, within given dimensions, vertical), a width to wrap to,
// a drop shadow (offset and colour, drawn under the text; blur is not supported), and the text
// colour. Its content size is the laid-out text block in points, known at once after each
// change, also headless (the GL texture of a system-font label is made at its first draw).
// Retains its font and texture. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TtfFont.h"

#include <string>
#include <vector>

namespace engine {

class Label : public Node {
public:
  // Null when the font cannot be loaded.
  static RefPtr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                        TextHAlignment alignment = TextHAlignment::Left, int maxLineWidth = 0);
  // fontName: a family name such as "Droid Sans" or a font file (see TtfFont::resolve).
  static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                            const Size& dimensions = Size(),
                                            TextHAlignment hAlignment = TextHAlignment::Left,
                                            TextVAlignment vAlignment = TextVAlignment::Top);
  static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                     const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                                     TextVAlignment vAlignment = TextVAlignment::Top);

  bool init() override;
  bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment, int maxLineWidth);
  bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                          TextHAlignment hAlignment, TextVAlignment vAlignment);

  virtual void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  // Characters (code points) of the text.
  std::size_t getStringLength() const;

  bool isBMFont() const { return bmFont_ != nullptr; }
  bool setBMFontFilePath(const std::string& fntFile);
  void setSystemFontName(const std::string& fontName);
  const std::string& getSystemFontName() const { return fontName_; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return fontSize_; }

  void setAlignment(TextHAlignment h);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
  void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlignment_, v); }
  TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
  TextVAlignment getVerticalAlignment() const { return vAlignment_; }
  // Box in points; a zero width means no wrapping, a zero height as tall as the text.
  void setDimensions(float width, float height);
  const Size& getDimensions() const { return dimensions_; }
  void setWidth(float width) { setDimensions(width, dimensions_.height); }
  void setMaxLineWidth(float width) { setWidth(width); }
  int getLineCount() const { return lineCount_; }

  // The text colour, multiplied with the node's colour and opacity.
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return textColor_; }
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2), int blurRadius = 0);
  void disableShadow() { shadow_ = false; }
  bool isShadowEnabled() const { return shadow_; }

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

  void draw(Renderer& renderer, const AffineTransform& transform) override;

  // The rasterised text of a system-font label (coverage per pixel), for tests.
  const TextBitmap& getTextBitmap() const { return bitmap_; }

private:
  struct GlyphQuad {
    int page;
    V2F_C4B_T2F_Quad quad;  // node space; colour set when drawn
  };
  void relayout();
  void layoutBitmapFont();
  void layoutSystemFont();
  void drawQuads(class GLRenderer& gl, const AffineTransform& transform, const Vec2& offset, const Color4B& color);

  std::string text_;
  RefPtr<BitmapFont> bmFont_;
  std::string fontName_;
  float fontSize_ = 12;
  TextHAlignment hAlignment_ = TextHAlignment::Left;
  TextVAlignment vAlignment_ = TextVAlignment::Top;
  Size dimensions_;
  int lineCount_ = 0;
  Color4B textColor_{255, 255, 255, 255};
  bool shadow_ = false;
  Color4B shadowColor_{0, 0, 0, 128};
  Size shadowOffset_;
  BlendFunc blend_ = blend::kAlphaPremultiplied;

  std::vector<GlyphQuad> glyphs_;  // bitmap font
  TextBitmap bitmap_;              // system font
  RefPtr<Texture2D> texture_;      // system font, made when first drawn
  bool textureDirty_ = false;
};

}  // namespace engine
