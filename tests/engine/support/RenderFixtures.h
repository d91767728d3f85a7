// Small image, atlas and bitmap-font files written into a test's temporary directory, and a
// reset of the engine singletons the renderer tests touch. Header-only (shared by the engine and
// extension test programs).
#pragma once

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/text/BitmapFont.h"

#include <array>
#include <functional>
#include <string>

namespace enginetest {

using Pixel = std::array<std::uint8_t, 4>;

// An image whose pixel (x, y from the top) is fn(x, y).
inline engine::Image makeImage(int w, int h, const std::function<Pixel(int, int)>& fn) {
  engine::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Pixel p = fn(x, y);
      image.setPixel(x, y, p[0], p[1], p[2], p[3]);
    }
  return image;
}

inline std::string writePng(const std::string& path, const engine::Image& image) {
  image.savePng(path);
  return path;
}

// Fresh engine state: a new director, file utilities and empty caches.
inline void resetEngine() {
  engine::SpriteFrameCache::getInstance().removeSpriteFrames();
  engine::TextureCache::getInstance().removeAllTextures();
  engine::BitmapFont::purgeCachedData();
  engine::Director::resetInstance();
  engine::FileUtils::resetInstance();
}

// A format-2 property list with the given frames: each entry is name, x, y, w, h, rotated.
struct AtlasFrameSpec {
  std::string name;
  int x, y, w, h;
  bool rotated;
};

inline std::string atlasPlist(const std::string& textureName, const std::vector<AtlasFrameSpec>& frames) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
  for (const AtlasFrameSpec& f : frames) {
    const std::string rect = "{{" + std::to_string(f.x) + "," + std::to_string(f.y) + "},{" + std::to_string(f.w) +
                             "," + std::to_string(f.h) + "}}";
    xml += "<key>" + f.name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key>" + (f.rotated ? "<true/>" : "<false/>") +
           "<key>sourceSize</key><string>{" + std::to_string(f.w) + "," + std::to_string(f.h) + "}</string></dict>";
  }
  xml += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>" +
         textureName + "</string></dict></dict></plist>";
  return xml;
}

// A tiny bitmap font: page "tiny.png" 16 × 8 opaque white where glyphs are; 'A' 4 × 6 at (0, 0)
// drawn 1 below the line top with advance 5; 'B' 3 × 6 at (5, 0), 1 right and 2 below, advance 5;
// space advance 3; line height 8.
inline const char* kTinyFont =
    "info face=\"Tiny\" size=8 bold=0 italic=0\n"
    "common lineHeight=8 base=6 scaleW=16 scaleH=8 pages=1 packed=0\n"
    "page id=0 file=\"tiny.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=4 height=6 xoffset=0 yoffset=1 xadvance=5 page=0 chnl=15\n"
    "char id=66 x=5 y=0 width=3 height=6 xoffset=1 yoffset=2 xadvance=5 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n";

inline engine::Image tinyFontPage() {
  return makeImage(16, 8, [](int x, int y) -> Pixel {
    const bool a = x < 4 && y < 6;
    const bool b = x >= 5 && x < 8 && y < 6;
    return (a || b) ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 0};
  });
}

}  // namespace enginetest
