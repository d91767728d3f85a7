// One row of the slay ladder, which ranks players (the other two ladders rank clans): the player,
// the kills and the player's clan flag and short form. Plain fields; reference-counted, owned by
// the clan manager's slay ladder.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <cstdint>
#include <string>

namespace clan {

class RankingPlayer : public engine::Ref {
public:
  static engine::RefPtr<RankingPlayer> create() { return engine::RefPtr<RankingPlayer>::adopt(new RankingPlayer()); }

  std::uint32_t playerId = 0;
  float value = 0.0f;
  std::int32_t flag = 0;
  std::string shortForm;

private:
  RankingPlayer() = default;
};

}  // namespace clan
