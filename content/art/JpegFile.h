// JpegFile: writes and reads baseline JPEG files with libjpeg, for the pictures the game loads
// under ".jpg" names. RGB only: alpha is dropped on writing (the pictures are opaque).
//
// Stateless.
#pragma once

#include "engine/render/Image.h"

#include <string>

namespace art {

class JpegFile {
public:
  static bool write(const engine::Image& image, const std::string& path, int quality = 92);
  // Decodes into opaque RGBA. False on a missing or invalid file.
  static bool read(const std::string& path, engine::Image& out);
};

}  // namespace art
