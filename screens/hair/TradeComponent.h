// TradeComponent: one card of the trade screen. A boost card shows the boost's icon, its
// multiplier, its duration beside a clock and its gold price; an exchange card shows the
// resource received with its amount and the resource paid with its amount. Both stand on the
// card picture "dlg_trade.png" (twice its size). A bought card is greyed out and no longer
// selectable. A card may carry a countdown of its own, shown in short time form until it runs
// out.
//
// `s` is the dimension factor; itemIcon names the icon of an item code. Owns its nodes. Main
// thread only.
#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "screens/hair/TradeScreenRules.h"

#include <functional>
#include <string>

namespace hair {

class TradeComponent : public engine::Node {
public:
  using ItemIcon = std::function<std::string(int)>;

  // A boost card: `type` the boost code, `seconds` and `multiplier` the boost, paid with `price`
  // of `sourceType`.
  static engine::RefPtr<TradeComponent> createDuration(int type, int seconds, int multiplier, int sourceType,
                                                       double price, float timeLeft, float s, ItemIcon itemIcon);
  bool initDuration(int type, int seconds, int multiplier, int sourceType, double price, float timeLeft, float s,
                    ItemIcon itemIcon);
  // An exchange card: `amount` of `type` for `sourceAmount` of `sourceType`.
  static engine::RefPtr<TradeComponent> create(int type, double amount, int sourceType, double sourceAmount,
                                               float timeLeft, float s, ItemIcon itemIcon);
  bool init(int type, double amount, int sourceType, double sourceAmount, float timeLeft, float s, ItemIcon itemIcon);

  // Greys the card out: no longer selectable, no countdown.
  void setDisable();
  // Counts the card's own countdown down to 0 and shows it.
  void update(float dt) override;
  // Whether a world point falls on the card picture.
  bool hits(const engine::Vec2& world) const;

  bool isSelectable() const { return selectable_; }
  float getTimeLeft() const { return timeLeft_; }
  const TradeOffer& getOffer() const { return offer_; }
  // W × H: the card picture's size at its scale.
  engine::Size getCardSize() const;

  engine::Sprite* getCard() const { return card_.get(); }
  engine::Sprite* getTargetIcon() const { return targetIcon_.get(); }
  engine::Sprite* getSourceIcon() const { return sourceIcon_.get(); }
  engine::Sprite* getClockIcon() const { return clockIcon_.get(); }  // boost cards only
  // The multiplier text of a boost card, the amount received on an exchange card.
  engine::Label* getAmountLabel() const { return amountLabel_.get(); }
  engine::Label* getDurationLabel() const { return durationLabel_.get(); }  // boost cards only
  engine::Label* getCountdownLabel() const { return countdownLabel_.get(); }
  // The price of a boost card, the amount paid on an exchange card.
  engine::Label* getPriceLabel() const { return priceLabel_.get(); }

private:
  bool build(float timeLeft, float s, const ItemIcon& itemIcon);
  void placeBeside(engine::Sprite* icon, const engine::Label* label, float gap);

  TradeOffer offer_;
  bool selectable_ = true;
  float timeLeft_ = 0;
  float s_ = 1;
  engine::RefPtr<engine::Sprite> card_;
  engine::RefPtr<engine::Sprite> targetIcon_, sourceIcon_, clockIcon_;
  engine::RefPtr<engine::Label> amountLabel_, durationLabel_, countdownLabel_, priceLabel_;
};

}  // namespace hair
