/*
 * Turns a stored trade detail into an offer and an offer into a verdict, without touching the
 * player. offerOf() resolves the detail, for boosts through the tier table; judge() then checks
 * the offer against what the player holds and fills in what to pay, start and give. boostIndex()
 * and resourceOfCode() answer −1 for codes outside their tables, and judge() and the payment
 * helpers branch on that sign.
 */
#include "screens/hair/TradeScreenRules.h"

#include "zkextension/UtilMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hair {

namespace {

// boostTier() clamps to the literal index 2, so a row added here stays unreachable until that
// bound is raised too.
constexpr BoostTier kTiers[] = {{60, 2, 3}, {120, 2, 5}, {180, 3, 10}};
constexpr const char* kTab = "\t";

}  // namespace

BoostTier TradeScreenRules::boostTier(int tier) {
  return kTiers[std::clamp(tier, 0, 2)];
}

int TradeScreenRules::boostIndex(int code) {
  switch (code) {
    case kTradeFoodBoost:
      return 1;
    case kTradeWaterBoost:
      // The indices do not follow the order of the codes: water is 3 and production 2, the same
      // numbering as in resourceOfCode().
      return 3;
    case kTradeProductionBoost:
      return 2;
    default:
      return -1;
  }
}

std::string TradeScreenRules::boostText(int code) {
  switch (code) {
    case kTradeFoodBoost:
      return "[16]";
    case kTradeWaterBoost:
      return "[17]";
    case kTradeProductionBoost:
      return "[18]";
    default:
      return "";
  }
}

int TradeScreenRules::resourceOfCode(int code) {
  switch (code) {
    case kTradePopulation:
      return 0;
    case kTradeFood:
      return 1;
    case kTradeWater:
      return 3;
    case kTradeProduction:
      return 2;
    case kTradeGold:
      return kGoldResource;
    default:
      return -1;
  }
}

std::string TradeScreenRules::nameOfCode(int code) {
  switch (code) {
    case kTradePopulation:
      return "[4]";
    case kTradeFood:
      return "[1]";
    case kTradeWater:
      return "[2]";
    case kTradeProduction:
      return "[3]";
    case kTradeGold:
      return "[13]";
    default:
      return std::to_string(static_cast<long>(code) + 10000);
  }
}

std::string TradeScreenRules::iconOf(int code, const std::function<std::string(int)>& itemIcon) {
  switch (code) {
    case 150:
    case kTradePopulation:
      return "ico/resource/ico_pop.png";
    case kTradeFoodBoost:
      return "ico/pop/pop_food.png";
    case kTradeWaterBoost:
      return "ico/pop/pop_water.png";
    case kTradeProductionBoost:
      return "ico/pop/pop_production.png";
    case kTradeFood:
      return "ico/resource/ico_food.png";
    case kTradeWater:
      return "ico/resource/ico_water.png";
    case kTradeProduction:
      return "ico/resource/ico_product.png";
    case kTradeGold:
      return "ico/resource/ico_gold.png";
    default:
      return itemIcon ? itemIcon(code) : std::string();
  }
}

float TradeScreenRules::targetIconScale(int code) {
  // The boost codes 247 to 249 fall inside this range, so their icons are drawn at 0.4 as well.
  if (code >= 150 && code <= 249) return 0.4f;
  if (code == kTradeFood) return 0.8f;
  return 1.0f;
}

float TradeScreenRules::sourceIconScale(int targetCode, bool boostCard) {
  if (boostCard && targetCode == kTradeFood) return 0.4f;
  return 0.5f;
}

std::string TradeScreenRules::multiplierText(int multiplier) {
  char text[48];
  std::snprintf(text, sizeof text, "\tx\t%ld%%", std::lround(multiplier * 100.0));
  return text;
}

std::string TradeScreenRules::durationText(double seconds) {
  return zkextension::UtilMgr::convertDoubleToTimeShortForm(seconds, 2, kTab, false);
}

std::string TradeScreenRules::countdownText(double seconds) {
  return zkextension::UtilMgr::convertDoubleToTimeShortForm(seconds, 5, kTab, false);
}

std::string TradeScreenRules::amountText(double amount) {
  return zkextension::UtilMgr::convertDoubleToShortForm(amount, 4, false, 2, kTab, true);
}

std::string TradeScreenRules::needMoreText(const std::string& name) {
  return "you need more " + name + "!";
}

std::string TradeScreenRules::boostRunningText(int boostCode, double secondsLeft) {
  return boostText(boostCode) + "  boost will last in " + durationText(secondsLeft) + "!";
}

engine::Vec2 TradeScreenRules::cardPosition(int i, const engine::Rect& area, float s) {
  // The two columns lie 70 × s either side of the area's middle. In a 320 × 480 area at the origin
  // with s = 1, left is 90: offers 0 and 1 land at (90, 412.8) and (230, 412.8), offer 2 at (90,
  // 316.8) and the exchange at (230, 316.8).
  const float left = area.origin.x + area.size.width / 2 - kLeftColumn * s;
  if (i >= kBoostOffers) return engine::Vec2(left + kColumnStep * s, area.origin.y + 0.66f * area.size.height);
  return engine::Vec2(left + static_cast<float>(i % 2) * kColumnStep * s,
                      area.origin.y + (0.86f - 0.2f * static_cast<float>(i / 2)) * area.size.height);
}

TradeOffer TradeScreenRules::offerOf(int i, const TradeDetail& detail) {
  TradeOffer offer;
  offer.targetType = detail.type;
  offer.sourceType = detail.sourceType;
  if (i < kBoostOffers) {
    // For a boost the stored count is a tier number, not an amount: count 2 gives 180 s, ×3, for
    // 10 gold. The stored source type is replaced by gold, and targetAmount stays 0.
    const BoostTier tier = boostTier(detail.count);
    offer.boost = true;
    offer.seconds = tier.seconds;
    offer.multiplier = tier.multiplier;
    offer.sourceType = kTradeGold;
    offer.sourceAmount = tier.price;
  } else {
    offer.targetAmount = detail.count;
    offer.sourceAmount = detail.sourceCount;
  }
  return offer;
}

TradeVerdict TradeScreenRules::judge(const TradeOffer& offer, double held, double boostLeft) {
  TradeVerdict v;
  const double price = std::trunc(offer.sourceAmount);
  // Written as a negation so that a held amount that is not a number is refused too. It comes
  // before the boost test, so a player short of gold is told that even while the boost is running.
  if (!(held >= price)) {
    v.sound = kSoundRefused;
    v.alert = needMoreText(nameOfCode(offer.sourceType));
    return v;
  }
  const int boost = offer.boost ? boostIndex(offer.targetType) : -1;
  if (offer.sourceType == kTradeGold && boost >= 0) {
    // Only an exact 0 counts as run out. The refusal returns before anything is filled in, so the
    // verdict's payment and gain stay at kNothing.
    if (boostLeft != 0) {
      v.sound = kSoundRefused;
      v.alert = boostRunningText(offer.targetType, boostLeft);
      return v;
    }
    v.startsBoost = true;
    v.boostIndex = boost;
    v.boostSeconds = offer.seconds;
    v.boostMultiplier = offer.multiplier;
  }
  v.accepted = true;
  v.sound = kSoundBought;
  v.payKind = paymentKind(offer.sourceType);
  v.payId = paymentId(offer.sourceType);
  v.payAmount = offer.sourceAmount;
  // A boost code is no resource, so a boost's gain comes out as kItem with the boost code as its
  // id and the amount 0 left by offerOf(). What such a purchase gives is in the startsBoost
  // fields.
  const int gain = resourceOfCode(offer.targetType);
  v.gainKind = gain >= 0 ? TradeVerdict::kResource : TradeVerdict::kItem;
  v.gainId = gain >= 0 ? gain : offer.targetType;
  v.gainAmount = offer.targetAmount;
  return v;
}

}  // namespace hair
