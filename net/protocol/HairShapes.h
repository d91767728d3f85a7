// HairShapes: the eight size variants of the own-hair upload (requests 41 to 48, answered with the
// hair's id in 149; downloads come back as 141 to 148), written once for the client that picks one
// and the server that checks it. Variant k carries at most kHairShapeCells[k] cells (the painted
// rectangle's width times height).
#pragma once

#include <array>
#include <cstddef>

namespace net::protocol {

inline constexpr std::array<std::size_t, 8> kHairShapeCells{8, 24, 36, 48, 96, 120, 160, 200};

// The smallest variant (0..7) whose cell count holds `cells`; -1 when even the largest is too small.
constexpr int hairShapeIndex(std::size_t cells) {
  for (std::size_t k = 0; k < kHairShapeCells.size(); ++k) {
    if (cells <= kHairShapeCells[k]) return static_cast<int>(k);
  }
  return -1;
}

}  // namespace net::protocol
