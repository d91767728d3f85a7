// AttributeBadgeLayout: where the pixels of a hair's attribute badge go. The badge is a hexagon
// grown ring by ring around a grey centre; ring r has 6r slots, side a (attribute order A, B, G,
// E, C, P) owning r of them and filling as many as that attribute still has points for (at most
// r), the rest staying empty (grey). Rings are added while any attribute has points left. Ring r
// starts r steps up-left of the centre and walks r slots in each of the six directions in turn,
// so each ring's first side runs along its top edge. Plain data; owns nothing.
#pragma once

#include "engine/Vec2.h"
#include "hair/HairColorSetting.h"

#include <array>
#include <vector>

namespace hair {

struct BadgePixel {
  engine::Vec2 position;
  int attribute = -1;  // 0…5, or -1 for the grey centre and empty slots
};

struct AttributeBadgeLayout {
  std::vector<BadgePixel> pixels;  // the centre first, then ring by ring
  int rings = 0;                   // rings laid out

  // The six attribute sums are used whole; `across` and `up` are the steps between pixels.
  static AttributeBadgeLayout build(const std::array<int, kAttributeCount>& sums, float across, float up);
};

}  // namespace hair
