// TradeScreenRules: the trade screen's tables and rules as plain functions: the boost tiers
// (duration, multiplier, gold price), what a trade code pays or gives (resource index, boost
// kind, icon, the name the alerts use), the texts the cards and the alerts show, where each card
// sits, how much of the refresh countdown is left, and what buying an offer does given what the
// player holds. Stateless; the screen applies the verdicts to the player.
#pragma once

#include "engine/Rect.h"
#include "engine/Vec2.h"
#include "hair/TradeDetail.h"

#include <functional>
#include <string>

namespace hair {

struct BoostTier {
  int seconds;
  int multiplier;
  int price;  // gold
};

// What one card sells: the code and amount received (0 for a boost), the boost's duration and
// multiplier (boost cards only), and the code and amount paid.
struct TradeOffer {
  int targetType = 0;
  double targetAmount = 0;
  bool boost = false;
  int seconds = 0;
  int multiplier = 0;
  int sourceType = 0;
  double sourceAmount = 0;
};

// What a tap on a card comes to. Refused: the sound and the alert, nothing paid or given.
// Accepted: what is paid, the boost started (boost cards), what is given, and sound 4.
struct TradeVerdict {
  enum Kind { kNothing, kResource, kItem };
  bool accepted = false;
  int sound = 0;
  std::string alert;
  Kind payKind = kNothing;
  int payId = -1;
  double payAmount = 0;
  bool startsBoost = false;
  int boostIndex = -1;
  int boostSeconds = 0;
  int boostMultiplier = 0;
  Kind gainKind = kNothing;
  int gainId = -1;
  double gainAmount = 0;
};

class TradeScreenRules {
public:
  static constexpr float kRefreshPeriod = 500.0f;  // seconds until a free refresh
  static constexpr float kRefreshPrice = 5.0f;     // gold before that
  static constexpr int kOffers = 4;                // three boosts, then the exchange
  static constexpr int kBoostOffers = 3;
  static constexpr float kColumnStep = 140.0f;  // × s
  static constexpr float kLeftColumn = 70.0f;   // × s, left of the middle
  static constexpr int kAttentionTab = 8;       // the tab bar mark raised when a refresh is free
  static constexpr int kSoundBought = 4;
  static constexpr int kSoundRefused = 5;
  static constexpr int kGoldResource = 8;
  static constexpr float kCardScale = 2.0f;
  static constexpr const char* kCardImage = "dlg_trade.png";
  static constexpr const char* kClockIcon = "ico/resource/ico_time.png";

  // Tiers 0, 1, 2: 60 s ×2 for 3 gold, 120 s ×2 for 5, 180 s ×3 for 10. A tier outside 0–2 (a
  // damaged store) counts as the nearest one.
  static BoostTier boostTier(int tier);
  // 247, 248, 249.
  static bool isBoostCode(int code) { return code >= kTradeFoodBoost && code <= kTradeProductionBoost; }
  // The resource a boost code speeds up: 247 → 1 food, 248 → 3 water, 249 → 2 production; −1 otherwise.
  static int boostIndex(int code);
  // How the alerts name a boost: "[16]", "[17]", "[18]"; empty otherwise.
  static std::string boostText(int code);
  // The resource a code stands for: 250 → 0, 251 → 1, 252 → 3, 253 → 2, 254 → 8; −1 for an item.
  static int resourceOfCode(int code);
  // How the alerts name a resource code: "[4]", "[1]", "[2]", "[3]", "[13]"; an item by the
  // decimal text of its id + 10000.
  static std::string nameOfCode(int code);
  // The icon of a code; any code that is no resource or boost asks itemIcon for the item's icon.
  static std::string iconOf(int code, const std::function<std::string(int)>& itemIcon);
  // The scale of a card's target icon: 0.4 for codes 150–249, 0.8 for 251, 1 otherwise.
  static float targetIconScale(int code);
  // The scale of the price icon: on a boost card 0.4 when the target is 251, else 0.5; 0.5 on
  // the exchange card.
  static float sourceIconScale(int targetCode, bool boostCard);

  static std::string multiplierText(int multiplier);                       // "\tx\t200%"
  static std::string durationText(double seconds);                         // short time form, two units
  static std::string countdownText(double seconds);                        // short time form, five units
  static std::string amountText(double amount);                            // short number form
  static std::string needMoreText(const std::string& name);                // "you need more %s!"
  static std::string boostRunningText(int boostCode, double secondsLeft);  // "%s  boost will last in %s!"

  // Where offer i sits in the screen's rectangle (x, y, w, h): boosts upper-left, upper-right,
  // lower-left, the exchange lower-right.
  static engine::Vec2 cardPosition(int i, const engine::Rect& area, float s);
  // Whether offers made `elapsed` seconds ago are still shown (else new ones are made), and the
  // countdown left on them.
  static bool offersStillShown(float elapsed) { return elapsed < kRefreshPeriod; }
  static float refreshTimeLeft(float elapsed) { return kRefreshPeriod - elapsed; }

  // The card of offer i: offers 0–2 are boosts of their tier (count), paid in gold at the
  // tier's price; offer 3 exchanges count for source count.
  static TradeOffer offerOf(int i, const TradeDetail& detail);
  // What the player pays with for a source code: a resource (its index) or an item (its id).
  static TradeVerdict::Kind paymentKind(int sourceType) {
    return resourceOfCode(sourceType) >= 0 ? TradeVerdict::kResource : TradeVerdict::kItem;
  }
  static int paymentId(int sourceType) {
    const int r = resourceOfCode(sourceType);
    return r >= 0 ? r : sourceType;
  }
  // Buying `offer` while holding `held` of what it costs (resource or item) and, for a boost
  // card, with `boostLeft` seconds still running on that boost.
  static TradeVerdict judge(const TradeOffer& offer, double held, double boostLeft);
};

}  // namespace hair
