// What the management panel shows in the village strip above it: the selected row's enlarged
// copy (jobs, items, troops), the selected technology's card (research), or the plain village.
#include "screens/management/UIItemLayer.h"

#include "catalogue/GameSettingMgr.h"
#include "catalogue/PeopleArrangeSetting.h"
#include "catalogue/ResearchSetting.h"
#include "zkextension/TextMgr.h"
#include "screens/village/VillageInfoView.h"

#include <algorithm>

namespace screens {

namespace {
// These modes show a copy of the selected row; research builds its card from the catalogue
// instead.
bool showsRowCopy(int mode) {
  return mode == item_rules::kModeJobs || mode == item_rules::kModeInternal || mode == item_rules::kModeTroop;
}
}  // namespace

void UIItemLayer::updateVillageInfo() {
  if (!village_) return;
  villageCard_.reset();
  const ItemComponent* row = getRow(selected_);
  if (row && showsRowCopy(mode_)) {
    villageCard_ = ItemComponent::createItemComponent(*row);
    if (villageCard_) villageCard_->setDetail(detailOf(*row));
  } else if (row && mode_ == item_rules::kModeResearch) {
    const auto* tech = services_.catalogue ? services_.catalogue->getResearch(row->getId()) : nullptr;
    if (tech) villageCard_ = ItemComponent::createResearch(*tech, isTechOwned(selected_), s_);
  }
  if (!villageCard_) {
    village_->showVillage();
    return;
  }
  fitVillageCard();
  village_->showInfo(villageCard_.get());
}

std::string UIItemLayer::detailOf(const ItemComponent& row) const {
  const catalogue::GameSettingMgr* cat = services_.catalogue;
  if (!cat) return {};
  auto* texts = zkextension::TextMgr::sharedMgr();
  if (row.getKind() == catalogue::ObjectType::kItem) {
    const auto* item = cat->getItem(row.getId());
    if (!item) return {};
    return item_rules::cardDetail(item_rules::strengthText(item->getGroup(), item->getAttack(), item->getHitPoint()),
                                  texts->getString(item->getSecondTextId()));
  }
  if (row.getKind() == catalogue::ObjectType::kArrange) {
    const auto* job = cat->getPPLArrange(row.getId());
    if (!job) return {};
    const std::string id = item_rules::jobDescriptionId(job->getNameId());
    const std::string shown = texts->getString(id);
    return shown == id ? std::string() : shown;  // a job without a description text shows none
  }
  return {};
}

void UIItemLayer::clearVillageInfo() {
  if (!villageCard_) return;
  villageCard_.reset();
  if (village_) village_->showVillage();
}

// Updates the existing card in place and never creates one. updateWaitingItem() and
// updateWaitingResearch() end with it, so the enlarged card follows the same clock as its row.
void UIItemLayer::refreshVillageCard() {
  if (!villageCard_) return;
  const ItemComponent* row = getRow(selected_);
  if (!row) return;
  if (mode_ == item_rules::kModeResearch) {
    const auto* tech = services_.catalogue ? services_.catalogue->getResearch(row->getId()) : nullptr;
    if (tech) villageCard_->updateWithResearch(*tech, isTechOwned(selected_));
  } else {
    villageCard_->updateWithItemComponent(*row);
  }
  // New contents may change the frame's size, so the scale is worked out again.
  fitVillageCard();
}

void UIItemLayer::fitVillageCard() {
  const engine::Size strip = village_ ? village_->getInfoArea() : engine::Size();
  const engine::Size& frame = villageCard_->getFrameSize();
  // The card stays in the strip's middle (clear of the buttons at the strip's upper corners);
  // the band that says what it does may reach down to the strip's lower margin.
  villageCard_->setDetailRoom(std::max(0.0f, (strip.height - frame.height) / 2 - kCardMargin * s_));
  const float detail = villageCard_->getDetailHeight();
  villageCard_->setScale(item_rules::villageCardScale(frame.width, frame.height + 2 * detail, strip.width, strip.height,
                                                      kCardMargin * s_, ItemComponent::kLargeScale));
}

}  // namespace screens
