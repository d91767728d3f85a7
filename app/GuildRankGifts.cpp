/*
 * Reads the guild manager's current rank gift as a plain ladder number, with nullopt when there is
 * none.
 */
#include "app/GuildRankGifts.h"

#include "clan/GuildMgr.h"

namespace app {

std::optional<int> GuildRankGifts::getRankGift() {
  const clan::RankGift* gift = clan::GuildMgr::sharedMgr()->getRankGift();
  if (!gift) return std::nullopt;
  return static_cast<int>(gift->ladder);
}

void GuildRankGifts::useRankGift() {
  clan::GuildMgr::sharedMgr()->useRankGift();
}

}  // namespace app
