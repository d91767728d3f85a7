// OggFile: encodes mono float samples as an Ogg Vorbis file with libvorbisenc (variable bit
// rate). The stream serial number is fixed, so the same samples give the same file.
//
// Stateless.
#pragma once

#include <string>
#include <vector>

namespace art {

class OggFile {
public:
  static bool write(const std::string& path, const std::vector<float>& samples, int rate, float quality = 0.2f);
};

}  // namespace art
