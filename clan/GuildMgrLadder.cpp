// GuildMgr: the three ladders and the own positions, the clan bonus factor, rank gifts and the
// local ladder update after a battle.
#include "clan/GuildMgr.h"

#include "clan/GuildRules.h"
#include "simulation/PlayerMgr.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace clan {

namespace {

// A running sum converted to float, the value added, the result cut to an unsigned integer.
std::uint32_t addTruncated(std::uint32_t sum, float value) {
  // The addition is done in float and only its result widened, so above 16777216 a small value can
  // be lost: 16777216 plus 1.0 stays 16777216.
  const double v = static_cast<double>(static_cast<float>(sum) + value);
  // The negated test also turns NaN into 0, since every comparison with NaN is false. Together
  // with the upper bound below it keeps the final cast in range, which would otherwise be
  // undefined.
  if (!(v > 0.0)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(v);
}

}  // namespace

// A clan already in clanList_ is shared with the ladder, so the value written here shows in both.
// An unlisted clan gets a new Guild that is not added to clanList_.
void GuildMgr::setVictoryRank(int rank, std::uint32_t id, float value) {
  engine::RefPtr<Guild> guild;
  if (auto it = clanList_.find(id); it != clanList_.end()) {
    guild = it->second;
  } else {
    guild = Guild::create(id);
  }
  guild->win = value;
  victoryLadder_[rank] = guild;
  if (!haveGuildName(id)) addRequestClanName(id);
}

void GuildMgr::setRobRank(int rank, std::uint32_t id, float value) {
  engine::RefPtr<Guild> guild;
  if (auto it = clanList_.find(id); it != clanList_.end()) {
    guild = it->second;
  } else {
    guild = Guild::create(id);
  }
  guild->rob = value;
  robLadder_[rank] = guild;
  if (!haveGuildName(id)) addRequestClanName(id);
}

void GuildMgr::setSlayRank(int rank, std::uint32_t playerId, float value, int, int flag, const std::string& shortForm) {
  // A new rank starts as an empty pointer, filled on the next line. An existing row is reused, so
  // each field must be set here or it would keep the previous player's value.
  engine::RefPtr<RankingPlayer>& row = slayLadder_[rank];
  if (!row) row = RankingPlayer::create();
  row->playerId = playerId;
  row->value = value;
  row->flag = flag;
  row->shortForm = shortForm.substr(0, 3);
  if (!haveName(playerId)) addRequestName(playerId);
}

// The bonus factor does not depend on the victory rank, so unlike the rob and slay setters this
// one has no need to call updateGuildRate.
void GuildMgr::setMyVictoryRank(std::int32_t rank, float value, std::uint32_t end) {
  victoryRank_ = rank;
  victoryValue_ = value;
  victoryEnd_ = end;
}

void GuildMgr::setMyRobRank(std::int32_t rank, float value, std::uint32_t end) {
  robRank_ = rank;
  robValue_ = value;
  robEnd_ = end;
  ++ladderResults_;
  updateGuildRate();
}

void GuildMgr::setMySlayRank(std::int32_t rank, float value, std::uint32_t end) {
  slayRank_ = rank;
  slayValue_ = value;
  slayEnd_ = end;
  ++ladderResults_;
  updateGuildRate();
}

// --- Bonus ---------------------------------------------------------------------------------------------

double GuildMgr::getMemberRate() const {
  // Half a percent for each member: 20 members add 0.10.
  return static_cast<double>(members_.size()) * 0.005;
}

double GuildMgr::getRobRankRate() const {
  return clanId_ == 0 ? 0.0 : rules::rankRate(robRank_);
}

double GuildMgr::getSlayRankRate() const {
  return clanId_ == 0 ? 0.0 : rules::rankRate(slayRank_);
}

void GuildMgr::updateGuildRate() {
  // The shares are added, not multiplied, and the factor is rebuilt from 1.0, so repeated calls do
  // not accumulate. With 20 members, rob rank 3 and slay rank 0 it is 1.0 + 0.10 + 0.10 + 0 =
  // 1.20.
  const double factor = 1.0 + getMemberRate() + getRobRankRate() + getSlayRankRate();
  if (services_.player != nullptr) {
    services_.player->setGuildEffect(static_cast<float>(factor));
  }
}

// --- Gifts ---------------------------------------------------------------------------------------------

void GuildMgr::addRankGift(std::int32_t ladder, std::uint32_t rank, std::int32_t amount) {
  gifts_.push_back(RankGift::create(ladder, rank, amount));
  if (services_.player != nullptr) services_.player->screen().showRankGift();
}

void GuildMgr::useRankGift() {
  if (gifts_.empty()) return;
  // The queue keeps this gift alive, so pop_front has to come after its last use.
  const RankGift& gift = *gifts_.front();
  const char* label = gift.ladder == 2 ? "Robber" : gift.ladder == 3 ? "Slayer" : "";
  char text[128];
  std::snprintf(text, sizeof text, "You are on rank %ld %s\n+%ld [13] ", static_cast<long>(gift.rank), label,
                static_cast<long>(gift.amount));
  if (services_.player != nullptr) {
    services_.player->addResource(8, gift.amount);
    services_.player->screen().alertMsg(text);
  }
  gifts_.pop_front();
}

// --- After a battle ---------------------------------------------------------------------------------------

void GuildMgr::addMyResult(int result, long robbed, long kills) {
  if (clanId_ == 0) return;
  const std::uint32_t own = accountId();
  // For an account not yet listed this creates an empty slot. The else branch fills it through the
  // reference before the loop below dereferences every member.
  engine::RefPtr<Member>& me = members_[own];
  if (me) {
    if (result == 0) me->victories += 1.0f;
    me->rob += static_cast<float>(robbed);
    me->kills += static_cast<float>(kills);
  } else {
    me = Member::create(own);
    me->victories = result == 0 ? 1.0f : 0.0f;
    me->rob = static_cast<float>(robbed);
    me->kills = static_cast<float>(kills);
  }

  std::uint32_t victories = 0, rob = 0;
  for (const auto& [id, m] : members_) {
    // Fractions are cut after each addition, not once at the end: two members with 1.5 each give 1
    // and then 2, not 3.
    victories = addTruncated(victories, m->victories);
    rob = addTruncated(rob, m->rob);
  }
  victoryValue_ = static_cast<float>(victories);
  robValue_ = static_cast<float>(rob);
  slayValue_ = static_cast<float>(addTruncated(0, me->kills));

  // Missing positions answer false and are passed over. With ladder values 9, 7 and 5, an own
  // value of 7 yields position 3, because an equal value is not beaten.
  const int pVictory = rules::newLadderPosition(victoryValue_, [this](int i, float& v) {
    auto it = victoryLadder_.find(i);
    if (it == victoryLadder_.end()) return false;
    v = it->second->win;
    return true;
  });
  const int pRob = rules::newLadderPosition(robValue_, [this](int i, float& v) {
    auto it = robLadder_.find(i);
    if (it == robLadder_.end()) return false;
    v = it->second->rob;
    return true;
  });
  const int pSlay = rules::newLadderPosition(slayValue_, [this](int i, float& v) {
    auto it = slayLadder_.find(i);
    if (it == slayLadder_.end()) return false;
    v = it->second->value;
    return true;
  });

  const std::uint32_t clanId = clanId_;
  auto freshGuild = [clanId] { return Guild::create(clanId); };
  if (pVictory != 0 && pVictory != victoryRank_) {
    // The stored rank must still be the old one here: moving from rank 4 to position 2 shifts
    // entries 3 and 2 to 4 and 3. The returned pointer refers to the object now in the ladder, so
    // setting win through it updates that row.
    rules::placeOwnEntry<engine::RefPtr<Guild>>(victoryLadder_, victoryRank_, pVictory, freshGuild)->win =
        victoryValue_;
    victoryRank_ = pVictory;
  }
  if (pRob != 0 && pRob != robRank_) {
    rules::placeOwnEntry<engine::RefPtr<Guild>>(robLadder_, robRank_, pRob, freshGuild)->rob = robValue_;
    robRank_ = pRob;
  }
  if (pSlay != 0 && pSlay != slayRank_) {
    const int flag = flag_;
    const std::string shortForm = shortForm_;
    // Runs only when the own rank is outside 1 to 10 or has no row; otherwise the existing row
    // moves with the flag and short form it already has.
    auto freshPlayer = [own, flag, shortForm] {
      auto p = RankingPlayer::create();
      p->playerId = own;
      p->flag = flag;
      p->shortForm = shortForm;
      return p;
    };
    rules::placeOwnEntry<engine::RefPtr<RankingPlayer>>(slayLadder_, slayRank_, pSlay, freshPlayer)->value = slayValue_;
    slayRank_ = pSlay;
  }
}

}  // namespace clan
