// One attack another player made on this player, as the war screen lists it: who, when, with how
// many soldiers, what they took, and whether the player held, the replay has been settled and the
// player has struck back. Plain fields; reference-counted, owned by the war manager's record list.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <cstdint>
#include <string>

namespace war {

class WarRecord : public engine::Ref {
public:
  static engine::RefPtr<WarRecord> create();

  std::uint32_t playerId = 0;  // the attacker
  std::int32_t time = 0;       // server time of the attack
  std::int32_t flag = 0;       // the attacker's clan flag
  std::string shortForm;       // the attacker's clan short form (3 characters)
  std::int32_t armySize = 0;
  std::int32_t resourceType = 0;  // 1, 2 or 3: the resource taken; 0 none
  std::int32_t resourceAmount = 0;
  bool win = false;
  bool finished = false;  // shown only once finished
  bool revenge = false;   // the player struck back from this record

private:
  WarRecord() = default;
};

}  // namespace war
