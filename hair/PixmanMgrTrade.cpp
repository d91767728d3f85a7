// PixmanMgr: the trade half — offers made from the player's state, exchange rates, reporting a
// trade, and the traded hairs shown four at a time.
#include "hair/PixmanMgr.h"

#include "hair/TradeRules.h"
#include "simulation/GuildListener.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkMath.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace hair {

namespace {

int toInt(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Rounded to the nearest integer, halves away from zero.
double rounded(double v) {
  return std::round(v);
}

}  // namespace

// Fills offers_ with three gold-priced boosts at indices 0 to 2 and one resource swap at index 3.
// The swap gives the player the resource with the lowest fill and takes the one with the second
// lowest. The indices become the suffixes of the saved td_ keys, so their order matters.
void PixmanMgr::genTradeDetail() {
  offers_.clear();
  for (int code : {kTradeFoodBoost, kTradeWaterBoost, kTradeProductionBoost}) {
    const int tier = static_cast<int>(zkextension::ZkMath::random(3));
    offers_.push_back(TradeDetail::create(code, tier, kTradeGold, rules::boostSourceCount(tier)));
  }

  std::array<double, 3> limits{}, fills{};
  simulation::PlayerMgr* player = services_.player;
  for (int i = 0; i < 3; ++i) {
    double limit = player != nullptr ? player->getResourceLimit(i) : 0.0;
    double have = player != nullptr ? player->getResource(i) : 0.0;
    // Resource 0 is measured differently from the other two: the amount comes from
    // getPPLArrange(5) and is compared with half the limit. The halved limit also caps the amounts
    // offered below.
    if (i == 0) {
      have = player != nullptr ? player->getPPLArrange(5) : 0.0;
      limit *= 0.5;
    }
    limits[static_cast<std::size_t>(i)] = limit;
    fills[static_cast<std::size_t>(i)] = have / limit;
  }
  // With fills of 0.2, 0.5 and 0.3 the player receives resource 0 (code 250) and pays with
  // resource 2 (code 253).
  const rules::Scarcest pick = rules::scarcest(fills);
  const int type = rules::tradeCodeOfResource(pick.lowest);
  const int sourceType = rules::tradeCodeOfResource(pick.second);
  const double limitA = limits[static_cast<std::size_t>(pick.lowest)];
  const double limitB = limits[static_cast<std::size_t>(pick.second)];
  const double rate = getExchangeRate(type, sourceType);
  // The markup: the player pays about two to four times what the production rates alone would ask.
  const double m = zkextension::ZkMath::randomFloat(2.0f, 4.0f);
  double x = rounded(limitA * zkextension::ZkMath::randomFloat(0.4f, 0.9f));
  double y = rounded(x * rate * m);
  // A price above the limit of the paying resource is drawn again below that limit, and x is
  // worked back from it so that the ratio y = x * rate * m holds. With x 500, rate 2 and m 3, y is
  // 3000; against a limitB of 2000 and a draw of 0.75, y becomes 1500 and x 250.
  if (y > limitB) {
    y = limitB * zkextension::ZkMath::randomFloat(0.6f, 0.9f);
    x = y / (rate * m);
  }
  const int count = toInt(zkextension::UtilMgr::roundSignificantDigit(x, 3));
  const int sourceCount = toInt(zkextension::UtilMgr::roundSignificantDigit(y, 3));
  offers_.push_back(TradeDetail::create(type, count, sourceType, sourceCount));

  offerTime_ = static_cast<long>(now());
  if (zkextension::EncryptMgr* store = services_.store) {
    // writeOffer does not flush, so the four offers and their time go out with a single flush.
    // Without a store the offers live in memory alone.
    for (int i = 0; i < static_cast<int>(offers_.size()); ++i) writeOffer(i);
    store->setLongForKey("td_time", offerTime_);
    store->flush();
  }
}

// Writes one offer under keys that end in its index, such as td_type_3. An index outside the list
// or a null store is ignored. The caller must flush.
void PixmanMgr::writeOffer(int i) {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr || i < 0 || i >= static_cast<int>(offers_.size())) return;
  const TradeDetail& d = *offers_[static_cast<std::size_t>(i)];
  char key[32];
  std::snprintf(key, sizeof key, "td_type_%d", i);
  store->setIntegerForKey(key, d.type);
  std::snprintf(key, sizeof key, "td_count_%d", i);
  store->setDoubleForKey(key, d.count);
  std::snprintf(key, sizeof key, "td_stype_%d", i);
  store->setIntegerForKey(key, d.sourceType);
  std::snprintf(key, sizeof key, "td_scount_%d", i);
  store->setDoubleForKey(key, d.sourceCount);
  std::snprintf(key, sizeof key, "td_buy_%d", i);
  store->setBoolForKey(key, d.bought);
}

// Saves a single offer after a change, for example to its bought flag, and flushes at once.
void PixmanMgr::saveTradeDetail(int i) {
  if (i < 0 || i >= static_cast<int>(offers_.size()) || services_.store == nullptr) return;
  writeOffer(i);
  services_.store->flush();
}

double PixmanMgr::getExchangeRate(int a, int b) const {
  simulation::PlayerMgr* p = services_.player;
  if (p == nullptr) return rules::exchangeRate(a, b, 1, 1, 1, 1);
  // The arguments go in as population, food, water, production, while resource index 2 is
  // production and 3 is water; hence 3 before 2. With no player every rate is 1, so the result is
  // 1.
  return rules::exchangeRate(a, b, p->getResourcePerSec(0), p->getResourcePerSec(1), p->getResourcePerSec(3),
                             p->getResourcePerSec(2));
}

void PixmanMgr::setExchangeRate(int code, double rate) {
  if (!std::isfinite(rate)) return;  // a rate that is not a number leaves the table as it was
  // The table holds whole numbers that tradeRate reads as thousandths, so a rate of 1.5 has to
  // arrive here as 1500. A second call for the same code replaces the first.
  rates_[code] = toInt(rate);
}

float PixmanMgr::getTradeRate(int a, int b) const {
  return rules::tradeRate(a, b, rates_);
}

// Only sends the trade: neither offers_ nor the store changes here, so marking an offer as bought
// and saving it is up to the caller.
void PixmanMgr::buyItem(int type, double count, int sourceType, double sourceCount) {
  packet_->buyItem(packet_->getTimeStamp(), type, static_cast<float>(count), sourceType,
                   static_cast<float>(sourceCount));
}

// --- Traded hairs ----------------------------------------------------------------------------------------

void PixmanMgr::addTradeHair(long hairId, long ownerId) {
  // Hair id 0 stands for no hair and adds nothing.
  if (hairId == 0) return;
  tradeHairs_.push_back(TradeHair::create(ownerId, hairId));
  addHairID(hairId);
  // The guild side looks names up by 32-bit id, so the long is narrowed before the lookup. Asking
  // haveName first avoids a request for a name already there.
  const auto owner = static_cast<std::uint32_t>(ownerId);
  if (!guild_->haveName(owner)) guild_->addRequestName(owner);
}

// Call after the last addTradeHair, since it saves the list as it stands and then requests the
// hair data. The saved count bounds the tradehair_ keys: entries left from a longer list are not
// erased here.
bool PixmanMgr::completeAddTradeHair() {
  if (zkextension::EncryptMgr* store = services_.store) {
    store->setLongForKey("hairtradecount", static_cast<long>(tradeHairs_.size()));
    store->setIntegerForKey("refreshtradecount", refreshCount_);
    char key[48];
    for (std::size_t i = 0; i < tradeHairs_.size(); ++i) {
      std::snprintf(key, sizeof key, "tradehair_%ld", static_cast<long>(i));
      store->setLongForKey(key, tradeHairs_[i]->hairId);
      std::snprintf(key, sizeof key, "tradehair_%ld_acid", static_cast<long>(i));
      store->setLongForKey(key, tradeHairs_[i]->ownerId);
    }
    store->flush();
  }
  return requestHairData();
}

std::vector<engine::RefPtr<TradeHair>> PixmanMgr::getTradeHair() const {
  std::vector<engine::RefPtr<TradeHair>> page;
  if (refreshCount_ < 0) return page;
  // With four hairs to a page and refreshCount_ at 1, the page is entries 4 to 7; a list of six
  // gives two of them, and a page past the end is empty. The negative check above keeps the cast
  // from wrapping to a huge index.
  const std::size_t first = static_cast<std::size_t>(refreshCount_) * kTradeHairPage;
  for (std::size_t i = first; i < first + kTradeHairPage && i < tradeHairs_.size(); ++i) page.push_back(tradeHairs_[i]);
  return page;
}

void PixmanMgr::requestTradeHair() {
  // The list and page are reset before the request, so that the hairs added afterwards start again
  // at page 0.
  tradeHairs_.clear();
  refreshCount_ = 0;
  packet_->getTradeHair(0);
}

// True means the next page of the present list can be shown. Counts 1 and 2 do that; the third
// call drops the list, asks for a new one and returns false.
bool PixmanMgr::refreshTradeHair() {
  ++refreshCount_;
  if (refreshCount_ <= 2) return true;
  requestTradeHair();
  return false;
}

void PixmanMgr::requestMissingName() {
  for (const auto& t : tradeHairs_) {
    const auto owner = static_cast<std::uint32_t>(t->ownerId);
    if (!guild_->haveName(owner)) guild_->addRequestName(owner);
  }
}

}  // namespace hair
