// VillageInfoView: what the village view offers the screens that show something in its strip.
// One node at a time stands over the middle of the strip, in front of the land (the village
// keeps drawing behind it); showing the plain village slides it out of sight and lets it go.
//
// The view retains the node it shows; the screen that gave it keeps its own reference to change
// it in place. Screens hold the view non-owning. Main thread only.
#pragma once

#include "engine/Node.h"

namespace screens {

class VillageInfoView {
public:
  virtual ~VillageInfoView() = default;
  // Shows `content` (centred on its position) in the strip in place of what was there. Null is
  // the plain village.
  virtual void showInfo(engine::Node* content) = 0;
  // The plain village: what stands over it goes.
  virtual void showVillage() = 0;
  // The size of the strip, in points, for the content to fit itself to.
  virtual engine::Size getInfoArea() const = 0;
};

}  // namespace screens
