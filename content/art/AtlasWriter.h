// AtlasWriter: one texture atlas being assembled: frames are added with their pictures, then
// pack() places them with the skyline packer and write() saves the texture and its property list
// (the XML layout of format 2 that the engine's sprite-frame cache reads: for each frame its
// rectangle, no offset, not rotated, untrimmed size; the metadata names the texture).
//
// Owns copies of the frame pictures until written.
#pragma once

#include "engine/render/Image.h"

#include <string>
#include <vector>

namespace art {

class AtlasWriter {
public:
  explicit AtlasWriter(std::string textureName) : textureName_(std::move(textureName)) {}

  void add(const std::string& frameName, engine::Image picture);
  bool empty() const { return frames_.empty(); }
  std::size_t frameCount() const { return frames_.size(); }

  // Writes "<folder>/<plist>" and "<folder>/<texture>". False with `error` set when the frames do
  // not fit `maxSize` or a file cannot be written.
  bool write(const std::string& folder, const std::string& plistName, int padding, int maxSize, std::string& error);

  // The property-list text for frames placed at the given rectangles.
  struct Placed {
    std::string name;
    int x, y, width, height;
  };
  static std::string plistText(const std::vector<Placed>& frames, const std::string& textureName, int width,
                               int height);

private:
  struct Frame {
    std::string name;
    engine::Image picture;
  };
  std::string textureName_;
  std::vector<Frame> frames_;
};

}  // namespace art
