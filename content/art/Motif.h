// Motif: a small symbol (a sheaf of wheat, a drop, a hammer...) designed on a coarse grid and
// rendered at a whole-number scale: each layer's shape is scaled up, then shaded and outlined at
// the final resolution, so big symbols keep one-pixel highlights and outlines. Icons, tabs and
// technology pictures are built from motifs, which keeps them one family.
//
// Owns its layers. Rendering draws into a caller's canvas.
#pragma once

#include "content/art/Canvas.h"

#include <vector>

namespace art {

class Motif {
public:
  explicit Motif(int grid = 16) : grid_(grid) {}

  int grid() const { return grid_; }
  // A new shaded layer in the ramp's tones, drawn over the earlier layers.
  Mask& layer(const Ramp& ramp);
  // A flat layer in one colour (details such as eyes or seams), not outlined.
  Mask& detail(Rgba colour);

  // Draws the motif with its grid's top-left corner at (x, y), each grid cell k x k pixels.
  // The whole motif gets an ink outline around its silhouette.
  void render(Canvas& canvas, int x, int y, int k) const;

private:
  struct Layer {
    Mask mask;
    Ramp ramp;
    bool flat;
  };
  int grid_;
  std::vector<Layer> layers_;
};

}  // namespace art
