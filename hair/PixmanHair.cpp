/*
 * Reads single pixels of a hair and adds up what its colours are worth under a palette.
 * getColorCount looks up each painted pixel through colorSettingOf, so an index beyond the palette
 * counts as the first colour instead of being dropped.
 */
#include "hair/PixmanHair.h"

#include <cmath>

namespace hair {

const HairColorSetting* colorSettingOf(const std::vector<engine::RefPtr<HairColorSetting>>& palette, int k) {
  if (palette.empty()) return nullptr;
  if (k >= 1 && k <= static_cast<int>(palette.size())) return palette[static_cast<std::size_t>(k - 1)].get();
  return palette.front().get();
}

int PixmanHair::pixelAt(int column, int row) const {
  if (column < 0 || row < 0 || column >= width || row >= height) return 0;
  const auto i = static_cast<std::size_t>(column + width * row);
  // pixels can be shorter than width times height; the cells it lacks read as empty.
  return i < pixels.size() ? pixels[i] : 0;
}

std::array<int, kAttributeCount> PixmanHair::getColorCount(
    const std::vector<engine::RefPtr<HairColorSetting>>& palette) const {
  std::array<float, kAttributeCount> sums;
  // One painted pixel whose colour adds 3 to an attribute gives 4 there.
  sums.fill(1.0f);
  for (int p : pixels) {
    if (p == 0) continue;
    if (const HairColorSetting* c = colorSettingOf(palette, p)) {
      for (int k = 0; k < kAttributeCount; ++k)
        sums[static_cast<std::size_t>(k)] += static_cast<float>(c->getIncrements()[static_cast<std::size_t>(k)]);
    }
  }
  std::array<int, kAttributeCount> out{};
  for (int k = 0; k < kAttributeCount; ++k)
    out[static_cast<std::size_t>(k)] = static_cast<int>(std::ceil(sums[static_cast<std::size_t>(k)]));
  return out;
}

}  // namespace hair
