/*
 * Assembles a trade card from sprites and labels placed around the card's centre. Either factory
 * records the offer first, then build() makes the parts common to both kinds, and the init
 * function adds the top row: a multiplier with a duration, or a plain amount. Afterwards update()
 * runs the countdown to zero and hides it, while setDisable() greys the card and ends the
 * countdown early.
 */
#include "screens/hair/TradeComponent.h"

#include "catalogue/GameSettingMgr.h"
#include "zkextension/ZkNodeFactory.h"

#include <algorithm>

namespace hair {

namespace {

constexpr engine::Color3B kGrey{128, 128, 128};
constexpr float kIconGap = 1.0f;  // × s, between an icon and its label

}  // namespace

engine::RefPtr<TradeComponent> TradeComponent::createDuration(int type, int seconds, int multiplier, int sourceType,
                                                              double price, float timeLeft, float s,
                                                              ItemIcon itemIcon) {
  // The new card is held by the pointer before initDuration() runs, so a failure releases it and
  // the caller gets null.
  auto card = engine::RefPtr<TradeComponent>::adopt(new TradeComponent());
  if (!card->initDuration(type, seconds, multiplier, sourceType, price, timeLeft, s, std::move(itemIcon)))
    return nullptr;
  return card;
}

engine::RefPtr<TradeComponent> TradeComponent::create(int type, double amount, int sourceType, double sourceAmount,
                                                      float timeLeft, float s, ItemIcon itemIcon) {
  return engine::createWithInit<TradeComponent>(type, amount, sourceType, sourceAmount, timeLeft, s,
                                                std::move(itemIcon));
}

bool TradeComponent::initDuration(int type, int seconds, int multiplier, int sourceType, double price, float timeLeft,
                                  float s, ItemIcon itemIcon) {
  // Must be filled before build(), which takes the icons, their scales and the price text from it.
  // The plain amount stays 0 for a boost.
  offer_ = TradeOffer{type, 0, true, seconds, multiplier, sourceType, price};
  if (!build(timeLeft, s, itemIcon)) return false;
  const engine::Size size = getCardSize();
  const float w = size.width, h = size.height;
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);

  amountLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, TradeScreenRules::multiplierText(multiplier));
  amountLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
  amountLabel_->setPosition(-0.22f * w, 0.26f * h);
  addChild(amountLabel_);

  durationLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, TradeScreenRules::durationText(seconds));
  durationLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
  durationLabel_->setPosition(w / 2 - 5 * s, 0.26f * h);
  addChild(durationLabel_);
  clockIcon_ = zkextension::ZkNodeFactory::sprite(TradeScreenRules::kClockIcon);
  clockIcon_->setScale(0.5f);
  addChild(clockIcon_);
  // The icon is placed last because its position depends on the label's text width and position
  // and on its own scale.
  placeBeside(clockIcon_.get(), durationLabel_.get(), kIconGap * s);
  return true;
}

bool TradeComponent::init(int type, double amount, int sourceType, double sourceAmount, float timeLeft, float s,
                          ItemIcon itemIcon) {
  offer_ = TradeOffer{type, amount, false, 0, 0, sourceType, sourceAmount};
  if (!build(timeLeft, s, itemIcon)) return false;
  const engine::Size size = getCardSize();
  amountLabel_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0),
                                                         TradeScreenRules::amountText(amount));
  amountLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
  // A whole-size resource icon reaches past a fifth of the card: the amount starts after it.
  const engine::Rect icon = targetIcon_->getBoundingBox();
  // Takes whichever start is further right. With a width of 100 and s = 1, an icon ending at -15
  // puts the amount at -14, while one ending at -25 leaves it at -20.
  amountLabel_->setPosition(std::max(-0.2f * size.width, icon.getMaxX() + kIconGap * s), 0.26f * size.height);
  addChild(amountLabel_);
  return true;
}

// The parts both kinds share: the card, the target icon, the price row and the countdown.
bool TradeComponent::build(float timeLeft, float s, const ItemIcon& itemIcon) {
  if (!Node::init()) return false;
  s_ = s;
  timeLeft_ = timeLeft;
  card_ = zkextension::ZkNodeFactory::sprite(TradeScreenRules::kCardImage);
  // The scale has to be set before getCardSize() is called, as the positions below are fractions
  // of the scaled size.
  card_->setScale(TradeScreenRules::kCardScale);
  if (auto* texture = card_->getTexture()) texture->setAliasTexParameters();
  addChild(card_);
  const engine::Size size = getCardSize();
  const float w = size.width, h = size.height;

  targetIcon_ = zkextension::ZkNodeFactory::sprite(TradeScreenRules::iconOf(offer_.targetType, itemIcon));
  targetIcon_->setScale(TradeScreenRules::targetIconScale(offer_.targetType));
  targetIcon_->setPosition(-0.32f * w, 0.4f * h);
  addChild(targetIcon_, 1);

  priceLabel_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 1),
                                                        TradeScreenRules::amountText(offer_.sourceAmount));
  priceLabel_->setAnchorPoint(engine::Vec2(1, 0.5f));
  priceLabel_->setPosition(w / 2 - 5 * s, -0.2f * h);
  addChild(priceLabel_);
  sourceIcon_ = zkextension::ZkNodeFactory::sprite(TradeScreenRules::iconOf(offer_.sourceType, itemIcon));
  sourceIcon_->setScale(TradeScreenRules::sourceIconScale(offer_.targetType, offer_.boost));
  addChild(sourceIcon_);
  placeBeside(sourceIcon_.get(), priceLabel_.get(), kIconGap * s);

  countdownLabel_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0),
                                                            TradeScreenRules::countdownText(timeLeft_));
  countdownLabel_->setAnchorPoint(engine::Vec2(0, 0.5f));
  countdownLabel_->setPosition(-0.22f * w, -0.2f * h);
  // The label is created even without a countdown, so update() and setDisable() can use it without
  // a null check.
  countdownLabel_->setVisible(timeLeft_ != 0);
  addChild(countdownLabel_);
  return true;
}

// Puts an icon just left of a label anchored middle-right.
void TradeComponent::placeBeside(engine::Sprite* icon, const engine::Label* label, float gap) {
  const float iconWidth = icon->getContentSize().width * icon->getScaleX();
  const float left = label->getPositionX() - label->getContentSize().width;
  icon->setPosition(left - gap - iconWidth / 2, label->getPositionY());
}

// Includes the sprite's own scale but not a scale set on this node, which suits child positions.
engine::Size TradeComponent::getCardSize() const {
  const engine::Size raw = card_->getContentSize();
  return engine::Size(raw.width * card_->getScaleX(), raw.height * card_->getScaleY());
}

void TradeComponent::setDisable() {
  selectable_ = false;
  // Makes update() return at once, so the hidden countdown does not go on running.
  timeLeft_ = 0;
  card_->setColor(kGrey);
  targetIcon_->setColor(kGrey);
  sourceIcon_->setColor(kGrey);
  countdownLabel_->setVisible(false);
}

void TradeComponent::update(float dt) {
  if (timeLeft_ <= 0) return;
  // Clamping gives exactly 0 on the last step, for example with 0.01 left and a dt of 0.016, so
  // the equality test below is reliable and the label is hidden once.
  timeLeft_ = std::max(0.0f, timeLeft_ - dt);
  countdownLabel_->setString(TradeScreenRules::countdownText(timeLeft_));
  if (timeLeft_ == 0) countdownLabel_->setVisible(false);
}

bool TradeComponent::hits(const engine::Vec2& world) const {
  // Only the card picture counts; parts of an icon reaching past its edge do not take touches.
  return card_->getBoundingBox().containsPoint(convertToNodeSpace(world));
}

}  // namespace hair
