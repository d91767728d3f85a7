// One offer of the trade screen: what the player receives (a trade type code and an amount, or a
// boost tier 0 to 2 for a boost), what the player pays, and whether it has been taken. Plain
// fields; reference-counted, shared between PixmanMgr's offer list and the trade screen.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

namespace hair {

// Trade type codes.
constexpr int kTradeFoodBoost = 247;
constexpr int kTradeWaterBoost = 248;
constexpr int kTradeProductionBoost = 249;
constexpr int kTradePopulation = 250;
constexpr int kTradeFood = 251;
constexpr int kTradeWater = 252;
constexpr int kTradeProduction = 253;
constexpr int kTradeGold = 254;

class TradeDetail : public engine::Ref {
public:
  static engine::RefPtr<TradeDetail> create(int type, int count, int sourceType, int sourceCount) {
    auto d = engine::RefPtr<TradeDetail>::adopt(new TradeDetail());
    d->type = type;
    d->count = count;
    d->sourceType = sourceType;
    d->sourceCount = sourceCount;
    return d;
  }

  int type = 0;
  int count = 0;
  int sourceType = 0;
  int sourceCount = 0;
  bool bought = false;

private:
  TradeDetail() = default;
};

}  // namespace hair
