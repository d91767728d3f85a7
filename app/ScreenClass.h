// The screen class of the device: which layout (design size, dimension factor) and which image
// set (resolution directory, reference height) the game uses, chosen once at start-up from the
// window size and the screen's dots per inch. Pure functions of plain values, so every device
// case is a table test; GameMgr holds the results.
#pragma once

#include <string>

namespace app {

// ZkLayoutType: 0 = 3:2 phone, 1 = 16:9 phone, 2 and 3 = further 16:9 classes (never chosen
// here), 4 = pad.
using ZkLayoutType = int;
// ZkOrientationType: 0 portrait, 1 landscape, 3 free (a lock value only).
using ZkOrientationType = int;

struct SizeF {
  float width = 0;
  float height = 0;
  bool operator==(const SizeF&) const = default;
};

// Layout type from the window size in pixels and the screen's dots per inch.
ZkLayoutType chooseLayoutType(float widthPixels, float heightPixels, float dpi);

// Design size of a layout, stored landscape (width > height): 480x320, 568x320, 1024x768.
// Types 2 and 3 have no size of their own and use the 16:9 phone size.
SizeF designSizeFor(ZkLayoutType layout);
float dimensionFactorFor(ZkLayoutType layout);  // 2 on a pad, 1 otherwise
bool is16_9Size(ZkLayoutType layout);
bool isPadSize(ZkLayoutType layout);

// Resource type (1 "x4", 2 "x2", 3 "x1") from the shorter side of the frame in pixels.
int chooseResourceType(ZkLayoutType layout, float shortSidePixels);
// Reference height of an image set: 1536 for x4, 768 (pad) or 640 (phone) for x2, 320 for x1.
float referenceHeightFor(int resourceType, ZkLayoutType layout);
// "x2" for type 2, "x1" for type 3, "x4" for any other.
std::string resourcePathFor(int resourceType);

// The frame size turned to the requested orientation: landscape puts the long side across.
SizeF orientFrameSize(SizeF frame, ZkOrientationType orientation);

// Host orientation direction 1..4 mapped to the game's codes; anything else (or no answer) → 2.
int mapDeviceOrientationDirection(int hostDirection, bool answered);

}  // namespace app
