/*
 * Sorts a window into a layout, and the layout and shorter side into an image set, using fixed
 * thresholds and no stored state. The layout comes first, because chooseResourceType and
 * referenceHeightFor both depend on it. Unlisted values fall to a default branch, so no call
 * fails.
 */
#include "app/ScreenClass.h"

#include <algorithm>
#include <cmath>

namespace app {

ZkLayoutType chooseLayoutType(float widthPixels, float heightPixels, float dpi) {
  const double w = widthPixels;
  const double h = heightPixels;
  // A dpi of zero or less gives a diagonal of 0, which counts as a small screen and can never
  // yield the pad layout.
  const double diagonalInches = dpi > 0 ? std::sqrt(w * w + h * h) / dpi : 0.0;
  const double longSide = std::max(w, h);
  const double shortSide = std::min(w, h);
  const double m = shortSide > 0 ? longSide / shortSide : 1.0;
  // The midpoint is 1.6375: 1136x640 (1.775) counts as 16:9, 960x640 (1.5) does not.
  const bool nearer16_9 = std::fabs(m - 1.5) > std::fabs(m - 1.775);
  if (diagonalInches > 6.0) {
    if (nearer16_9) return 1;
    // Above about 1.417 a large screen is nearer 3:2 than 4:3 and takes the phone layout;
    // 2048x1536 (1.333) goes on to the pad.
    if (std::fabs(m - 4.0 / 3.0) > std::fabs(m - 1.5)) return 0;
    return 4;
  }
  return nearer16_9 ? 1 : 0;
}

SizeF designSizeFor(ZkLayoutType layout) {
  switch (layout) {
    case 0:
      return {480, 320};
    case 4:
      return {1024, 768};
    default:
      return {568, 320};
  }
}

float dimensionFactorFor(ZkLayoutType layout) {
  return layout == 4 ? 2.0f : 1.0f;
}
bool is16_9Size(ZkLayoutType layout) {
  return layout >= 1 && layout <= 3;
}
bool isPadSize(ZkLayoutType layout) {
  return layout == 4;
}

int chooseResourceType(ZkLayoutType layout, float shortSidePixels) {
  // Strict comparisons in single precision.
  if (isPadSize(layout)) return shortSidePixels > 768.0f * 1.2f ? 1 : 2;
  // The limit is 448 pixels, so a short side of 640 gives type 2 and 320 gives type 3; type 1 is
  // left to pads.
  return shortSidePixels > 320.0f * 1.4f ? 2 : 3;
}

float referenceHeightFor(int resourceType, ZkLayoutType layout) {
  switch (resourceType) {
    case 1:
      return 1536;
    case 3:
      return 320;
    default:
      return isPadSize(layout) ? 768.0f : 640.0f;
  }
}

std::string resourcePathFor(int resourceType) {
  switch (resourceType) {
    case 2:
      return "x2";
    case 3:
      return "x1";
    default:
      return "x4";
  }
}

SizeF orientFrameSize(SizeF frame, ZkOrientationType orientation) {
  const bool landscape = orientation == 1;
  if ((landscape && frame.height > frame.width) || (!landscape && frame.width > frame.height)) {
    std::swap(frame.width, frame.height);
  }
  return frame;
}

int mapDeviceOrientationDirection(int hostDirection, bool answered) {
  if (!answered) return 2;
  switch (hostDirection) {
    case 1:
      return 0;
    case 2:
      return 2;
    case 3:
      return 1;
    case 4:
      return 3;
    default:
      return 2;
  }
}

}  // namespace app
