/*
 * Turns drag positions into page numbers, keeping the unused part of each drag for the next move.
 */
#include "screens/hair/StripPager.h"

#include <algorithm>
#include <cmath>

namespace hair {

void StripPager::reset(int columns, int visible, float step, float columnWidth) {
  columns_ = columns;
  visible_ = visible;
  // dragTo() divides by the step, so zero or a negative value becomes 1.
  step_ = step > 0.0f ? step : 1.0f;
  columnWidth_ = columnWidth;
  page_ = 0;
  scrolling_ = false;
}

void StripPager::beginDrag(float startX) {
  startX_ = startX;
  scrolling_ = false;
}

bool StripPager::dragTo(float x) {
  const float d = startX_ - x;
  if (!scrolling_ && std::fabs(d) > step_) scrolling_ = true;
  if (!scrolling_ || columns_ <= visible_) return false;
  const int n = static_cast<int>(d / step_);  // truncated towards zero
  if (n == 0) return false;
  // With a step of 22, a drag of 50 turns two pages and leaves 6 over.
  startX_ -= static_cast<float>(n) * step_;
  const int before = page_;
  page_ = std::clamp(page_ + n, 0, lastPage());
  return page_ != before;
}

}  // namespace hair
