// What the management panel's controls do: moving villagers, ordering items, starting research,
// speeding an order up; and how rows follow the build queue and the research clock.
#include "screens/management/UIItemLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "simulation/PlayerMgr.h"
#include "simulation/QueueObject.h"

#include <cmath>

namespace screens {

namespace {
// Id of the job that new hires are drawn from; changeCount never hires more than the whole
// villagers held here.
constexpr int kJobUnemployed = 5;
// A queue entry is found by its type together with the row's id, so changeCount, speedUp and
// updateWaitingItem must agree on these two types. An order filed under one type and looked up
// under the other would never show as waiting.
constexpr int kQueueTraining = 3;
constexpr int kQueueBuilding = 4;
constexpr int kTutorialFirstTech = 18;  // the message shown when technology 1 starts
}  // namespace

// The index is the resource id, the same as in costsOf, so held and needed amounts compare slot by
// slot. Without a player all nine are zero.
std::array<double, 9> UIItemLayer::amounts() const {
  std::array<double, 9> held{};
  if (!services_.player) return held;
  for (int i = 0; i < 9; ++i) held[static_cast<std::size_t>(i)] = services_.player->getResource(i);
  return held;
}

// The price of one unit, not of an order. A job row, an unknown id or a missing catalogue gives
// nine zeros, which a caller can't tell from a row that costs nothing.
std::array<double, 9> UIItemLayer::costsOf(int row) const {
  const ItemComponent* r = getRow(row);
  const catalogue::GameSettingMgr* cat = services_.catalogue;
  if (!r || !cat) return {};
  if (r->getKind() == catalogue::ObjectType::kItem) {
    if (const auto* item = cat->getItem(r->getId())) {
      return item_rules::itemCosts(item->getFoodCost(), item->getWaterCost(), item->getProductionCost(),
                                   item->getPrayerCost(), item->getPopulationCost());
    }
  } else if (r->getKind() == catalogue::ObjectType::kTech) {
    if (const auto* tech = cat->getResearch(r->getId())) {
      return item_rules::itemCosts(tech->getFoodCost(), tech->getWaterCost(), tech->getProductionCost(),
                                   tech->getPrayerCost(), tech->getPopulationCost());
    }
  }
  return {};
}

bool UIItemLayer::isTechOwned(int row) const {
  const ItemComponent* r = getRow(row);
  return r && r->getKind() == catalogue::ObjectType::kTech && services_.player &&
         services_.player->haveTech(r->getId());
}

double UIItemLayer::getCanCount(double count, int row) {
  // More than a query: it also stores on the row whether the player can pay, and onTouchBegan
  // reads that flag before it lets the plus knob be taken. An owned technology gives 0, and
  // callers treat a result below 1 as a refusal.
  ItemComponent* r = getRow(row);
  if (!r) return 0;
  if (isTechOwned(row)) {
    r->setEnough(false);
    return 0;
  }
  const item_rules::Affordable a = item_rules::affordable(count, costsOf(row), amounts());
  r->setEnough(a.enough);
  return a.count;
}

// Call it once the player's resources and queue have changed, so that updateWaitingItem finds a
// new entry and starts that row's countdown now instead of on a later pass.
void UIItemLayer::refreshAfterOrder() {
  updateAllItemValue();
  updateWaitingItem();
  updateAllEnoughResource();
}

// The sign of n picks the direction: releasing the minus knob at step 10 arrives as -10. The order
// goes to the selected row, which is why onTouchBegan selects a knob's row when it is taken.
void UIItemLayer::changeCount(double n) {
  simulation::PlayerMgr* player = services_.player;
  ItemComponent* row = getRow(selected_);
  if (!player || !row) return;
  // A row with an order in the queue takes no other: a new entry would replace it, and with it
  // what was paid for it.
  if (row->isWaiting()) return;
  const int id = objectId(selected_);

  if (mode_ == item_rules::kModeJobs) {
    if (n < 1) {
      const double count = std::fabs(n);
      // If the player refuses the removal, nothing is played, saved or redrawn.
      if (!player->removePPLArrange(id, count, true)) return;
      play(item_rules::kEffectConfirm);
      player->saveLastUpdate();
      if (StepBar* bar = getDeductBar(selected_)) popAt("-" + item_rules::shortForm(count), bar->knobWorldPosition());
    } else {
      // Only whole unemployed villagers can be hired: asking for 100 with 37.6 unemployed trains
      // 37, and with 0.8 the order ends silently.
      const double count = std::min(n, std::floor(player->getPPLArrange(kJobUnemployed)));
      if (count < 1) return;
      // One villager changes job straight away without a queue entry; two or more become one
      // training order.
      if (count > 1) {
        // Several villagers are trained for the job; they leave the unemployed at once.
        player->addQueueObject(kQueueTraining, id, count);
        player->removePPLArrange(kJobUnemployed, count, false);
      } else if (!player->addPPLArrange(id, 1, true)) {
        return;
      }
      play(item_rules::kEffectConfirm);
      player->saveLastUpdate();
      if (StepBar* bar = getAddBar(selected_)) popAt("+" + item_rules::shortForm(count), bar->knobWorldPosition());
    }
    refreshAfterOrder();
    return;
  }

  // Technologies are not ordered here; they go through research, which has its own checks.
  if (row->getKind() != catalogue::ObjectType::kItem) return;
  // From here on the granted count is used, not n, so the price, the order and the pop-up text
  // agree.
  const double count = getCanCount(n, selected_);
  if (count < 1) {
    play(item_rules::kEffectRefused);
    alert(item_rules::needMoreText(costsOf(selected_), amounts()));
    return;
  }
  play(item_rules::kEffectConfirm);
  const std::array<double, 9> costs = costsOf(selected_);
  // The full price is taken when the order is placed: a cost of 5 for a count of 10 takes 50 now,
  // and updateWaitingItem charges nothing when the order ends.
  for (int r : item_rules::kCostOrder) {
    const double c = costs[static_cast<std::size_t>(r)];
    if (c > 0) player->consumeResource(r, c * count);
  }
  // A single item is added at once; a larger count waits in the building queue as one entry.
  if (count == 1) {
    player->addItem(id, 1, true);
  } else {
    player->addQueueObject(kQueueBuilding, id, count);
  }
  player->saveLastUpdate();
  if (StepBar* bar = getAddBar(selected_)) popAt("+" + item_rules::shortForm(count), bar->knobWorldPosition());
  refreshAfterOrder();
}

void UIItemLayer::research(int row) {
  simulation::PlayerMgr* player = services_.player;
  ItemComponent* r = getRow(row);
  if (!player || !r || mode_ != item_rules::kModeResearch || isTechOwned(row)) return;
  // Zero means no research is running. This is checked before the price, so a player who is both
  // busy and short of resources is told about the running research.
  if (player->getCurrentResearch() != 0) {
    play(item_rules::kEffectRefused);
    alert("you can only research one\ntechnique at the same time!");
    return;
  }
  if (getCanCount(1, row) < 1) {
    play(item_rules::kEffectRefused);
    alert(item_rules::needMoreText(costsOf(row), amounts()));
    return;
  }
  play(item_rules::kEffectConfirm);
  const std::array<double, 9> costs = costsOf(row);
  for (int res : item_rules::kCostOrder) {
    const double c = costs[static_cast<std::size_t>(res)];
    if (c > 0) player->consumeResource(res, c);
  }
  const int id = r->getId();
  player->researchTech(id);
  if (id == 1) player->showTutorialMsg(kTutorialFirstTech);
  setSelect(row);
  // Reads the player's current research again, so this row can switch to its countdown without
  // waiting for the next clock update.
  updateWaitingResearch();
  updateAllEnoughResource();
  updateAllItemValue();
}

// Finishes a waiting order for a video or for gold. No row is redrawn here: it stops waiting when
// updateWaitingItem or updateWaitingResearch next finds its order gone.
void UIItemLayer::speedUp(int row) {
  simulation::PlayerMgr* player = services_.player;
  ItemComponent* r = getRow(row);
  if (!player || !r || !r->isWaiting()) return;
  speedRow_ = row;
  // The finishing step holds only the player and the order, not the panel: a video may end
  // after the list was rebuilt.
  std::function<void()> finish;
  if (mode_ == item_rules::kModeResearch) {
    finish = [player] { player->finishResearch(); };
  } else {
    const int type = mode_ == item_rules::kModeJobs ? kQueueTraining : kQueueBuilding;
    const int id = r->getId();
    finish = [player, type, id] { player->finishQueueItem(type, id); };
  }
  // A row offered for a video never costs gold, hence the return below. With no video service set,
  // the order finishes at once.
  if (r->isByVideo()) {
    player->clickAd();
    if (services_.showRewardedVideo) {
      services_.showRewardedVideo(finish);
    } else {
      finish();
    }
    return;
  }
  const int price = r->getGoldPrice();
  // Holding exactly the price is enough: 12 gold pays a price of 12 and leaves none.
  if (player->getResource(item_rules::kGold) >= price) {
    play(item_rules::kEffectSpeedUp);
    player->consumeResource(item_rules::kGold, price);
    finish();
  } else {
    play(item_rules::kEffectRefused);
    alert("you need more [13]!");
  }
}

// Brings each row in line with the queue. An entry without a countdown starts one, an entry with
// one only gets its new time, and a countdown without an entry is ended. Rows with neither are
// left alone.
void UIItemLayer::updateWaitingItem() {
  simulation::PlayerMgr* player = services_.player;
  if (!player || !isShown() || mode_ == item_rules::kModeResearch) return;
  const auto queue = player->getQueueList();
  const int type = mode_ == item_rules::kModeJobs ? kQueueTraining : kQueueBuilding;
  for (int i = 0; i < getRowCount(); ++i) {
    ItemComponent* r = rows_[static_cast<std::size_t>(i)].get();
    const auto it = queue.find(simulation::QueueObject::makeKey(type, r->getId()));
    if (it != queue.end()) {
      const simulation::QueueObject& entry = it->second;
      if (!r->isWaiting()) {
        // The price is worked out from the time left when the row starts waiting; later passes
        // hand over only the time.
        r->showWaitingTime(item_rules::speedUpPrice(entry.getTimeLeft()), entry.getTotalTime(), entry.getTimeLeft(),
                           entry.hasAdOffer());
        updateEnoughResource(i);
      } else {
        r->updateTimeLeft(entry.getTimeLeft());
      }
    } else if (r->isWaiting()) {
      r->finishWaitingTime();
      updateItemValue(i);
      if (mode_ == item_rules::kModeJobs) updateItemValue(-1);
      updateEnoughResource(i);
    }
  }
  refreshVillageCard();
}

// Does for the one running research what updateWaitingItem does for the queue. The mode check
// matters because row ids are compared with a technology id, which would mean nothing for jobs or
// items.
void UIItemLayer::updateWaitingResearch() {
  simulation::PlayerMgr* player = services_.player;
  if (!player || !isShown() || mode_ != item_rules::kModeResearch) return;
  const int current = player->getCurrentResearch();
  const auto* tech = current != 0 && services_.catalogue ? services_.catalogue->getResearch(current) : nullptr;
  // Set only when a row starts or stops waiting, so a plain tick of the clock doesn't recheck what
  // every row costs.
  bool changed = false;
  for (int i = 0; i < getRowCount(); ++i) {
    ItemComponent* r = rows_[static_cast<std::size_t>(i)].get();
    if (current != 0 && r->getId() == current) {
      if (!r->isWaiting()) {
        r->showWaitingTime(item_rules::speedUpPrice(player->getResearchTimeLeft()), tech ? tech->getResearchTime() : 0,
                           player->getResearchTimeLeft(), false);
        changed = true;
      } else {
        r->updateTimeLeft(player->getResearchTimeLeft());
      }
    } else if (r->isWaiting()) {
      r->finishWaitingTime();
      // Researched now: the costs go and the gains stay.
      if (isTechOwned(i) && r->getLowerExtra()) r->getLowerExtra()->setVisible(false);
      updateItemValue(i);
      changed = true;
    }
  }
  if (changed) updateAllEnoughResource();
  refreshVillageCard();
}

}  // namespace screens
