// UITradeLayer: the trade screen. Four offers of the hair manager shown as cards — three speed
// boosts sold for gold and one exchange between two resources — each bought with one tap, and
// a refresh button that brings new offers for free once its countdown has run out, or for gold
// before that. A refused purchase plays the refusal sound and says why; nothing is paid or
// given. A bought card stays grey until the next offers. When the countdown runs out while the
// screen shows, the tab bar raises its attention mark.
//
// The main scene calls showTrade() each time the tab opens. Built on entry inside the
// rectangle it is given. Owns its nodes and cards; uses the hair manager and the player of its
// services, which must outlive it. Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/Rect.h"
#include "engine/render/LayerColor.h"
#include "screens/hair/TradeComponent.h"
#include "screens/hair/TradeScreenServices.h"
#include "services/RefreshButton.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkSubLayer.h"

#include <vector>

namespace hair {

class UITradeLayer : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  static engine::RefPtr<UITradeLayer> create(const engine::Rect& area, TradeScreenServices services);
  bool init(const engine::Rect& area, TradeScreenServices services);

  void onEnter() override;
  void update(float dt) override;

  // The stored offers while they are younger than the refresh period, else new ones.
  void showTrade();
  // The four cards rebuilt from the offers.
  void loadTrade();
  // New offers, new cards, the countdown started again.
  void refreshTrade();
  // Buys offer i shown on `card`.
  void exchange(int i, TradeComponent* card);

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void orientationUpdate(int, int, bool) override {}

  const std::vector<engine::RefPtr<TradeComponent>>& getCards() const { return cards_; }
  services::RefreshButton* getRefreshButton() const { return refreshButton_.get(); }
  engine::LayerColor* getPanel() const { return panel_.get(); }

private:
  void build();
  void applyVerdict(const TradeVerdict& verdict);

  engine::Rect area_;
  float s_ = 1.0f;
  TradeScreenServices services_;
  bool built_ = false;
  engine::RefPtr<engine::LayerColor> panel_;
  engine::RefPtr<services::RefreshButton> refreshButton_;
  std::vector<engine::RefPtr<TradeComponent>> cards_;
};

}  // namespace hair
