// GameDraws: the battle's draws from the game's process-wide generator (ZkMath), as the client's
// battles make them.
#pragma once

#include "war/BattleDraws.h"

namespace war {

class GameDraws final : public rules::BattleDraws {
public:
  long below(long n) override;
  long between(long a, long b) override;
  float betweenFloat(float a, float b) override;
};

}  // namespace war
