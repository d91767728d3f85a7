// A loaded bitmap font: the parsed .fnt descriptor and its page textures (through the texture
// cache, looked up beside the .fnt file). Fonts are cached by the .fnt file's full path until
// purgeCachedData(). Retains its page textures. Works headless (textures then have sizes only).
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/text/BMFontFile.h"

#include <string>
#include <vector>

namespace engine {

class BitmapFont : public Ref {
public:
  // The font of a .fnt file, loading it on first use. Null when the file, its descriptor or a
  // page image cannot be read.
  static RefPtr<BitmapFont> get(const std::string& fntFile);
  // The bitmap-font cache purge: forgets every cached font (labels keep theirs).
  static void purgeCachedData();

  const BMFontFile& getFile() const { return file_; }
  Texture2D* getPage(int page) const;

private:
  BMFontFile file_;
  std::vector<RefPtr<Texture2D>> pages_;
};

}  // namespace engine
