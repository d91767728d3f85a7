// UIAttributeDesc: the pop-up that says what the six attributes stand for: per attribute, in
// display-slot order from the top, a colour swatch, its letter and the rest of its description.
// `s` is the dimension factor. Owns its nodes. Main thread only.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/text/Label.h"
#include "hair/HairColorSetting.h"

#include <array>

namespace hair {

class UIAttributeDesc : public engine::Node {
public:
  static engine::RefPtr<UIAttributeDesc> create(float s);
  bool init(float s);

  engine::Label* getLetter(int attribute) const { return letters_[static_cast<std::size_t>(attribute)].get(); }
  engine::Label* getDescription(int attribute) const { return rests_[static_cast<std::size_t>(attribute)].get(); }

private:
  std::array<engine::RefPtr<engine::Label>, kAttributeCount> letters_;
  std::array<engine::RefPtr<engine::Label>, kAttributeCount> rests_;
};

}  // namespace hair
