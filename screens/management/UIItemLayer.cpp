/*
 * Turns a list of catalogue objects into panel rows with their step bars or buttons, and keeps
 * each row's number, colour and controls in line with the player's state. setItemList drives the
 * building: it makes the rows, places them, selects the first, adds the controls and then runs the
 * update methods. objects_, rows_, the bars and the buttons are parallel vectors sharing one row
 * index, with the unemployed bar held apart from them. Knob positions travel from the bars into
 * the step maps and on to the store, and come back through the maps when the panel enters the
 * scene and bars are built.
 */
#include "screens/management/UIItemLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "screens/management/RowArt.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/AppContext.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/TextMgr.h"
#include "zkextension/ZkNodeFactory.h"
#include "engine/FadeOut.h"
#include "engine/MoveBy.h"
#include "engine/RemoveSelf.h"
#include "engine/Sequence.h"
#include "engine/Spawn.h"

#include <algorithm>
#include <cstdio>

namespace screens {

namespace {
// Children inherit this scale, so the button's label is divided by it and the button's width is
// multiplied by it wherever row space is worked out.
constexpr float kResearchButtonScale = 2;
// A count change on a row: its size, how far it slides (× s) and for how long.
constexpr float kPopScale = 0.8f;
constexpr float kPopTravel = 40;
constexpr float kPopTime = 0.7f;
constexpr engine::Color3B kPopRising{120, 255, 120};
constexpr engine::Color3B kPopFalling{255, 140, 120};
constexpr float kBarShare = 0.7f;  // of half the row's usable width

std::string text(const std::string& id) {
  return zkextension::TextMgr::sharedMgr()->getString(id);
}

// The longest pattern used here, "ppldeduct_%d", needs at most 22 characters with any int and the
// closing zero, so 32 hold every key; a longer pattern would be cut off.
std::string key(const char* pattern, int n) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, pattern, n);
  return buffer;
}
}  // namespace

engine::RefPtr<UIItemLayer> UIItemLayer::create(const engine::Rect& rect, const Services& services) {
  return engine::createWithInit<UIItemLayer>(rect, services);
}

// Covers a panel destroyed while still registered, so that the player does not keep a pointer to
// it; after onExit the flag makes this call do nothing.
UIItemLayer::~UIItemLayer() {
  unregister();
}

bool UIItemLayer::init(const engine::Rect& rect, const Services& services) {
  if (!ZkLayer::init()) return false;
  services_ = services;
  rect_ = rect;
  auto* context = zkextension::appContext();
  // A positive dimension in the services wins, then the application's, then 1. The layout type is
  // tested with >= 0 instead, because 0 is a valid layout and only a negative value asks for the
  // application's.
  s_ = services.dimension > 0 ? services.dimension : (context ? context->getDimensionFactor() : 1.0f);
  const int layout = services.layoutType >= 0 ? services.layoutType : (context ? context->getLayoutType() : 0);
  pitch_ = item_rules::rowPitch(layout, s_);
  setContentSize(rect.size);
  setPosition(rect.origin);

  list_ = engine::Node::create();
  addChild(list_, 1);
  // Both arrows use the same picture, the lower one flipped. They start hidden, as showVisibleRows
  // decides on them once there is a list, and their order 5 draws them over the list (1) and the
  // unemployed bar (2).
  upArrow_ = row_art::sprite("btn_pageup.png");
  upArrow_->setPosition(rect.size.width / 2, rect.size.height - 6 * s_);
  upArrow_->setVisible(false);
  addChild(upArrow_, 5);
  downArrow_ = row_art::sprite("btn_pageup.png");
  downArrow_->setFlippedY(true);
  downArrow_->setPosition(rect.size.width / 2, 6 * s_);
  downArrow_->setVisible(false);
  addChild(downArrow_, 5);

  setTouchEnabled(true);
  setSwallowsTouches(true);
  return true;
}

void UIItemLayer::onEnter() {
  ZkLayer::onEnter();
  if (services_.player && !registered_) {
    services_.player->setManagementPanel(this);
    registered_ = true;
  }
  // Fills the step maps that buildBars reads, so a list set after entering opens with its knobs at
  // the stored steps.
  loadAddDeductIndex();
  active();
}

void UIItemLayer::onExit() {
  unregister();
  ZkLayer::onExit();
}

// Reached from both onExit and the destructor. The flag is cleared before the player is called, so
// a repeated call returns at once.
void UIItemLayer::unregister() {
  if (!registered_) return;
  registered_ = false;
  if (services_.player) services_.player->setManagementPanel(nullptr);
}

// --- The list ------------------------------------------------------------------------------------

engine::RefPtr<ItemComponent> UIItemLayer::makeRow(const catalogue::ObjectType& object) const {
  // A missing catalogue or an unknown id still gives a row, with an empty name and picture, so
  // each use of the looked-up record is guarded.
  const catalogue::GameSettingMgr* cat = services_.catalogue;
  const int id = object.getId();
  switch (object.getType()) {
    case catalogue::ObjectType::kArrange: {
      const auto* job = cat ? cat->getPPLArrange(id) : nullptr;
      return ItemComponent::createPPLArrange(job ? text(job->getNameId()) : "", item_rules::frameForJob(id),
                                             job ? job->getIcon() : "", id, s_);
    }
    case catalogue::ObjectType::kItem: {
      const auto* item = cat ? cat->getItem(id) : nullptr;
      auto row = ItemComponent::create(item ? text(item->getNameId()) : "",
                                       item_rules::frameForItem(item ? item->getGroup() : 0),
                                       item ? item->getIcon() : "", object.getType(), id, 1.0f, s_);
      if (row && item) {
        row->setCosts(item_rules::itemCosts(item->getFoodCost(), item->getWaterCost(), item->getProductionCost(),
                                            item->getPrayerCost(), item->getPopulationCost()));
      }
      return row;
    }
    case catalogue::ObjectType::kTech: {
      const auto* tech = cat ? cat->getResearch(id) : nullptr;
      auto row = ItemComponent::create(tech ? text(tech->getNameId()) : "", item_rules::frameForTech(),
                                       tech ? tech->getPicture() : "", object.getType(), id, 0.5f, s_);
      if (row && tech) {
        row->setGains(item_rules::gainGroups(*tech));
        // Costs are left off a technology the player already has. Without a player nothing counts
        // as owned and the costs are shown.
        const bool owned = services_.player && services_.player->haveTech(id);
        if (!owned) {
          row->setLowerCosts(item_rules::itemCosts(tech->getFoodCost(), tech->getWaterCost(), tech->getProductionCost(),
                                                   tech->getPrayerCost(), tech->getPopulationCost()));
        }
      }
      return row;
    }
    default: {
      const auto* res = cat ? cat->getResource(id) : nullptr;
      return ItemComponent::create(res ? text(res->getNameId()) : "", item_rules::frameForResource(),
                                   res ? res->getIcon() : "", object.getType(), id, 0.5f, s_);
    }
  }
}

// Bars and buttons are children of their rows and leave with them, but the unemployed bar hangs on
// the panel itself and has to be removed separately. The touch fields go back to -1 because they
// hold row numbers, which would point at other rows in the next list.
void UIItemLayer::clearList() {
  list_->removeAllChildren();
  rows_.clear();
  addBars_.clear();
  deductBars_.clear();
  researchButtons_.clear();
  if (unemployed_) unemployed_->removeFromParent();
  unemployed_.reset();
  knob_ = kNoKnob;
  knobRow_ = knobTouch_ = listTouch_ = pressedButton_ = speedRow_ = -1;
  offset_ = 0;
  first_ = 0;
  selected_ = 0;
}

void UIItemLayer::setItemList(const Objects& objects, catalogue::ObjectType* special, int mode) {
  // The card of the old list stays in the village until the new one takes its place.
  villageCard_.reset();
  clearList();
  // Has to be set before the layout and the controls, since the row gap, the deduct bars and the
  // choice between bars and buttons depend on it.
  mode_ = mode;
  objects_.clear();
  for (const auto& object : objects) {
    if (!object) continue;
    auto row = makeRow(*object);
    if (!row) continue;
    // An object is kept only together with its row: null objects and failed rows are skipped in
    // both vectors, so objectId(i) always names the object shown by rows_[i].
    objects_.push_back(object);
    rows_.push_back(row);
    list_->addChild(row);
  }
  if (mode_ == item_rules::kModeJobs) {
    engine::RefPtr<catalogue::ObjectType> bar = special ? engine::RefPtr<catalogue::ObjectType>::retain(special)
                                                        : catalogue::ObjectType::createUnemployedArrange();
    // Kept out of rows_ and list_, so row 0 is still the first job and the bar cannot be chosen
    // through setSelect. It must exist before layoutRows, which gives it the top slot.
    unemployed_ = makeRow(*bar);
    if (unemployed_) addChild(unemployed_, 2);
  }
  steps_ = item_rules::stepCount(services_.player ? services_.player->getResourceLimit(0) : 0);
  layoutRows();
  showVisibleRows();
  setSelect(0);
  if (mode_ == item_rules::kModeResearch) {
    buildResearchButtons();
    updateWaitingResearch();
  } else {
    buildBars();
    updateWaitingItem();
  }
  // Runs after the controls are built and the waiting rows updated, because it greys bars, hides
  // buttons and branches on isWaiting.
  updateAllEnoughResource();
  updateAllItemValue();
  updateVillageInfo();
}

// Slots count down from the top, each taking one gap and one pitch, and the result is the row's
// centre. With a list top of 320, a gap of 5 and a pitch of 45, slot 0 is at 320 - 5 - 22.5 =
// 292.5 and slot 1 at 242.5, one pitch plus one gap lower.
engine::Vec2 UIItemLayer::rowPosition(int slot) const {
  return engine::Vec2(rect_.size.width / 2,
                      listTop_ - gap_ * static_cast<float>(slot + 1) - pitch_ * (static_cast<float>(slot) + 0.5f));
}

void UIItemLayer::layoutRows() {
  const int n = getRowCount();
  // Only rows that can show at once share the height, plus the unemployed bar. With a height of
  // 320, a pitch of 45 and six jobs under the bar, 7 × 45 = 315 leaves 5 points for 8 gaps, so fit
  // is 0.625. An empty list still divides by 1, and a panel too low for its rows gets a gap of 0.
  const int shown = std::min(n, item_rules::kVisibleRows) + (unemployed_ ? 1 : 0);
  // The spare height is shared out as gaps, but never so much that the list runs past the foot
  // of the panel.
  const float fit =
      std::max(0.0f, (rect_.size.height - pitch_ * static_cast<float>(shown)) / static_cast<float>(shown + 1));
  gap_ = std::min(item_rules::rowGap(pitch_, n, mode_), fit);
  listTop_ = rect_.size.height;
  int slot = 0;
  if (unemployed_) unemployed_->setPosition(rowPosition(slot++));
  // All rows get a position, including those beyond the visible ones, which continue below the
  // panel's foot and are hidden by showVisibleRows. With the unemployed bar in slot 0, row 0 moves
  // to slot 1.
  for (int i = 0; i < n; ++i) rows_[static_cast<std::size_t>(i)]->setPosition(rowPosition(slot + i));
}

void UIItemLayer::showVisibleRows() {
  for (int i = 0; i < getRowCount(); ++i) {
    rows_[static_cast<std::size_t>(i)]->setVisible(i >= first_ && i < first_ + item_rules::kVisibleRows);
  }
  upArrow_->setVisible(item_rules::showsUpArrow(first_));
  downArrow_->setVisible(item_rules::showsDownArrow(first_, getRowCount()));
}

void UIItemLayer::setSelect(int row) {
  // An index outside the list changes nothing, which also covers setSelect(0) on an empty list:
  // selected_ then stays 0 with no row behind it, so users of it go through the checked getters.
  if (row < 0 || row >= getRowCount()) return;
  for (int i = 0; i < getRowCount(); ++i) {
    if (i == row) {
      rows_[static_cast<std::size_t>(i)]->setSelected();
    } else {
      rows_[static_cast<std::size_t>(i)]->setUnselected();
    }
  }
  selected_ = row;
  refreshVillageCard();
}

void UIItemLayer::buildBars() {
  const bool jobs = mode_ == item_rules::kModeJobs;
  for (int i = 0; i < getRowCount(); ++i) {
    ItemComponent* row = rows_[static_cast<std::size_t>(i)].get();
    const float w = row->getFrameSize().width, h = row->getFrameSize().height;
    // Positions are measured from the row's centre. A square of side h stays free at the left, and
    // the rest is halved: deduct bar centred in the left half, add bar in the right. For w = 300
    // and h = 40, usable is 260, each bar is 0.7 × 130 = 91 wide, and the centres lie at -45 and
    // 85.
    const float usable = w - h;
    barWidth_ = kBarShare * usable / 2;
    const float y = -h / 4 + 1 * s_;
    auto add = StepBar::create(true, steps_, barWidth_, s_);
    add->setPosition(-w / 2 + h + usable * 3 / 4, y);
    row->addChild(add, 4);
    const int id = objectId(i);
    // Jobs and items keep their steps in separate maps because their ids overlap. A remembered
    // step may be beyond the steps this bar has; setStep clamps it.
    add->setStep(jobs ? rememberedJobAdd(id) : rememberedItemAdd(id));
    addBars_.push_back(add);
    if (jobs) {
      auto deduct = StepBar::create(false, steps_, barWidth_, s_);
      deduct->setPosition(-w / 2 + h + usable / 4, y);
      row->addChild(deduct, 4);
      deduct->setStep(rememberedJobDeduct(id));
      deductBars_.push_back(deduct);
    }
  }
}

void UIItemLayer::buildResearchButtons() {
  for (int i = 0; i < getRowCount(); ++i) {
    ItemComponent* row = rows_[static_cast<std::size_t>(i)].get();
    const float w = row->getFrameSize().width, h = row->getFrameSize().height;
    auto button = row_art::sprite("btn_research.png");
    button->setScale(kResearchButtonScale);
    const engine::Size size = row_art::sizeOr(button.get(), engine::Size(32 * s_, 12 * s_));
    button->setContentSize(size);
    // The button's right edge ends 6 × s inside the row. With w = 300, s = 1 and a size of 32, the
    // doubled button is 64 wide, is centred at 112 and spans 80 to 144; the costs then have to end
    // at 76, 4 points before it.
    button->setPosition(w / 2 - 6 * s_ - size.width * kResearchButtonScale / 2, -h / 4 + 1 * s_);
    auto label = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), "Research");
    // Drawn at its own size on the doubled button, smaller when it would run past the button's ends.
    const float room = size.width * kResearchButtonScale - 4 * s_;
    const float width = label->getContentSize().width;
    // Dividing by the button's scale cancels the doubling. With 60 points of room, a text 80 wide
    // gets 0.75 / 2 = 0.375 and is drawn 60 wide, while one 40 wide gets 0.5 and is drawn at 40.
    // The test for width > 0 keeps an empty label from being a divisor.
    label->setScale((width > room && width > 0 ? room / width : 1.0f) / kResearchButtonScale);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(size.width / 2, size.height / 2);
    button->addChild(label);
    row->addChild(button, 4);
    // The technology's costs, on the same line, end before the button.
    row->setLowerRight(w / 2 - 6 * s_ - size.width * kResearchButtonScale - 4 * s_);
    researchButtons_.push_back(button);
  }
}

ItemComponent* UIItemLayer::getRow(int row) const {
  return row >= 0 && row < getRowCount() ? rows_[static_cast<std::size_t>(row)].get() : nullptr;
}

StepBar* UIItemLayer::getAddBar(int row) const {
  return row >= 0 && row < static_cast<int>(addBars_.size()) ? addBars_[static_cast<std::size_t>(row)].get() : nullptr;
}

// Outside the jobs mode deductBars_ is empty, so this gives null for every row, and callers test
// the pointer instead of the mode.
StepBar* UIItemLayer::getDeductBar(int row) const {
  return row >= 0 && row < static_cast<int>(deductBars_.size()) ? deductBars_[static_cast<std::size_t>(row)].get()
                                                                : nullptr;
}

engine::Sprite* UIItemLayer::getResearchButton(int row) const {
  return row >= 0 && row < static_cast<int>(researchButtons_.size())
             ? researchButtons_[static_cast<std::size_t>(row)].get()
             : nullptr;
}

int UIItemLayer::objectId(int row) const {
  return row >= 0 && row < static_cast<int>(objects_.size()) ? objects_[static_cast<std::size_t>(row)]->getId() : -1;
}

// --- Values and states -----------------------------------------------------------------------------

void UIItemLayer::updateItemValue(int row) {
  simulation::PlayerMgr* player = services_.player;
  if (!player) return;
  // Arrangement 5 counts the unemployed; the job rows use ids 0 to 4. In modes without the bar
  // this does nothing.
  if (row == -1) {
    if (unemployed_) unemployed_->setValue(item_rules::shortForm(player->getPPLArrange(5)));
    return;
  }
  ItemComponent* r = getRow(row);
  if (!r) return;
  const int id = objectId(row);
  switch (r->getKind()) {
    case catalogue::ObjectType::kArrange:
      r->setValue(item_rules::shortForm(player->getPPLArrange(id)));
      break;
    case catalogue::ObjectType::kItem:
      r->setValue(item_rules::shortForm(player->getItem(id)));
      break;
    case catalogue::ObjectType::kTech: {
      const auto* tech = services_.catalogue ? services_.catalogue->getResearch(id) : nullptr;
      // A technology has no count: its value is the research time while it is not owned, and empty
      // once it is.
      r->setValue(!player->haveTech(id) && tech ? item_rules::timeLeftText(tech->getResearchTime()) : "");
      break;
    }
    default:
      r->setValue(item_rules::shortForm(player->getResource(id)));
      break;
  }
  // The card above the panel copies the selected row, so a new value there has to reach it too.
  if (row == selected_) refreshVillageCard();
}

void UIItemLayer::updateAllItemValue() {
  updateItemValue(-1);
  for (int i = 0; i < getRowCount(); ++i) updateItemValue(i);
}

void UIItemLayer::updateSelectItemValue() {
  updateItemValue(selected_);
}

void UIItemLayer::updateEnoughResource(int row) {
  ItemComponent* r = getRow(row);
  simulation::PlayerMgr* player = services_.player;
  if (!r || !player) return;
  StepBar* add = getAddBar(row);
  StepBar* deduct = getDeductBar(row);
  if (mode_ == item_rules::kModeResearch) {
    engine::Sprite* button = getResearchButton(row);
    const bool owned = isTechOwned(row);
    // Nothing can be ordered on an owned or waiting technology, so it is marked not enough, yet it
    // stays sharp: the dull look is kept for rows the player cannot start now.
    if (owned || r->isWaiting()) {
      if (button) button->setVisible(false);
      r->setEnough(false);
      r->setSharp();
      return;
    }
    if (button) button->setVisible(true);
    const bool affordable = getCanCount(1, row) >= 1;
    // Any research already running refuses all the others, however full the stores are. setEnough
    // comes after getCanCount, which marks the row by cost alone.
    const bool refused = !affordable || player->getCurrentResearch() != 0;
    r->setEnough(!refused);
    if (refused) {
      r->setDull();
    } else {
      r->setSharp();
    }
    if (button) button->setColor(refused ? StepBar::kGrey : StepBar::kWhite);
    return;
  }
  if (r->isWaiting()) {
    r->setEnough(false);
    r->setSharp();
    if (add) add->setGrey(true);
    if (deduct) deduct->setGrey(true);
    return;
  }
  if (mode_ == item_rules::kModeJobs) {
    // Adding needs someone unemployed and deducting needs someone in this job. With 0 unemployed
    // and 3 at work here, the add bar is grey and the deduct bar is not.
    const bool anyIdle = player->getPPLArrange(5) >= 1;
    r->setEnough(anyIdle);
    r->setSharp();
    if (add) add->setGrey(!anyIdle);
    if (deduct) deduct->setGrey(player->getPPLArrange(objectId(row)) < 1);
    return;
  }
  // The row needs no setEnough here, since getCanCount has marked it; only its look and its add
  // bar are left to set.
  const bool enough = getCanCount(1, row) >= 1;
  if (enough) {
    r->setSharp();
  } else {
    r->setDull();
  }
  if (add) add->setGrey(!enough);
}

void UIItemLayer::updateAllEnoughResource() {
  for (int i = 0; i < getRowCount(); ++i) updateEnoughResource(i);
  refreshVillageCard();
}

void UIItemLayer::updateResource() {
  // A hidden panel skips the work.
  if (!isShown()) return;
  updateAllEnoughResource();
  if (mode_ == item_rules::kModeJobs) updateAllItemValue();
}

bool UIItemLayer::completeResearch() {
  return isShown() && mode_ == item_rules::kModeResearch;
}

// --- Remembered steps --------------------------------------------------------------------------------

double UIItemLayer::getAddDeductIndexValue(int index) {
  return item_rules::stepValue(index);
}

// Looks the job up without inserting it; an unknown job gives step 0, an amount of 1.
int UIItemLayer::rememberedJobAdd(int job) const {
  auto it = jobAdd_.find(job);
  return it != jobAdd_.end() ? it->second : 0;
}

int UIItemLayer::rememberedJobDeduct(int job) const {
  auto it = jobDeduct_.find(job);
  return it != jobDeduct_.end() ? it->second : 0;
}

int UIItemLayer::rememberedItemAdd(int item) const {
  auto it = itemAdd_.find(item);
  return it != itemAdd_.end() ? it->second : 0;
}

void UIItemLayer::setAddValue(int index) {
  if (StepBar* bar = getAddBar(selected_)) bar->setStep(index);
}

void UIItemLayer::setDeductValue(int index) {
  if (StepBar* bar = getDeductBar(selected_)) bar->setStep(index);
}

// Takes the steps from the bars now in the list; jobs and items not listed keep what the maps
// hold. The research mode has no bars and leaves without saving.
void UIItemLayer::updateAddDeductIndex() {
  if (mode_ == item_rules::kModeJobs) {
    for (int i = 0; i < getRowCount(); ++i) {
      const int job = objectId(i);
      if (job < 0 || job >= kJobKeys) continue;
      if (StepBar* add = getAddBar(i)) jobAdd_[job] = add->getStep();
      if (StepBar* deduct = getDeductBar(i)) jobDeduct_[job] = deduct->getStep();
    }
  } else if (mode_ == item_rules::kModeInternal || mode_ == item_rules::kModeTroop) {
    for (int i = 0; i < getRowCount(); ++i) {
      if (StepBar* add = getAddBar(i)) itemAdd_[objectId(i)] = add->getStep();
    }
  } else {
    return;
  }
  saveAddDeductIndex();
}

// Writes every key each time, with 0 for steps never set, and flushes once at the end. Items with
// ids outside 1 to 25 are remembered in the map but not stored.
void UIItemLayer::saveAddDeductIndex() {
  zkextension::EncryptMgr* store = services_.store;
  if (!store) return;
  for (int id = 1; id <= kItemKeys; ++id) store->setIntegerForKey(key("itemadd_%d", id), rememberedItemAdd(id));
  for (int job = 0; job < kJobKeys; ++job) {
    store->setIntegerForKey(key("ppladd_%d", job), rememberedJobAdd(job));
    store->setIntegerForKey(key("ppldeduct_%d", job), rememberedJobDeduct(job));
  }
  store->flush();
}

void UIItemLayer::loadAddDeductIndex() {
  zkextension::EncryptMgr* store = services_.store;
  if (!store) return;
  // Stored steps outside 0..6 are no step the bars can show.
  auto read = [store](const std::string& k) {
    return std::clamp(store->getIntegerForKey(k, 0), 0, item_rules::kMaxSteps - 1);
  };
  for (int id = 1; id <= kItemKeys; ++id) itemAdd_[id] = read(key("itemadd_%d", id));
  for (int job = 0; job < kJobKeys; ++job) {
    jobAdd_[job] = read(key("ppladd_%d", job));
    jobDeduct_[job] = read(key("ppldeduct_%d", job));
  }
}

// --- Helpers -------------------------------------------------------------------------------------------

void UIItemLayer::play(int effect) const {
  if (services_.playEffect) services_.playEffect(effect);
}

void UIItemLayer::alert(const std::string& message) const {
  if (services_.player) services_.player->screen().answerMsg(message);  // each one answers a tap
}

void UIItemLayer::popAt(const std::string& message, const engine::Vec2& world) {
  ItemComponent* row = getRow(selected_);
  if (!row) return;
  // RemoveSelf takes a finished pop out of its row, but pops_ still holds a reference; those
  // without a parent are dropped here so the vector does not grow with each order.
  std::erase_if(pops_, [](const auto& pop) { return pop->getParent() == nullptr; });
  auto pop = zkextension::ZkNodeFactory::bitmapLabel(catalogue::GameSettingMgr::getTTFFont(1, 0), message);
  pop->setAnchorPoint(engine::Vec2(0, 0.5f));
  pop->setScale(kPopScale);
  pop->setColor(message.starts_with("-") ? kPopFalling : kPopRising);
  // Only the x of the knob is used; y = 0 is the row's middle line. With the anchor at its left
  // edge, the text starts at the knob and moves away to the right.
  pop->setPosition(row->convertToNodeSpace(world).x, 0);
  row->addChild(pop, 6);
  // The slide and the fade run together for 0.7 seconds, and the removal has to follow them in the
  // sequence, or the text would vanish at once. At s = 2 it travels 80 points.
  pop->runAction(engine::Sequence::create(
      {engine::Spawn::create(
           {engine::MoveBy::create(kPopTime, engine::Vec2(kPopTravel * s_, 0)), engine::FadeOut::create(kPopTime)}),
       engine::RemoveSelf::create()}));
  pops_.push_back(pop);
}

// Filters by parent because finished pops stay in pops_ until the next popAt.
std::vector<engine::Label*> UIItemLayer::getPops() const {
  std::vector<engine::Label*> shown;
  for (const auto& pop : pops_) {
    if (pop->getParent()) shown.push_back(pop.get());
  }
  return shown;
}

}  // namespace screens
