/*
 * Paints a piece once at its design size and derives each set's picture from that canvas, either
 * enlarging it or, for finestBase pieces, reducing it. The size methods give the same dimensions
 * without painting.
 */
#include "content/art/ImageSets.h"

namespace art {

const std::vector<ImageSet>& ImageSets::all() {
  static const std::vector<ImageSet> sets = {{"x1", 1}, {"x2", 2}, {"x4", 4}};
  return sets;
}

Canvas ImageSets::paint(const ArtPiece& piece) {
  Canvas canvas(piece.width, piece.height);
  piece.paint(canvas);
  return canvas;
}

// The +3 rounds up, matching reduce(): a finestBase width of 5 gives 2, 3 and 5 at factors 1, 2
// and 4.
int ImageSets::widthAt(const ArtPiece& piece, int factor) {
  return piece.finestBase ? (piece.width * factor + 3) / 4 : piece.width * factor;
}

int ImageSets::heightAt(const ArtPiece& piece, int factor) {
  return piece.finestBase ? (piece.height * factor + 3) / 4 : piece.height * factor;
}

engine::Image ImageSets::forSet(const ArtPiece& piece, const Canvas& base, int factor) {
  // Factors 1, 2 and 4 become reductions by 4, 2 and 1; the last copies the picture unchanged.
  if (piece.finestBase) return reduce(base.image(), 4 / factor);
  return enlarge(base.image(), factor);
}

engine::Image ImageSets::enlarge(const engine::Image& source, int factor) {
  engine::Image out(source.width() * factor, source.height() * factor);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      // Integer division repeats pixels: at factor 4, output columns 4 to 7 all read source column
      // 1.
      const std::uint8_t* p = source.pixel(x / factor, y / factor);
      out.setPixel(x, y, p[0], p[1], p[2], p[3]);
    }
  return out;
}

engine::Image ImageSets::reduce(const engine::Image& source, int factor) {
  engine::Image out((source.width() + factor - 1) / factor, (source.height() + factor - 1) / factor);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const std::uint8_t* p = source.pixel(x * factor, y * factor);
      out.setPixel(x, y, p[0], p[1], p[2], p[3]);
    }
  return out;
}

}  // namespace art
