/*
 * Tries the rectangles at one texture width and, if they end up too tall, starts again from an
 * empty skyline at a larger width. Only an index list is sorted, so the caller's rectangles keep
 * their order and just receive positions.
 */
#include "content/art/SkylinePacker.h"

#include <algorithm>
#include <numeric>

namespace art {

namespace {

// In packAtWidth the segments stay sorted by x and cover the full width without gaps or overlaps.
struct Segment {
  int x, y, width;  // the span [x, x + width) is filled down to y
};

// Packs at one texture width; the height reached, or none when a rectangle is wider.
std::optional<int> packAtWidth(std::vector<PackRect>& rects, const std::vector<std::size_t>& order, int padding,
                               int width) {
  std::vector<Segment> sky = {{0, 0, width}};
  int height = 0;
  for (std::size_t index : order) {
    PackRect& r = rects[index];
    const int w = r.width + padding, h = r.height + padding;
    int bestX = -1, bestY = 0;
    for (std::size_t i = 0; i < sky.size(); ++i) {
      const int x = sky[i].x;
      if (x + w > width) break;
      int y = 0;
      // A rectangle rests on the highest segment beneath it: across spans filled to 10 and 4 it
      // lands at 10.
      for (std::size_t j = i; j < sky.size() && sky[j].x < x + w; ++j) y = std::max(y, sky[j].y);
      if (bestX < 0 || y + h < bestY + h || (y == bestY && x < bestX)) bestX = x, bestY = y;
    }
    if (bestX < 0) return std::nullopt;
    r.x = bestX;
    r.y = bestY;
    height = std::max(height, bestY + h);
    // The new span replaces what it covers; a segment it covers in part keeps its remainder.
    std::vector<Segment> next;
    // Placing a padded 20 x 10 block at x = 0 on {0, 0, 64} leaves {20, 0, 44} and adds {0, 10,
    // 20}.
    for (const Segment& s : sky) {
      const int end = s.x + s.width;
      if (end <= bestX || s.x >= bestX + w) {
        next.push_back(s);
        continue;
      }
      if (s.x < bestX) next.push_back({s.x, s.y, bestX - s.x});
      if (end > bestX + w) next.push_back({bestX + w, s.y, end - bestX - w});
    }
    next.push_back({bestX, bestY + h, w});
    std::sort(next.begin(), next.end(), [](const Segment& a, const Segment& b) { return a.x < b.x; });
    sky.clear();
    for (const Segment& s : next) {
      // Joining level neighbours keeps the list short, and with it the number of positions to try.
      if (!sky.empty() && sky.back().y == s.y && sky.back().x + sky.back().width == s.x)
        sky.back().width += s.width;
      else
        sky.push_back(s);
    }
  }
  return height;
}

}  // namespace

std::optional<PackResult> SkylinePacker::pack(std::vector<PackRect>& rects, int padding, int maxSize) {
  if (rects.empty()) return PackResult{1, 1};
  long long area = 0;
  int widest = 0;
  for (const PackRect& r : rects) {
    area += static_cast<long long>(r.width + padding) * (r.height + padding);
    widest = std::max(widest, r.width + padding);
  }
  if (widest > maxSize) return std::nullopt;
  // The extra eighth leaves slack for gaps: an area of 10000 asks for 11250, so 64 is too small
  // and 128 is taken.
  int width = 1;
  while (width < widest || static_cast<long long>(width) * width < area * 9 / 8) width *= 2;
  width = std::min(width, maxSize);

  std::vector<std::size_t> order(rects.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rects[a].height > rects[b].height; });
  while (true) {
    const auto height = packAtWidth(rects, order, padding, width);
    if (height && *height <= maxSize) return PackResult{width, *height};
    // Doubling is capped at maxSize, so the limit itself is still tried before giving up.
    if (width >= maxSize) return std::nullopt;
    width = std::min(width * 2, maxSize);
  }
}

}  // namespace art
