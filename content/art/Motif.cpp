/*
 * Layers collect as coarse masks; render enlarges each in the order added, colours it on a scratch
 * canvas and outlines the finished symbol once.
 */
#include "content/art/Motif.h"

namespace art {

// The reference points into the vector, so adding another layer can invalidate it; finish one mask
// before asking for the next.
Mask& Motif::layer(const Ramp& ramp) {
  layers_.push_back({Mask(grid_, grid_), ramp, false});
  return layers_.back().mask;
}

Mask& Motif::detail(Rgba colour) {
  layers_.push_back({Mask(grid_, grid_), {colour, colour, colour}, true});
  return layers_.back().mask;
}

void Motif::render(Canvas& canvas, int x, int y, int k) const {
  const int size = grid_ * k;
  Canvas symbol(size + 2, size + 2);  // one pixel of room for the outline on every side
  for (const Layer& l : layers_) {
    Mask big(size + 2, size + 2);
    for (int j = 0; j < grid_; ++j)
      for (int i = 0; i < grid_; ++i)
        if (l.mask.at(i, j)) big.rect(1 + i * k, 1 + j * k, k, k);
    if (l.flat)
      symbol.fill(big, l.ramp.mid);
    else
      symbol.shade(big, l.ramp);
  }
  symbol.outline();
  canvas.blit(symbol, x - 1, y - 1);
}

}  // namespace art
