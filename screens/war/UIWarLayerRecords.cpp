// The war screen's defence records and its touches: the clipped list of record rows with its
// arrows and empty label, scrolling by whole rows, the strike back from a record's war button,
// and the attack from a target card.
#include "catalogue/GameSettingMgr.h"
#include "catalogue/ItemSetting.h"
#include "catalogue/ResourceSetting.h"
#include "clan/GuildMgr.h"
#include "engine/Touch.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/WarMgr.h"
#include "zkextension/TextMgr.h"
#include "screens/war/UIWarLayer.h"
#include "zkextension/ZkNodeFactory.h"

#include <cmath>

namespace war::ui {

namespace {
// Builds a clipped window onto a column of record rows, and turns touches on the war screen into
// scrolling, explanations or attack requests. buildList makes the nodes that updateRecord then
// fills, so it has to run first. The scroll position is firstRow_: the container's height, the
// rows' visibility and the arrows all follow from it and must change together. A touch passes the
// checks of onTouchBegan in order; one that lands on the list becomes a drag or, on release, a tap
// handed to touchRecords. Attacks end as requests to the war manager.
constexpr int kEffectRefused = 5, kEffectScroll = 7, kEffectTap = 8;
constexpr float kArrowGap = 1;  // × f, between the list's edge and an arrow
constexpr float kArrowScale = 0.6f;
constexpr float kArrowColumn = 0.5f;  // of the list's width
}  // namespace

void UIWarLayer::buildList() {
  const float f = screen_.f;
  listArea_ =
      engine::Rect(rect_.getMinX(), rect_.getMinY() + listBottom(screen_), rect_.size.width, listHeight(screen_));
  clip_ = engine::ClippingRectangleNode::create(listArea_);
  addChild(clip_);
  listFill_ = engine::LayerColor::create(engine::Color4B(kListColour.r, kListColour.g, kListColour.b, kListAlpha),
                                         listArea_.size.width, listArea_.size.height);
  listFill_->setPosition(listArea_.origin);
  clip_->addChild(listFill_, -1);
  // The container starts at the origin, so rows in it can be placed with listArea_'s own
  // coordinates, and moving it scrolls them all at once.
  container_ = engine::Node::create();
  clip_->addChild(container_);

  // The arrows sit just inside the list's top and bottom edges, over the gap between the
  // names and the army sizes: below and above the list there is no free room on a 3:2 phone.
  const float arrowX = listArea_.getMinX() + kArrowColumn * listArea_.size.width;
  upArrow_ = zkextension::ZkNodeFactory::sprite("btn_pageup.png");
  upArrow_->setScale(kArrowScale);
  upArrow_->setAnchorPoint(engine::Vec2(0.5f, 1));
  upArrow_->setPosition(arrowX, listArea_.getMaxY() - kArrowGap * f);
  // The arrows are children of the layer, not of clip_ or container_, so scrolling does not move
  // them; their order of 3 draws them over the list.
  addChild(upArrow_, 3);
  downArrow_ = zkextension::ZkNodeFactory::sprite("btn_pageup.png");
  // Turned half a turn about its top edge, the picture rises from the anchor into the list.
  downArrow_->setScale(kArrowScale);
  downArrow_->setAnchorPoint(engine::Vec2(0.5f, 1));
  downArrow_->setRotation(180);
  downArrow_->setPosition(arrowX, listArea_.getMinY() + kArrowGap * f);
  addChild(downArrow_, 3);

  emptyLabel_ = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), kNoRecords);
  emptyLabel_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  emptyLabel_->setPosition(listArea_.getMidX(), listArea_.getMidY());
  addChild(emptyLabel_, 2);
  // Both arrows must exist by now, since setArrows uses the two of them.
  setArrows(Arrows{});
}

void UIWarLayer::setArrows(const Arrows& arrows) {
  upArrow_->setVisible(arrows.up);
  downArrow_->setVisible(arrows.down);
}

// Rebuilds the list from nothing: shownRecords picks the records, the last entry first, and each
// becomes a row below the one before. The scroll goes back to the top, which needs container_ and
// firstRow_ reset together, or the visible rows would not be the ones inside the window.
void UIWarLayer::updateRecord() {
  container_->setPosition(0, 0);
  for (auto& row : rows_) row->removeFromParent();
  rows_.clear();
  emptyLabel_->setVisible(false);
  firstRow_ = 0;

  const auto& records = war().getWarRecords();
  std::vector<const WarRecord*> plain;
  plain.reserve(records.size());
  // Null entries are copied too, so that an index into plain is also the index into records;
  // shownRecords leaves the nulls out.
  for (const auto& r : records) plain.push_back(r.get());
  clan::GuildMgr& g = guild();
  const catalogue::GameSettingMgr* items = catalogue();
  RecordNode::Layout layout;
  layout.width = listArea_.size.width;
  layout.screen = screen_;
  const float top = listArea_.getMaxY();
  for (std::size_t index : shownRecords(plain)) {
    WarRecord* record = records[index].get();
    RecordNode::Looks looks;
    looks.age = timeStampDiff(static_cast<std::uint32_t>(record->time));
    looks.nameKnown = g.haveName(record->playerId);
    looks.name = g.getMemberName(record->playerId);
    // The row is built at once with whatever name the guild manager gives, and an unknown name is
    // asked for here.
    if (!looks.nameKnown) g.addRequestName(record->playerId);
    looks.flagIcon = catalogue::GameSettingMgr::getFlagIcon(record->flag);
    if (items) {
      if (const catalogue::ResourceSetting* res = items->getResource(record->resourceType))
        looks.resourceIcon = res->getIcon();
    }
    auto row = RecordNode::create(layout, record, looks);
    if (!row) continue;
    // Counting the rows made, not the records walked, leaves no hole where create returned
    // nothing.
    const float j = static_cast<float>(rows_.size());
    // The first row sits half a row plus f below the top, f being the margin that listHeight adds
    // at each end. With f = 1 and rows of 16, the rows lie 9, 25 and 41 below the top.
    row->setPosition(listArea_.getMinX(), top - rowHeight_ / 2 - screen_.f - j * rowHeight_);
    row->setVisible(rows_.size() < static_cast<std::size_t>(kVisibleRows));
    container_->addChild(row);
    rows_.push_back(row);
  }
  setArrows(arrowsFor(0, static_cast<int>(rows_.size())));
  emptyLabel_->setVisible(rows_.empty());
}

void UIWarLayer::updateVisibleItem() {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    rows_[static_cast<std::size_t>(i)]->setVisible(i >= firstRow_ && i < firstRow_ + kVisibleRows);
  }
}

engine::Vec2 UIWarLayer::rowPointToLayer(const RecordNode* row, const engine::Vec2& p) const {
  return convertToNodeSpace(row->convertToWorldSpace(p));
}

// --- Touches ------------------------------------------------------------------------------------

bool UIWarLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
  if (!isActive() || !isVisibleInTree()) return false;
  // While a battle is set up or running the screen answers nothing.
  if (!battle().isIdle()) return false;
  const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  // The refresh button and the troop icons are tried before canBattle, so they still answer when
  // the war manager allows no battle; the cards and the records do not.
  if (refreshButton_->isInside(p)) {
    refreshButton_->run();
    return true;
  }
  if (touchTroops(p)) return true;
  if (!war().canBattle()) return false;
  if (touchCards(touch->getLocation())) return true;
  // One finger drags at a time: while dragTouch_ holds a touch's id, another touch on the list is
  // refused. -1 means no drag.
  if (dragTouch_ < 0 && listArea_.containsPoint(p)) {
    dragTouch_ = touch->getId();
    dragPoint_ = p;
    moving_ = false;
    return true;
  }
  return false;
}

bool UIWarLayer::touchTroops(const engine::Vec2& p) {
  for (int k = 0; k < kTroops; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // The icon and its count are one target.
    engine::Rect area = troopIcons_[i]->getBoundingBox();
    const engine::Rect count = troopCounts_[i]->getBoundingBox();
    const float right = std::max(area.getMaxX(), count.getMaxX());
    const float low = std::min(area.getMinY(), count.getMinY());
    const float high = std::max(area.getMaxY(), count.getMaxY());
    // The target reaches from the icon's left edge to the further right edge. An icon from x 10 to
    // 30 with a count from 32 to 50 gives 10 to 50, the gap included.
    area = engine::Rect(area.getMinX(), low, right - area.getMinX(), high - low);
    if (!troopIcons_[i]->isVisible() || !area.containsPoint(p)) continue;
    const catalogue::GameSettingMgr* items = catalogue();
    const catalogue::ItemSetting* item = items ? items->getItem(kFirstTroopItem + k) : nullptr;
    if (!item) return false;
    player().screen().answerMsg(troopExplanation(zkextension::TextMgr::sharedMgr()->getString(item->getNameId()),
                                                 item->getAttack(), item->getHitPoint(),
                                                 shortAmount(player().getItem(kFirstTroopItem + k))));
    return true;
  }
  return false;
}

// Returns true for a card that was hit even when the attack is refused, so the same touch does not
// also start a drag. Soldiers are checked before the connection, so an offline player without any
// is told about the soldiers.
bool UIWarLayer::touchCards(const engine::Vec2& world) {
  for (std::size_t k = 0; k < kCards; ++k) {
    if (!cards_[k] || cards_[k]->clickItem(world) == 0) continue;
    if (cardTap(player().getPPLArrange(kSoldiers)) == TapOutcome::kNeedSoldiers) {
      player().screen().answerMsg(kNeedSoldiers);
    } else if (!player().isOnline()) {
      effect(kEffectRefused);
      player().screen().answerMsg(simulation::PlayerMgr::kOffline);
    } else {
      effect(kEffectTap);
      player().screen().showLoading();
      war().requestBattle(cardIds_[k]);
    }
    return true;
  }
  return false;
}

void UIWarLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
  if (dragTouch_ != touch->getId()) return;
  const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  const float dy = p.y - dragPoint_.y;
  // Once set, moving_ stays set until the touch ends, even if the finger comes back or the list is
  // too short to scroll, so onTouchEnded does not take the release for a tap.
  if (std::fabs(dy) > rowHeight_) moving_ = true;
  const int rows = static_cast<int>(rows_.size());
  if (!moving_ || rows <= kVisibleRows) return;
  const int steps = dragSteps(dy, rowHeight_);
  if (steps == 0) return;
  // The reference point moves only when a step was made, so slow movement adds up over several
  // events. It also moves when the list is already at its end, so turning back is measured from
  // where the finger is now.
  dragPoint_ = p;
  const int before = firstRow_;
  firstRow_ = scrollFirstRow(firstRow_, steps, rows);
  setArrows(arrowsFor(firstRow_, rows));
  // Raising the container by whole rows brings row firstRow_ to the first row's place: with rows
  // of 16 and firstRow_ at 2 it rises by 32.
  container_->setPosition(0, static_cast<float>(firstRow_) * rowHeight_);
  if (firstRow_ != before) {
    effect(kEffectScroll);
    updateVisibleItem();
  }
}

void UIWarLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
  if (dragTouch_ == touch->getId() && !moving_) {
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    // Clipping hides a scrolled-off row but leaves its node in place, so a release outside the
    // list is dropped here, before the rows' buttons are tested.
    if (listArea_.containsPoint(p)) touchRecords(p);
  }
  dragTouch_ = -1;
  moving_ = false;
}

void UIWarLayer::onTouchCancelled(engine::Touch*, engine::Event*) {
  dragTouch_ = -1;
  moving_ = false;
}

void UIWarLayer::touchRecords(const engine::Vec2& p) {
  const engine::Vec2 world = convertToWorldSpace(p);
  for (auto& row : rows_) {
    if (!row->hitsWarButton(row->convertToNodeSpace(world))) continue;
    switch (recordTap(row->isRevenged(), player().getPPLArrange(kSoldiers))) {
      case TapOutcome::kNothing:
        break;
      case TapOutcome::kNeedSoldiers:
        effect(kEffectRefused);
        player().screen().answerMsg(kNeedSoldiers);
        break;
      case TapOutcome::kStrike:
        if (!player().isOnline()) {
          effect(kEffectRefused);
          player().screen().answerMsg(simulation::PlayerMgr::kOffline);
          break;
        }
        effect(kEffectTap);
        player().screen().showLoading();
        war().requestWarTarget(row->getAttackerId(), 1);
        // The mark is set before the records are saved. recordTap answers kNothing for a revenged
        // row, whatever the player's soldiers.
        row->setRevenged();
        war().saveRecord();
        break;
    }
    return;
  }
}

}  // namespace war::ui
