/*
 * Lays out the badge by drawing the six sums down, ring after ring, from a working copy until none
 * is above zero.
 */
#include "screens/hair/AttributeBadgeLayout.h"

#include <algorithm>

namespace hair {

AttributeBadgeLayout AttributeBadgeLayout::build(const std::array<int, kAttributeCount>& sums, float across, float up) {
  const float pw = across, ph = up;
  // The six steps add up to zero, so walking r slots along each closes the ring at its starting
  // corner.
  const std::array<engine::Vec2, 6> directions{engine::Vec2(pw, 0),        engine::Vec2(pw / 2, -ph),
                                               engine::Vec2(-pw / 2, -ph), engine::Vec2(-pw, 0),
                                               engine::Vec2(-pw / 2, ph),  engine::Vec2(pw / 2, ph)};
  AttributeBadgeLayout layout;
  layout.pixels.push_back(BadgePixel{engine::Vec2(0, 0), -1});
  std::array<int, kAttributeCount> left = sums;
  const auto anyLeft = [&left] { return std::any_of(left.begin(), left.end(), [](int v) { return v > 0; }); };
  for (int r = 1; anyLeft(); ++r) {
    engine::Vec2 at(directions[4].x * static_cast<float>(r), directions[4].y * static_cast<float>(r));
    for (int side = 0; side < 6; ++side) {
      int& points = left[static_cast<std::size_t>(side)];
      // A sum of zero or less fills nothing. A sum of 4 fills 1, 2 and 1 slots in rings 1 to 3.
      const int filled = std::clamp(points, 0, r);
      points -= filled;
      for (int slot = 0; slot < r; ++slot) {
        layout.pixels.push_back(BadgePixel{at, slot < filled ? side : -1});
        at = at + directions[static_cast<std::size_t>(side)];
      }
    }
    layout.rings = r;
  }
  return layout;
}

}  // namespace hair
