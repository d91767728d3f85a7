// ZkNodeFactory: the sprites and labels the screens build, made so that missing content never
// leaves a screen without its node. A picture name is tried as an atlas frame, then as an image
// file; when neither exists the sprite is an empty one (no texture, draws nothing) that still
// takes positions, actions and children. A label whose bitmap font cannot be read falls back to
// the system font "Droid Sans", and to an empty label when no font can be read at all, keeping
// its text either way.
//
// Stateless; every function returns a new node owned by the caller. Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

#include <string>

namespace zkextension {

class ZkNodeFactory {
public:
  // The size system-font fallbacks use for a bitmap font of unknown size.
  static constexpr float kFallbackFontSize = 12.0f;

  // Frame, then file, then an empty sprite; never null.
  static engine::RefPtr<engine::Sprite> sprite(const std::string& name);
  // Shows another picture on an existing sprite (frame, then file); false and unchanged when
  // neither exists.
  static bool setPicture(engine::Sprite* sprite, const std::string& name);
  // Whether a frame or a file of that name exists.
  static bool hasPicture(const std::string& name);
  // Bitmap-font label, falling back as above; never null.
  static engine::RefPtr<engine::Label> bitmapLabel(const std::string& fntFile, const std::string& text,
                                                   engine::TextHAlignment alignment = engine::TextHAlignment::Left);
  // System-font label ("Droid Sans" when fontName is empty); an empty label keeping the text
  // when the font cannot be read; never null.
  static engine::RefPtr<engine::Label> systemLabel(const std::string& text, const std::string& fontName, float size);
};

}  // namespace zkextension
