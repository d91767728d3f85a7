// GuildRankGifts: the rank gifts of the clan manager's queue as the main scene's rank-gift
// display asks for them. Stateless; reaches GuildMgr::sharedMgr() when asked.
#pragma once

#include "app/ScenePanelFactory.h"

namespace app {

class GuildRankGifts : public RankGiftSource {
public:
  std::optional<int> getRankGift() override;
  void useRankGift() override;
};

}  // namespace app
