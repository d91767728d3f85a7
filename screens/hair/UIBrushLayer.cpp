/*
 * Builds the node tree of the hair tab once and keeps it in step with the hair manager and the
 * current mode. Entering the layer builds it if needed and puts it in DIY mode; the update methods
 * that may be called earlier build it themselves, while updateUnused() leaves an unbuilt layer
 * alone. The manager is the source of level, palette, canvas, sums and traded hairs, and the
 * methods copy its state into labels, brushes and cards. Both modes share one clipped strip and
 * one pair of arrows, with a pager each, so a change of mode or pager has to be followed by
 * updateArrows().
 */
#include "screens/hair/UIBrushLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/Sequence.h"
#include "engine/render/Scale9Sprite.h"
#include "hair/PixmanMgr.h"
#include "screens/hair/BrushRules.h"
#include "zkextension/AppContext.h"
#include "zkextension/ZkNodeFactory.h"

#include <cstdio>

namespace hair {
namespace {

// As a sprite tint white leaves the picture unchanged and this grey halves its brightness;
// checkCanTrade() uses the pair to show the trade button as open or locked.
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kGrey{128, 128, 128};
// The mode buttons swap these two pictures, so at any time one of them looks pressed in;
// switchDIY() and switchTrade() set both.
constexpr const char* kActiveButton = "ui/ui_optbut01.png";
constexpr const char* kInactiveButton = "ui/ui_optbut02.png";

// Copies the manager's sums from a plain array into the std::array the widgets take. The plain
// array is not initialised, so this relies on getMyHairColorCount() writing every entry.
std::array<int, kAttributeCount> mySums(const PixmanMgr& hair) {
  int sums[kAttributeCount];
  hair.getMyHairColorCount(sums);
  std::array<int, kAttributeCount> out{};
  for (int k = 0; k < kAttributeCount; ++k) out[static_cast<std::size_t>(k)] = sums[k];
  return out;
}

}  // namespace

engine::RefPtr<UIBrushLayer> UIBrushLayer::create(const engine::Rect& area, BrushScreenServices services) {
  return engine::createWithInit<UIBrushLayer>(area, std::move(services));
}

// Stores the inputs and builds no nodes yet. It fails without a hair manager because the other
// methods dereference services_.hair unchecked. An image scale of zero or less becomes 1, as
// canvas positions are multiplied by it, and without an app context the dimension factor is 1 too.
bool UIBrushLayer::init(const engine::Rect& area, BrushScreenServices services) {
  if (!ZkLayer::init() || services.hair == nullptr) return false;
  area_ = area;
  services_ = std::move(services);
  if (services_.imageScale <= 0) services_.imageScale = 1.0f;
  auto* context = zkextension::appContext();
  s_ = context ? context->getDimensionFactor() : 1.0f;
  return true;
}

// Building comes first, since switchDIY() uses most nodes without a null check. Each entry lands
// in DIY mode, whatever mode the layer was left in.
void UIBrushLayer::onEnter() {
  ZkLayer::onEnter();
  if (!built_) build();
  scheduleUpdate();
  active();
  switchDIY();
  updateUnused();
}

// Runs once, guarded by built_ at its callers. Children added with the same z order draw in the
// order they are added, so moving a block here can change what covers what.
void UIBrushLayer::build() {
  built_ = true;
  setTouchEnabled(true);
  setSwallowsTouches(true);
  const float x = area_.origin.x, y = area_.origin.y, w = area_.size.width, h = area_.size.height, s = s_;
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);

  diyButton_ = zkextension::ZkNodeFactory::sprite(kActiveButton);
  diyButton_->setPosition(x + w / 2 - 27 * s, y + h - 15 * s);
  addChild(diyButton_);
  diyLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, "DIY", engine::TextHAlignment::Center);
  diyLabel_->setPosition(diyButton_->getPosition());
  addChild(diyLabel_);
  tradeButton_ = zkextension::ZkNodeFactory::sprite(kInactiveButton);
  tradeButton_->setPosition(x + w / 2 + 26 * s, y + h - 15 * s);
  addChild(tradeButton_);
  tradeLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, "Trade", engine::TextHAlignment::Center);
  tradeLabel_->setPosition(tradeButton_->getPosition());
  addChild(tradeLabel_);

  // These three come before updateBrushColor() below, which needs the new-level mark, the brush
  // container and the arrows they create.
  buildLevelNode();
  buildStrip();
  buildHairView();

  eraser_ = Brush::create(Brush::kEraser, kWhite);
  eraser_->setPosition(x + 0.2f * w, y + 0.45f * h);
  addChild(eraser_);
  // The eraser has to exist by now: this call ends in selectBrush(), which marks or unmarks it
  // along with the brushes.
  updateBrushColor();

  buildAttributes();

  // The callback keeps a bare pointer to this layer, which owns the button. The button starts
  // hidden because the layer starts in DIY mode, and switchTrade() shows it.
  refreshButton_ = services::RefreshButton::create(
      kRefreshPeriod, kRefreshPeriod, kRefreshPrice, [this] { refresh(); }, [] {}, true);
  refreshButton_->setWallet(services_.wallet);
  refreshButton_->setPosition(x + w / 2, y + 0.3f * h + 8 * s);
  refreshButton_->showCoin();
  refreshButton_->setVisible(false);
  addChild(refreshButton_);

  confirmButton_ = zkextension::ZkNodeFactory::sprite("ui/ui_butbox01.png");
  confirmButton_->setPosition(x + 0.2f * w, y + 0.85f * h);
  addChild(confirmButton_);
  confirmLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, "Confirm", engine::TextHAlignment::Center);
  confirmLabel_->setPosition(confirmButton_->getPosition());
  addChild(confirmLabel_);
}

// The level block hangs under one node, so switching to Trade hides all of it with one call.
// Positions below are relative to that node's centre, in units of the dimension factor.
void UIBrushLayer::buildLevelNode() {
  const float s = s_;
  const std::string font = catalogue::GameSettingMgr::getTTFFont(1, 0);
  levelNode_ = engine::Node::create();
  levelNode_->setPosition(area_.origin.x + 0.2f * area_.size.width, area_.origin.y + 0.65f * area_.size.height);
  addChild(levelNode_);

  char text[24];
  std::snprintf(text, sizeof text, "LV %d", services_.hair->getLv());
  levelLabel_ = zkextension::ZkNodeFactory::bitmapLabel(font, text, engine::TextHAlignment::Center);
  levelLabel_->setPosition(0, 38 * s);
  levelNode_->addChild(levelLabel_);
  newLevelMark_ = zkextension::ZkNodeFactory::sprite("ui/ui_attention.png");
  newLevelMark_->setScale(2);
  newLevelMark_->setPosition(levelLabel_->getContentSize().width / 2 + 8 * s, 44 * s);
  levelNode_->addChild(newLevelMark_);

  unusedPanel_ = zkextension::ZkNodeFactory::sprite("dlg_unusedhair.png");
  unusedPanel_->setScale(2);
  unusedPanel_->setPosition(0, 14 * s);
  levelNode_->addChild(unusedPanel_);
  unusedWord_ = zkextension::ZkNodeFactory::bitmapLabel(font, "Unused");
  // Anchored at the left edge, like the count below, so that updateUnused() can place the two one
  // after the other by their widths.
  unusedWord_->setAnchorPoint(engine::Vec2(0, 0.5f));
  levelNode_->addChild(unusedWord_);
  unusedCount_ = zkextension::ZkNodeFactory::bitmapLabel(font, "0");
  unusedCount_->setAnchorPoint(engine::Vec2(0, 0.5f));
  levelNode_->addChild(unusedCount_);

  plusButton_ = zkextension::ZkNodeFactory::sprite("btn_gold01.png");
  plusButton_->setScale(2);
  plusButton_->setPosition(0, -20 * s);
  levelNode_->addChild(plusButton_);
  auto plus = zkextension::ZkNodeFactory::bitmapLabel(font, "+Unused", engine::TextHAlignment::Center);
  plus->setPosition(0, -15 * s);
  levelNode_->addChild(plus);
  auto price = zkextension::ZkNodeFactory::bitmapLabel(font, "20");
  price->setAnchorPoint(engine::Vec2(0, 0.5f));
  price->setPosition(-2 * s, -26 * s);
  levelNode_->addChild(price);
  auto gold = zkextension::ZkNodeFactory::sprite("ico/resource/ico_gold.png");
  gold->setScale(0.5f);
  gold->setPosition(-8 * s, -26 * s);
  levelNode_->addChild(gold);
}

// The strip's clipping region is centred on its own origin, 260 by 100 units. Both containers sit
// inside it, and scrolling moves the container while the region stays put.
void UIBrushLayer::buildStrip() {
  const float s = s_, w = area_.size.width;
  strip_ = engine::ClippingRectangleNode::create(engine::Rect(-130 * s, -50 * s, 260 * s, 100 * s));
  strip_->setPosition(area_.origin.x + w / 2, area_.origin.y + 0.15f * area_.size.height);
  addChild(strip_);
  brushContainer_ = engine::Node::create();
  strip_->addChild(brushContainer_);
  cardContainer_ = engine::Node::create();
  cardContainer_->setVisible(false);
  strip_->addChild(cardContainer_);
  cardsLoading_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), "Loading...",
                                                          engine::TextHAlignment::Center);
  cardsLoading_->setVisible(false);
  cardContainer_->addChild(cardsLoading_);

  // The arrows are children of the layer and not of the strip, so the clipping cannot cut them
  // off. One picture turned a quarter either way serves both.
  leftArrow_ = zkextension::ZkNodeFactory::sprite("btn_pageup.png");
  leftArrow_->setRotation(-90);
  leftArrow_->setPosition(strip_->getPosition() + engine::Vec2(-w / 2 + 20 * s, 0));
  addChild(leftArrow_);
  rightArrow_ = zkextension::ZkNodeFactory::sprite("btn_pageup.png");
  rightArrow_->setRotation(90);
  rightArrow_->setPosition(strip_->getPosition() + engine::Vec2(w / 2 - 20 * s, 0));
  addChild(rightArrow_);
}

void UIBrushLayer::buildHairView() {
  hairView_ = engine::Node::create();
  hairView_->setPosition(area_.origin.x + area_.size.width / 2, area_.origin.y + area_.size.height / 2);
  // A provisional scale; updatePixman() replaces it with one chosen by hair level.
  hairView_->setScale(4);
  addChild(hairView_);
  background_ = zkextension::ZkNodeFactory::sprite(PixmanMgr::kHeadFrame);
  // The background and the preview head stand on the view's origin by their bottom centre, and the
  // body hangs from it by its top centre. Head and body therefore meet there at any picture size
  // or scale.
  background_->setAnchorPoint(engine::Vec2(0.5f, 0));
  hairView_->addChild(background_);
  previewHead_ = zkextension::ZkNodeFactory::sprite(PixmanMgr::kHeadFrame);
  previewHead_->setAnchorPoint(engine::Vec2(0.5f, 0));
  hairView_->addChild(previewHead_);
  previewBody_ = zkextension::ZkNodeFactory::sprite("pixman/pixman_body.png");
  previewBody_->setAnchorPoint(engine::Vec2(0.5f, 1));
  hairView_->addChild(previewBody_);
}

void UIBrushLayer::buildAttributes() {
  const float x = area_.origin.x, y = area_.origin.y, w = area_.size.width, h = area_.size.height;
  // The badge starts with the base sum of 1 for each attribute, until updateUnused() passes the
  // real sums.
  badge_ = UIAttribute::create({1, 1, 1, 1, 1, 1}, services_.imageScale);
  badge_->setPosition(x + 0.8f * w, y + 0.4f * h);
  addChild(badge_);
  values_ = UIAttributeText::create(s_);
  values_->setPosition(x + 0.8f * w, y + 0.7f * h);
  addChild(values_);
  dark_ = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
  dark_->setVisible(false);
  // The dark cover at 9 and the description at 10 lie above the message bubble, which is added at
  // 8, and above the rest of the screen at 0.
  addChild(dark_, 9);
  desc_ = UIAttributeDesc::create(s_);
  desc_->setPosition(x + 0.2f * w, y + 0.6f * h);
  desc_->setVisible(false);
  addChild(desc_, 10);
}

// Rebuilds the canvas for the current level from the manager's record. It can run before the first
// entry and in either mode, so it builds the nodes if needed and matches the canvas visibility to
// the mode at the end.
void UIBrushLayer::updatePixman() {
  if (!built_) build();
  PixmanMgr& hair = *services_.hair;
  const PixmanSetting* record = hair.getPixmanSetting(hair.getLv());
  char text[24];
  std::snprintf(text, sizeof text, "LV %d", hair.getLv());
  levelLabel_->setString(text);
  // The old nodes go before the record is checked. If there is no record, canvas_ stays null, and
  // the touch code takes that as nothing to paint on.
  if (canvasHolder_) canvasHolder_->removeFromParent(true);
  if (canvas_) canvas_->removeFromParent(true);
  canvasHolder_.reset();
  canvas_.reset();
  if (record == nullptr) {
    hair.resetNode();
    updateUnused();
    return;
  }
  zkextension::ZkNodeFactory::setPicture(background_.get(), record->getImagePath());
  // Nearest-pixel sampling keeps the edges of the picture's pixels hard when the view is scaled
  // up.
  if (auto* texture = background_->getTexture()) texture->setAliasTexParameters();

  canvasHolder_ = engine::Node::create();
  canvas_ = hair.createDrawNode(canvasHolder_.get());
  const float k = services_.imageScale;
  const float cell = hair.getCellSize();
  // A record without grid points counts its first point as 0, 0.
  const engine::Vec2 first(record->getPointsX().empty() ? 0.0f : static_cast<float>(record->getPointsX()[0]),
                           record->getPointsY().empty() ? 0.0f : static_cast<float>(record->getPointsY()[0]));
  const engine::Size bg = background_->getContentSize();
  const engine::Vec2 bgAnchor(background_->getAnchorPoint().x * bg.width, background_->getAnchorPoint().y * bg.height);
  // Puts the first grid point on the record's anchor, measured from the background's lower left
  // corner. With anchor x 10, image scale 2, first point 3, cell size 2 and a background 40 wide
  // anchored at its middle, x is 20 - 6 - 20 = -6; the first point then lies at -6 + 6 = 0, which
  // is 20 from the left edge at -20.
  const engine::Vec2 at = engine::Vec2(record->getAnchorX() * k, record->getAnchorY() * k) - first * cell - bgAnchor;
  canvasHolder_->setPosition(at);
  hairView_->addChild(canvasHolder_, 1);
  if (canvas_) {
    canvas_->setPosition(at);
    hairView_->addChild(canvas_, 1);
  }
  const float scale = BrushRules::hairViewScale(hair.getLv());
  hairView_->setScale(scale);
  const float x = area_.origin.x, y = area_.origin.y, w = area_.size.width, h = area_.size.height;
  // Centres the record's drawn height in a band a quarter of the area high that starts at the
  // area's middle. With h 400, height 10, cell 2 and scale 4 the hair is 80 high, so the origin
  // goes (100 - 80) / 2 = 10 above the middle. A hair taller than the band gives a negative shift
  // and starts below the middle.
  hairView_->setPosition(x + w / 2, y + h / 2 + (h / 4 - static_cast<float>(record->getHeight()) * cell * scale) / 2);
  const bool diy = mode_ == kDIY;
  canvasHolder_->setVisible(diy);
  if (canvas_) canvas_->setVisible(diy);
  updateUnused();
}

// Refreshes what depends on the painted cells: the unused count, the value grid and the badge. It
// runs after each successful paint step as well as after a canvas rebuild.
void UIBrushLayer::updateUnused() {
  if (!built_) return;
  const PixmanMgr& hair = *services_.hair;
  unusedCount_->setString(BrushRules::unusedText(hair.getGridCount(), hair.canvas().usedCount()));
  // The word and the count side by side, centred 10s above the panel's centre.
  const float gap = 4 * s_;
  const float wordWidth = unusedWord_->getContentSize().width;
  const float total = wordWidth + gap + unusedCount_->getContentSize().width;
  const engine::Vec2 centre = unusedPanel_->getPosition() + engine::Vec2(0, 10 * s_);
  // With a factor of 1, a word 40 wide and a count 12 wide, the total is 56: the word starts at
  // -28 and the count at -28 + 40 + 4 = 16. The widths are read after the new text is set, so the
  // pair stays centred when the count gains a digit.
  unusedWord_->setPosition(centre.x - total / 2, centre.y);
  unusedCount_->setPosition(centre.x - total / 2 + wordWidth + gap, centre.y);

  const std::array<int, kAttributeCount> sums = mySums(hair);
  values_->setColorValue(sums);
  badge_->setColorCount(sums);
  const int rings = badge_->getRingCount();
  // From seven rings on the badge shrinks to the size of six: 8 rings give 6 / 8 = 0.75. Up to six
  // it keeps its full size.
  badge_->setScale(rings >= 7 ? 6.0f / static_cast<float>(rings) : 1.0f);
}

// Brings the palette in line with the manager, then selects the first colour. The nodes must be
// built already, as nothing here checks for them.
void UIBrushLayer::updateBrushColor() {
  PixmanMgr& hair = *services_.hair;
  const int n = hair.getColorCount();
  // Brushes are made anew only when the number of colours differs. paletteSize_ starts at -1,
  // which matches no count, so the first call always gets through.
  if (n != paletteSize_) {
    paletteSize_ = n;
    for (auto& brush : brushes_) brush->removeFromParent(true);
    brushes_.clear();
    for (int i = 0; i < n; ++i) {
      const int id = hair.getColorIndex(i);
      auto brush = Brush::create(id, hair.getColor(id));
      brush->setPosition(BrushRules::brushPosition(i, s_));
      brushContainer_->addChild(brush);
      brushes_.push_back(brush);
    }
  }
  pagers_[kDIY].reset(BrushRules::brushColumns(n), BrushRules::kBrushColumnsShown, BrushRules::kBrushDragStep * s_,
                      BrushRules::kBrushColumnWidth * s_);
  // Read after the reset above, so the container takes its place from the new column count.
  brushContainer_->setPosition(pagers_[kDIY].containerX(), 0);
  // The arrows are shared with the cards, so in Trade mode the palette must not touch them.
  if (mode_ == kDIY) updateArrows();
  selectBrush(0);
  // The manager counts brush colours from 1, as 0 is the eraser, so brush index 0 goes with colour
  // 1. selectBrush() only moves the mark, and the two calls belong together.
  hair.setColor(1);
  newLevelMark_->setVisible(hair.isNewLv());
}

// Trade is closed at level 1 only. The greyed button still takes touches; onTouchBegan() answers
// them with a message.
void UIBrushLayer::checkCanTrade() {
  if (!built_) build();
  tradeUnlocked_ = services_.hair->getLv() != 1;
  tradeButton_->setColor(tradeUnlocked_ ? kWhite : kGrey);
}

// The mirror of switchTrade(): a node that one of them shows the other hides, so a new node that
// belongs to one mode needs a line in both. mode_ is set first because updateArrows() picks the
// pager by it.
void UIBrushLayer::switchDIY() {
  mode_ = kDIY;
  zkextension::ZkNodeFactory::setPicture(diyButton_.get(), kActiveButton);
  zkextension::ZkNodeFactory::setPicture(tradeButton_.get(), kInactiveButton);
  levelNode_->setVisible(true);
  background_->setVisible(true);
  if (canvasHolder_) canvasHolder_->setVisible(true);
  if (canvas_) canvas_->setVisible(true);
  previewHead_->setVisible(false);
  pagers_[kDIY].reset(pagers_[kDIY].getColumns(), pagers_[kDIY].getVisible(), BrushRules::kBrushDragStep * s_,
                      BrushRules::kBrushColumnWidth * s_);
  brushContainer_->setPosition(0, 0);
  brushContainer_->setVisible(true);
  cardContainer_->setVisible(false);
  eraser_->setVisible(true);
  refreshButton_->setVisible(false);
  updateArrows();
}

// Shows the cards that refreshTradePixman() has already made and does not fetch or rebuild them.
// The preview head is dressed last, from the selected card.
void UIBrushLayer::switchTrade() {
  mode_ = kTrade;
  zkextension::ZkNodeFactory::setPicture(diyButton_.get(), kInactiveButton);
  zkextension::ZkNodeFactory::setPicture(tradeButton_.get(), kActiveButton);
  levelNode_->setVisible(false);
  background_->setVisible(false);
  if (canvasHolder_) canvasHolder_->setVisible(false);
  if (canvas_) canvas_->setVisible(false);
  previewHead_->setVisible(true);
  brushContainer_->setVisible(false);
  cardContainer_->setVisible(true);
  eraser_->setVisible(false);
  refreshButton_->setVisible(true);
  updateArrows();
  updateTradePixman();
}

void UIBrushLayer::refresh() {
  // True means the manager had another page at hand. That path returns early and leaves the
  // countdown alone.
  if (services_.hair->refreshTradeHair()) {
    // The next page of the list held here: show it now.
    refreshTradePixman();
    updateTradePixman();
    return;
  }
  // A non-empty refusal text means offline. The loading cover is then left out, but the countdown
  // restarts in either case.
  const bool offline = services_.wallet.refusal && !services_.wallet.refusal().empty();
  if (services_.showLoading && !offline) services_.showLoading();
  refreshButton_->refreshCountDown();
}

// Replaces all cards with the manager's current traded hairs. Safe to call in DIY mode: the
// container keeps its visibility, and the arrows are left to the palette.
void UIBrushLayer::refreshTradePixman() {
  if (!built_) build();
  for (auto& card : cards_) card->removeFromParent(true);
  cards_.clear();
  int i = 0;
  for (const auto& traded : services_.hair->getTradeHair()) {
    auto card = TradePixman::create(traded->ownerId, traded->hairId, services_, s_);
    // A hair whose card cannot be made is skipped without a gap, since i counts only the cards
    // that were made. An index into cards_ may therefore differ from the position in the manager's
    // list.
    if (!card) continue;
    // The first card sits one column left of the centre, the second on it and the third one to the
    // right.
    card->setPosition(static_cast<float>(i) * BrushRules::kCardColumnWidth * s_ - BrushRules::kCardColumnWidth * s_, 0);
    cardContainer_->addChild(card);
    cards_.push_back(card);
    ++i;
  }
  cardsLoading_->setVisible(cards_.empty());
  pagers_[kTrade].reset(static_cast<int>(cards_.size()), BrushRules::kCardsShown, BrushRules::kCardDragStep * s_,
                        BrushRules::kCardColumnWidth * s_);
  cardContainer_->setPosition(pagers_[kTrade].containerX(), 0);
  if (mode_ == kTrade) updateArrows();
  selectCard(0);
}

// With no valid selection, such as an empty card list, the preview wears the head of the player's
// own level.
void UIBrushLayer::updateTradePixman() {
  if (selectedCard_ >= 0 && selectedCard_ < static_cast<int>(cards_.size())) {
    cards_[static_cast<std::size_t>(selectedCard_)]->showHeadOn(previewHead_.get());
  } else {
    zkextension::ZkNodeFactory::setPicture(previewHead_.get(), services_.hair->getLvHead());
  }
  // Set again after either picture, so that the head goes on standing on the body by its bottom
  // centre.
  previewHead_->setAnchorPoint(engine::Vec2(0.5f, 0));
}

// Moves the selection mark only. Callers also pass the matching colour to the manager, or painting
// would go on with the old one.
void UIBrushLayer::selectBrush(int index) {
  for (std::size_t i = 0; i < brushes_.size(); ++i) brushes_[i]->setSelected(static_cast<int>(i) == index);
  eraser_->setSelected(index == Brush::kEraser);
  selectedBrush_ = index;
}

// Marks the card without changing the preview; callers follow up with updateTradePixman() when it
// should show. Index 0 is accepted with no cards, as readers of selectedCard_ check it against the
// list.
void UIBrushLayer::selectCard(int index) {
  for (std::size_t i = 0; i < cards_.size(); ++i) cards_[i]->setSelected(static_cast<int>(i) == index);
  selectedCard_ = index;
}

void UIBrushLayer::updateArrows() {
  const StripPager& pager = pagers_[static_cast<std::size_t>(mode_)];
  leftArrow_->setVisible(pager.showsLeftArrow());
  rightArrow_->setVisible(pager.showsRightArrow());
}

// While a bubble is up further messages are dropped, not queued, so a stroke across several
// refused cells shows one bubble.
void UIBrushLayer::showMessage(int code) {
  if (bubble_) return;
  const float s = s_;
  bubbleLabel_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 1),
                                                         BrushRules::messageText(code), engine::TextHAlignment::Center);
  const engine::Size text = bubbleLabel_->getContentSize();
  // The frame leaves 15 units around the text on each side: a text of 100 by 20 gives a bubble of
  // 130 by 50 at factor 1.
  const engine::Size size(text.width + 30 * s, text.height + 30 * s);
  if (auto nine = engine::Scale9Sprite::create("ui/ui_talkbubble00.png")) {
    if (auto* frame = nine->getSpriteFrame()) {
      if (auto* texture = frame->getTexture()) texture->setAliasTexParameters();
    }
    nine->setPreferredSize(size);
    bubble_ = nine;
  } else {
    // Without the picture an empty node of the same size stands in, so the text still shows and
    // bubble_ still blocks a second message.
    bubble_ = engine::Node::create();
    bubble_->setContentSize(size);
  }
  bubble_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const float scale = hairView_->getScale();
  engine::Vec2 at = hairView_->getPosition();
  if (mode_ == kTrade) {
    const engine::Size head = previewHead_->getContentSize();
    at = at + engine::Vec2(head.width * scale, head.height * scale / 2);
  } else {
    const engine::Size bg = background_->getContentSize();
    // The offset is the full background width plus part of the bubble's own. With a background 30
    // wide at scale 4 and a bubble 100 wide, the centre lies 120 + 30 = 150 to the right; the
    // bubble's left edge at 100 then clears the background's right edge at 60.
    at = at + engine::Vec2(bg.width * scale + 0.3f * size.width, bg.height * scale / 2);
  }
  bubble_->setPosition(at);
  bubbleLabel_->setPosition(at + engine::Vec2(0, 5 * s));
  addChild(bubble_, 8);
  addChild(bubbleLabel_, 8);
  // The layer itself runs the action, so the callback can use this. The label is a sibling of the
  // bubble and is removed separately; resetting bubble_ lets the next message through.
  runAction(engine::Sequence::create({engine::DelayTime::create(kMessageSeconds), engine::CallFunc::create([this] {
                                        if (bubble_) bubble_->removeFromParent(true);
                                        if (bubbleLabel_) bubbleLabel_->removeFromParent(true);
                                        bubble_.reset();
                                        bubbleLabel_.reset();
                                      })}));
}

void UIBrushLayer::update(float dt) {
  // Runs on every frame, before the visibility check, so the countdown goes on while the tab is
  // hidden.
  refreshButton_->updateRefreshTime(dt);
  if (!isVisibleInTree()) return;
  accumulator_ += dt;
  // Cards are polled at most about once a second. With frames of 0.4 s the sum passes 1 at 1.2,
  // the cards refresh, and counting starts again from 0.
  if (accumulator_ <= 1.0f) return;
  accumulator_ = 0.0f;
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const bool headChanged = cards_[i]->refresh();
    // The preview is redrawn only if the card it shows has a new head and Trade mode is on.
    if (headChanged && mode_ == kTrade && static_cast<int>(i) == selectedCard_) updateTradePixman();
  }
}

// Keeps the flag, the pop-up and the dark cover in step; onTouchBegan() goes by the flag to let
// the next touch close them.
void UIBrushLayer::setDescriptionShown(bool shown) {
  descShown_ = shown;
  desc_->setVisible(shown);
  dark_->setVisible(shown);
}

}  // namespace hair
