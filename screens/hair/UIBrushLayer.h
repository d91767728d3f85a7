// UIBrushLayer: the screen of the hair tab. In DIY mode the player paints the own hair on the
// hair manager's canvas cell by cell with a palette of colour brushes and an eraser, sees the
// hair level, the cells still unused and the six attribute sums (badge and value grid, with a
// pop-up that says what they stand for), and confirms the hair. From hair level 2 the Trade mode
// shows hairs of other players as cards in a strip, the selected one worn by the preview villager.
//
// The palette and the cards scroll in a clipped strip by dragging (StripPager); a drag that did
// not scroll selects. A refused paint step shows a message bubble for two seconds; a bubble is
// never stacked on another. The main scene calls updatePixman(), checkCanTrade() and
// refreshTradePixman() each time the tab opens.
//
// Built on entry inside the rectangle it is given. Owns its nodes and widgets; uses the hair
// manager of its services, which must outlive it. Main thread only.
#pragma once

#include "engine/RefPtr.h"
#include "engine/Rect.h"
#include "engine/render/ClippingRectangleNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "screens/hair/Brush.h"
#include "screens/hair/BrushScreenServices.h"
#include "screens/hair/StripPager.h"
#include "screens/hair/TradePixman.h"
#include "screens/hair/UIAttribute.h"
#include "screens/hair/UIAttributeDesc.h"
#include "screens/hair/UIAttributeText.h"
#include "services/RefreshButton.h"
#include "zkextension/ZkLayer.h"
#include "zkextension/ZkSubLayer.h"

#include <array>
#include <vector>

namespace hair {

class UIBrushLayer : public zkextension::ZkLayer, public zkextension::ZkSubLayer {
public:
  enum Mode { kDIY = 0, kTrade = 1 };
  static constexpr float kTouchMargin = 5.0f;
  static constexpr float kMessageSeconds = 2.0f;
  static constexpr int kNoTouch = -1;
  static constexpr float kRefreshPeriod = 3600.0f;  // seconds until a free refresh
  static constexpr float kRefreshPrice = 10.0f;     // gold before that

  static engine::RefPtr<UIBrushLayer> create(const engine::Rect& area, BrushScreenServices services);
  bool init(const engine::Rect& area, BrushScreenServices services);

  void onEnter() override;
  void update(float dt) override;

  void updatePixman();
  void updateBrushColor();
  void updateUnused();
  void checkCanTrade();
  void switchDIY();
  void switchTrade();
  void refreshTradePixman();
  void updateTradePixman();
  void showMessage(int code);
  // The refresh button's action: the next page of traded hairs, or a new list asked for.
  void refresh();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  void orientationUpdate(int, int, bool) override {}

  int getMode() const { return mode_; }
  bool isTradeUnlocked() const { return tradeUnlocked_; }
  int getSelectedBrush() const { return selectedBrush_; }
  int getSelectedCard() const { return selectedCard_; }
  bool isDescriptionShown() const { return descShown_; }
  bool isStrokeActive() const { return strokeTouch_ != kNoTouch; }
  const StripPager& getPager(int mode) const { return pagers_[static_cast<std::size_t>(mode)]; }
  const std::vector<engine::RefPtr<Brush>>& getBrushes() const { return brushes_; }
  const std::vector<engine::RefPtr<TradePixman>>& getCards() const { return cards_; }
  Brush* getEraser() const { return eraser_.get(); }
  engine::Sprite* getDIYButton() const { return diyButton_.get(); }
  engine::Sprite* getTradeButton() const { return tradeButton_.get(); }
  engine::Sprite* getConfirmButton() const { return confirmButton_.get(); }
  engine::Sprite* getPlusUnusedButton() const { return plusButton_.get(); }
  engine::Sprite* getLeftArrow() const { return leftArrow_.get(); }
  engine::Sprite* getRightArrow() const { return rightArrow_.get(); }
  engine::Node* getLevelNode() const { return levelNode_.get(); }
  engine::Label* getLevelLabel() const { return levelLabel_.get(); }
  engine::Label* getUnusedLabel() const { return unusedCount_.get(); }
  engine::Sprite* getNewLevelMark() const { return newLevelMark_.get(); }
  engine::Node* getHairView() const { return hairView_.get(); }
  engine::Sprite* getBackground() const { return background_.get(); }
  engine::Sprite* getPreviewHead() const { return previewHead_.get(); }
  engine::Node* getCanvas() const { return canvas_.get(); }
  engine::ClippingRectangleNode* getStrip() const { return strip_.get(); }
  engine::Node* getBrushContainer() const { return brushContainer_.get(); }
  engine::Node* getCardContainer() const { return cardContainer_.get(); }
  engine::Label* getCardsLoadingLabel() const { return cardsLoading_.get(); }
  services::RefreshButton* getRefreshButton() const { return refreshButton_.get(); }
  UIAttribute* getBadge() const { return badge_.get(); }
  UIAttributeText* getValues() const { return values_.get(); }
  UIAttributeDesc* getDescription() const { return desc_.get(); }
  // The bubble on screen and its text (null when none shows).
  engine::Node* getBubble() const { return bubble_.get(); }
  engine::Label* getBubbleLabel() const { return bubbleLabel_.get(); }

private:
  void build();
  void buildLevelNode();
  void buildStrip();
  void buildHairView();
  void buildAttributes();
  bool near(const engine::Node* node, const engine::Vec2& world) const;
  bool onBadge(const engine::Vec2& world) const;
  bool inStrip(const engine::Vec2& world) const;
  void paint(int column, int row);
  void selectBrush(int index);
  void selectCard(int index);
  void updateArrows();
  void setDescriptionShown(bool shown);
  void endDrag();

  engine::Rect area_;
  float s_ = 1.0f;
  BrushScreenServices services_;
  int mode_ = kDIY;
  bool tradeUnlocked_ = false;
  int strokeTouch_ = kNoTouch;
  int lastColumn_ = -1, lastRow_ = -1;
  int dragTouch_ = kNoTouch;
  std::array<StripPager, 2> pagers_;
  int selectedBrush_ = 0;
  int selectedCard_ = 0;
  int paletteSize_ = -1;
  bool descShown_ = false;
  float accumulator_ = 0.0f;
  bool built_ = false;

  engine::RefPtr<engine::Sprite> diyButton_, tradeButton_;
  engine::RefPtr<engine::Label> diyLabel_, tradeLabel_;
  engine::RefPtr<engine::Node> levelNode_;
  engine::RefPtr<engine::Label> levelLabel_, unusedWord_, unusedCount_;
  engine::RefPtr<engine::Sprite> unusedPanel_, plusButton_, newLevelMark_;
  engine::RefPtr<engine::ClippingRectangleNode> strip_;
  engine::RefPtr<engine::Node> brushContainer_, cardContainer_;
  engine::RefPtr<engine::Label> cardsLoading_;
  engine::RefPtr<engine::Sprite> leftArrow_, rightArrow_;
  engine::RefPtr<engine::Node> hairView_;
  engine::RefPtr<engine::Sprite> background_, previewHead_, previewBody_;
  engine::RefPtr<engine::Node> canvasHolder_, canvas_;
  engine::RefPtr<Brush> eraser_;
  std::vector<engine::RefPtr<Brush>> brushes_;
  std::vector<engine::RefPtr<TradePixman>> cards_;
  engine::RefPtr<UIAttribute> badge_;
  engine::RefPtr<UIAttributeText> values_;
  engine::RefPtr<UIAttributeDesc> desc_;
  engine::RefPtr<engine::LayerColor> dark_;
  engine::RefPtr<services::RefreshButton> refreshButton_;
  engine::RefPtr<engine::Sprite> confirmButton_;
  engine::RefPtr<engine::Label> confirmLabel_;
  engine::RefPtr<engine::Node> bubble_;
  engine::RefPtr<engine::Label> bubbleLabel_;
};

}  // namespace hair
