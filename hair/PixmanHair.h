// One hair shape: the rectangle of a canvas a player painted, as colour indices (1-based into the
// palette, 0 empty), row by row from the bottom row, each row left to right. The own hair carries
// the id 99999 until the server gives it one. Plain fields; reference-counted, owned by
// PixmanMgr's hair table.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "hair/HairColorSetting.h"

#include <array>
#include <vector>

namespace hair {

class PixmanHair : public engine::Ref {
public:
  static constexpr long kUnsentId = 99999;

  static engine::RefPtr<PixmanHair> create() { return engine::RefPtr<PixmanHair>::adopt(new PixmanHair()); }

  // The pixel at (column, row) of the rectangle, or 0 outside it.
  int pixelAt(int column, int row) const;
  // The six attribute sums: 1 each, plus the increments of every painted pixel's colour (summed
  // in single precision, rounded up at the end).
  std::array<int, kAttributeCount> getColorCount(const std::vector<engine::RefPtr<HairColorSetting>>& palette) const;

  long id = 0;
  int level = 1;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  std::vector<int> pixels;
  bool imageFlag = false;

private:
  PixmanHair() = default;
};

// A downloaded hair remembered between runs (its picture in the writable directory).
struct SavedPixmanHair {
  long id = 0;
  int level = 0;
  float x = 0.0f;
  float y = 0.0f;
  int width = 0;
  int height = 0;
  long time = 0;
  bool loaded = false;
};

// Palette entry k−1 for a colour index k in 1 … N, entry 0 for any other k (none when empty).
const HairColorSetting* colorSettingOf(const std::vector<engine::RefPtr<HairColorSetting>>& palette, int k);

}  // namespace hair
