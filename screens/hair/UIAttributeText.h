// UIAttributeText: the grid of the six attribute values (two columns, three rows in display-slot
// order): per attribute a colour swatch, its letter and its value, the sum less the base 1 in two
// digits ("00" until set). `s` is the dimension factor. Owns its nodes. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "hair/HairColorSetting.h"

#include <array>

namespace hair {

class UIAttributeText : public engine::Node {
public:
  static engine::RefPtr<UIAttributeText> create(float s);
  bool init(float s);

  void setColorValue(const std::array<int, kAttributeCount>& sums);
  engine::Sprite* getSwatch(int attribute) const { return swatches_[static_cast<std::size_t>(attribute)].get(); }
  engine::Label* getValue(int attribute) const { return values_[static_cast<std::size_t>(attribute)].get(); }
  // Whether a world point falls on the grid (its swatches, letters and values).
  bool hits(const engine::Vec2& world) const;

private:
  std::array<engine::RefPtr<engine::Sprite>, kAttributeCount> swatches_;
  std::array<engine::RefPtr<engine::Label>, kAttributeCount> letters_;
  std::array<engine::RefPtr<engine::Label>, kAttributeCount> values_;
};

}  // namespace hair
