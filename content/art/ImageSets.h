// ImageSets: the three image sets the game chooses from ("x1", "x2", "x4") and how a picture of
// the art book becomes each of them. A base picture (x1) is enlarged two and four times by exact
// nearest-neighbour scaling: every base pixel becomes a 2 x 2 or 4 x 4 block. A picture measured
// in pixels of the finest set (hair heads and cells) is drawn at the x4 size and reduced by
// taking the top-left pixel of each 2 x 2 or 4 x 4 block, a partial block at the edge counting
// as one (its size is rounded up).
//
// Stateless.
#pragma once

#include "content/art/ArtBook.h"
#include "engine/render/Image.h"

#include <string>
#include <vector>

namespace art {

struct ImageSet {
  std::string folder;  // "x1", "x2", "x4"
  int factor;          // 1, 2, 4: pixels per base pixel
};

class ImageSets {
public:
  static const std::vector<ImageSet>& all();

  // The picture painted at its base size.
  static Canvas paint(const ArtPiece& piece);
  // The size of the picture in a set.
  static int widthAt(const ArtPiece& piece, int factor);
  static int heightAt(const ArtPiece& piece, int factor);
  // The picture for a set, from its painted base.
  static engine::Image forSet(const ArtPiece& piece, const Canvas& base, int factor);

  // Nearest-neighbour enlargement by a whole factor.
  static engine::Image enlarge(const engine::Image& source, int factor);
  // Reduction by a whole factor, sampling the top-left pixel of each block.
  static engine::Image reduce(const engine::Image& source, int factor);
};

}  // namespace art
