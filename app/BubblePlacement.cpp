#include "app/BubblePlacement.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace app::bubble_placement {

namespace {

// The icon codes in the order they appear ("[12]" → 12); stops at the first code `accept` takes.
template <typename Accept>
int firstCode(const std::string& text, Accept accept) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '[') continue;
    std::size_t j = i + 1;
    int code = 0;
    while (j < text.size() && j - i <= 3 && std::isdigit(static_cast<unsigned char>(text[j]))) {
      code = code * 10 + (text[j] - '0');
      ++j;
    }
    if (j == i + 1 || j >= text.size() || text[j] != ']') continue;
    const int taken = accept(code);
    if (taken != kNone) return taken;
  }
  return kNone;
}

int tabOfCode(int code) {
  switch (code) {
    case 5:
      return 1;
    case 6:
      return 2;
    case 7:
      return 3;
    case 8:
      return 4;
    case 9:
      return 5;
    case 10:
      return 6;
    case 11:
      return 8;
    case 12:
      return 7;
    default:
      return kNone;
  }
}

}  // namespace

int tabNamed(const std::string& text, int openTab) {
  return firstCode(text, [openTab](int code) {
    const int tab = tabOfCode(code);
    return tab == openTab ? kNone : tab;
  });
}

int tapTargetNamed(const std::string& text) {
  return firstCode(text, [](int code) { return code >= 1 && code <= 4 ? code - 1 : kNone; });
}

float widestReaching(float tipX, float windowWidth, float tailInset, float leftMargin, float margin, float narrowest) {
  const float plain = windowWidth - margin - (tipX - tailInset);  // the tail at the left
  const float turned = tipX + tailInset - leftMargin;             // mirrored
  return std::max({plain, turned, narrowest});
}

float above(float top, float height, const engine::Rect& keep, float ceiling) {
  const float bottom = top - height;
  if (bottom >= keep.getMaxY() || top <= keep.getMinY()) return top;  // already clear of it
  const float raised = keep.getMaxY() + height;
  return raised <= ceiling ? raised : top;
}

Place pointAt(const engine::Size& size, const engine::Rect& target, const engine::Size& window, float tailInset,
              float gap, float leftMargin, float margin) {
  const float tipX = target.getMidX();
  const float tipY = target.getMaxY() + gap;
  Place place;
  // The tail at the left unless the bubble would then run past the right edge; mirrored only
  // when that brings the tail nearer the target (a bubble too wide for either keeps the side
  // that misses least).
  const float room = window.width - margin;
  const float plain = std::clamp(tipX - tailInset, leftMargin, room - size.width);
  const float turned = std::clamp(tipX + tailInset - size.width, leftMargin, room - size.width);
  const float plainMiss = std::abs(plain + tailInset - tipX);
  const float turnedMiss = std::abs(turned + size.width - tailInset - tipX);
  place.mirrored = turnedMiss < plainMiss;
  float left = place.mirrored ? turned : plain;
  left = std::max(left, leftMargin);
  const float top = std::min(tipY + size.height, window.height - margin);
  place.topLeft = engine::Vec2(left, top);
  place.tip = engine::Vec2(place.mirrored ? left + size.width - tailInset : left + tailInset, top - size.height);
  return place;
}

}  // namespace app::bubble_placement
