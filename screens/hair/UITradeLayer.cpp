/*
 * Turns the hair manager's stored offers into tappable cards and settles a purchase against the
 * player's stock. showTrade judges the stored offers by their age and either shows them through
 * loadTrade or replaces them through refreshTrade, which ends in the same rebuild. A touch is
 * tried on the refresh button first, then on the cards; a hit card goes to exchange, which
 * collects the player's figures, lets TradeScreenRules judge them and leaves payment and gain to
 * applyVerdict. The nodes are built once, on entry or on an earlier showTrade or loadTrade.
 */
#include "screens/hair/UITradeLayer.h"

#include "engine/Touch.h"
#include "hair/PixmanMgr.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/AppContext.h"

namespace hair {

engine::RefPtr<UITradeLayer> UITradeLayer::create(const engine::Rect& area, TradeScreenServices services) {
  return engine::createWithInit<UITradeLayer>(area, std::move(services));
}

bool UITradeLayer::init(const engine::Rect& area, TradeScreenServices services) {
  // The hair manager and the player are required because later methods dereference them unchecked;
  // the clock, sound, alert and tab callbacks may be empty and are tested before use.
  if (!ZkLayer::init() || services.hair == nullptr || services.player == nullptr) return false;
  area_ = area;
  services_ = std::move(services);
  auto* context = zkextension::appContext();
  s_ = context ? context->getDimensionFactor() : 1.0f;
  return true;
}

void UITradeLayer::onEnter() {
  ZkLayer::onEnter();
  if (!built_) build();
  scheduleUpdate();
  active();
}

void UITradeLayer::build() {
  built_ = true;
  setTouchEnabled(true);
  setSwallowsTouches(true);
  const float x = area_.origin.x, y = area_.origin.y, w = area_.size.width, h = area_.size.height, s = s_;
  // The top edge stays at 0.97 h whatever the scale: with h = 500 and s = 1 the panel starts 233
  // above y and is 252 high, ending at 485. A larger s lowers the bottom edge.
  panel_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 80), 0.8f * w, 0.48f * h + 12 * s);
  panel_->setPosition(x + 0.1f * w, y + 0.49f * h - 12 * s);
  addChild(panel_, -1);

  refreshButton_ = services::RefreshButton::create(
      TradeScreenRules::kRefreshPeriod, TradeScreenRules::kRefreshPeriod, TradeScreenRules::kRefreshPrice,
      [this] { refreshTrade(); }, [] {}, true);
  refreshButton_->setWallet(services_.wallet);
  refreshButton_->setPosition(x + w / 2, y + 0.54f * h);
  refreshButton_->showCoin();
  addChild(refreshButton_);
}

void UITradeLayer::showTrade() {
  if (!built_) build();
  const long now = services_.now ? static_cast<long>(services_.now()) : 0;
  // Subtracted before the cast, because a float near 1,700,000,000 moves in steps of 128 and would
  // lose single seconds.
  const float elapsed = static_cast<float>(now - services_.hair->getLastDetailTime());
  if (TradeScreenRules::offersStillShown(elapsed)) {
    refreshButton_->setRefreshTimeLeft(TradeScreenRules::refreshTimeLeft(elapsed));
    loadTrade();
  } else {
    refreshTrade();
  }
}

void UITradeLayer::loadTrade() {
  if (!built_) build();
  for (auto& card : cards_) card->removeFromParent(true);
  cards_.clear();
  const auto& offers = services_.hair->getTradeDetail();
  for (std::size_t i = 0; i < offers.size() && i < static_cast<std::size_t>(TradeScreenRules::kOffers); ++i) {
    const int index = static_cast<int>(i);
    const TradeOffer offer = TradeScreenRules::offerOf(index, *offers[i]);
    engine::RefPtr<TradeComponent> card =
        offer.boost ? TradeComponent::createDuration(offer.targetType, offer.seconds, offer.multiplier,
                                                     offer.sourceType, offer.sourceAmount, 0, s_, services_.itemIcon)
                    : TradeComponent::create(offer.targetType, offer.targetAmount, offer.sourceType, offer.sourceAmount,
                                             0, s_, services_.itemIcon);
    if (!card) continue;
    card->setPosition(TradeScreenRules::cardPosition(index, area_, s_));
    addChild(card);
    cards_.push_back(card);
    if (offers[i]->bought) card->setDisable();
  }
}

// The order matters: the offers are generated before loadTrade reads them, and the countdown comes
// last because loadTrade may first have to build the button.
void UITradeLayer::refreshTrade() {
  services_.hair->genTradeDetail();
  loadTrade();
  refreshButton_->refreshCountDown();
}

void UITradeLayer::exchange(int i, TradeComponent* card) {
  if (card == nullptr || !card->isSelectable()) return;
  const auto& offers = services_.hair->getTradeDetail();
  if (i < 0 || i >= static_cast<int>(offers.size())) return;
  simulation::PlayerMgr& player = *services_.player;
  // The reference points into the card, so the caller has to keep the card alive until the
  // purchase is done.
  const TradeOffer& offer = card->getOffer();
  const int payId = TradeScreenRules::paymentId(offer.sourceType);
  const double held = TradeScreenRules::paymentKind(offer.sourceType) == TradeVerdict::kResource
                          ? player.getResource(payId)
                          : player.getItem(payId);
  const int boost = offer.boost ? TradeScreenRules::boostIndex(offer.targetType) : -1;
  const double boostLeft = boost >= 0 ? player.getBoostTimeLeft(boost) : 0.0;
  const TradeVerdict verdict = TradeScreenRules::judge(offer, held, boostLeft);
  // Called for a refusal too, since it also plays the sound and raises the alert.
  applyVerdict(verdict);
  if (!verdict.accepted) return;
  services_.hair->buyItem(offer.targetType, offer.targetAmount, offer.sourceType, offer.sourceAmount);
  card->setDisable();
  // Set before saveTradeDetail is called; loadTrade reads this flag to grey the card again after a
  // rebuild.
  offers[static_cast<std::size_t>(i)]->bought = true;
  services_.hair->saveTradeDetail(i);
}

// What the player pays and gets; a refusal only sounds and says why.
void UITradeLayer::applyVerdict(const TradeVerdict& verdict) {
  if (services_.effect) services_.effect(verdict.sound);
  if (!verdict.accepted) {
    if (services_.alert) services_.alert(verdict.alert);
    return;
  }
  simulation::PlayerMgr& player = *services_.player;
  // A pay or gain kind that is neither resource nor item moves nothing, so a verdict can start a
  // boost without adding goods.
  if (verdict.startsBoost) player.boostSpeed(verdict.boostIndex, verdict.boostSeconds, verdict.boostMultiplier);
  if (verdict.payKind == TradeVerdict::kResource)
    player.consumeResource(verdict.payId, verdict.payAmount);
  else if (verdict.payKind == TradeVerdict::kItem)
    player.removeItem(verdict.payId, verdict.payAmount);
  if (verdict.gainKind == TradeVerdict::kResource)
    player.addResource(verdict.gainId, verdict.gainAmount);
  else if (verdict.gainKind == TradeVerdict::kItem)
    player.addItem(verdict.gainId, verdict.gainAmount, true);
}

void UITradeLayer::update(float dt) {
  // updateRefreshTime stands first in the condition so that the countdown moves on even while the
  // screen is hidden; the other two tests only decide about the tab mark.
  if (refreshButton_->updateRefreshTime(dt) && isVisibleInTree() && services_.showTabAttention) {
    services_.showTabAttention(TradeScreenRules::kAttentionTab);
  }
  for (auto& card : cards_) card->update(dt);
}

bool UITradeLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isActive() || !isVisibleInTree()) return false;
  const engine::Vec2 p = touch->getLocation();
  if (refreshButton_->isInside(convertToNodeSpace(p))) {
    refreshButton_->run();
    return true;
  }
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    // A card that cannot be selected is passed over, so a tap on it alone returns false and is not
    // claimed by this layer.
    if (cards_[i]->isSelectable() && cards_[i]->hits(p)) {
      // The card stays alive while it is bought even if the offers were to change meanwhile.
      engine::RefPtr<TradeComponent> card = cards_[i];
      exchange(static_cast<int>(i), card.get());
      return true;
    }
  }
  return false;
}

}  // namespace hair
