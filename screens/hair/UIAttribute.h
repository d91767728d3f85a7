// UIAttribute: the hexagonal badge of a hair's six attribute sums, drawn as small aliased pixel
// sprites laid out by AttributeBadgeLayout (tinted in the attribute colours, empty slots and the
// centre grey), one step 24 × 20 image pixels. Remembers its ring count plus one, by which the
// brush screen shrinks large badges. Owns its pixel sprites. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "hair/HairColorSetting.h"

#include <array>

namespace hair {

class UIAttribute : public engine::Node {
public:
  static constexpr const char* kPixelImage = "pixman/hair_attrpix00.png";
  static constexpr float kStepAcross = 24.0f;  // image pixels of the finest set
  static constexpr float kStepUp = 20.0f;

  // `imageScale` turns the steps into points (the sprite manager's image-set scale).
  static engine::RefPtr<UIAttribute> create(const std::array<int, kAttributeCount>& sums, float imageScale);
  bool init(const std::array<int, kAttributeCount>& sums, float imageScale);

  void setColorCount(const std::array<int, kAttributeCount>& sums);
  // Rings laid out plus one.
  int getRingCount() const { return rings_; }

private:
  float imageScale_ = 1.0f;
  int rings_ = 1;
};

}  // namespace hair
