/*
 * Chooses a width, then fills shelves through a sorted list of indices, so the caller's vector
 * keeps its order while x and y are written into it. Padding is added to each size before any
 * comparison, so it counts towards the returned width and height.
 */
#include "content/art/ShelfPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace art {

std::optional<PackResult> ShelfPacker::pack(std::vector<PackRect>& rects, int padding, int maxSize) {
  if (rects.empty()) return PackResult{1, 1};
  long long area = 0;
  int widest = 0;
  for (const PackRect& r : rects) {
    area += static_cast<long long>(r.width + padding) * (r.height + padding);
    widest = std::max(widest, r.width + padding);
  }
  // A quarter is added to the area for gaps: 10000 becomes 12500, so 64 (4096) is too narrow and
  // 128 (16384) is taken.
  int width = 1;
  while (width < widest || static_cast<long long>(width) * width < area * 5 / 4) width *= 2;
  width = std::min(width, std::max(maxSize, 1));
  if (widest > width) return std::nullopt;

  std::vector<std::size_t> order(rects.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return rects[a].height > rects[b].height; });

  struct Shelf {
    int y, height, used;
  };
  std::vector<Shelf> shelves;
  int bottom = 0;
  for (std::size_t i : order) {
    PackRect& r = rects[i];
    const int w = r.width + padding, h = r.height + padding;
    Shelf* home = nullptr;
    for (Shelf& s : shelves)
      if (h <= s.height && s.used + w <= width) {
        home = &s;
        break;
      }
    if (home == nullptr) {
      shelves.push_back({bottom, h, 0});
      bottom += h;
      // Taken after push_back, which may move the shelves in memory.
      home = &shelves.back();
    }
    r.x = home->used;
    r.y = home->y;
    home->used += w;
  }
  if (bottom > maxSize) return std::nullopt;
  return PackResult{width, bottom};
}

}  // namespace art
