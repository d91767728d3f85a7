// DisplaySettings: the player's choice of number notation, kept in the store under
// "set_notation" (0 short form, 1 scientific, 2 engineering) and applied to UtilMgr, which every
// number the screens write goes through. The sound levels are SoundMgr's own.
//
// Stateless: reads and writes the store it is given. Main thread only.
#pragma once

#include "zkextension/NumberNotation.h"

namespace zkextension {
class EncryptMgr;
}

namespace services {

class DisplaySettings {
public:
  static constexpr const char* kNotationKey = "set_notation";

  // Applies the saved notation (the short form when none is saved).
  static void load(zkextension::EncryptMgr& store);
  // Applies the notation and saves it.
  static void setNotation(zkextension::EncryptMgr& store, zkextension::NumberNotation notation);
};

}  // namespace services
