// The technology card and the war-target card variants of ItemComponent.
#include "screens/management/ItemComponent.h"

#include "catalogue/GameSettingMgr.h"
#include "catalogue/ResearchSetting.h"
#include "screens/management/RowArt.h"
#include "zkextension/TextMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkNodeFactory.h"

namespace screens {

namespace {
constexpr float kCardWidth = 150, kCardHeight = 40;  // × s, "dlg_room.png"
constexpr float kTechIconScale = 0.5f;
constexpr float kSoldierIconScale = 0.4f;
constexpr float kFlagScale = 0.6f;
// The card's picture: a dark square at its left (to 36 × s from the left edge) and a rule along
// its foot (6 × s up). The soldier icon sits in the square; the texts start right of it and stand
// above the rule.
constexpr float kSquareCentre = 20;  // × s from the left edge
constexpr float kTextLeft = 40;      // × s from the left edge
constexpr float kLowerLine = -7;     // × s from the middle

std::string text(const std::string& id) {
  return zkextension::TextMgr::sharedMgr()->getString(id);
}

std::array<double, 9> techCosts(const catalogue::ResearchSetting& tech) {
  return item_rules::itemCosts(tech.getFoodCost(), tech.getWaterCost(), tech.getProductionCost(), tech.getPrayerCost(),
                               tech.getPopulationCost());
}
}  // namespace

engine::RefPtr<ItemComponent> ItemComponent::createResearch(const catalogue::ResearchSetting& tech, bool researched,
                                                            float dimension) {
  auto card = engine::makeRef<ItemComponent>();
  if (!card->initResearch(tech, researched, dimension)) return nullptr;
  return card;
}

bool ItemComponent::initResearch(const catalogue::ResearchSetting& tech, bool researched, float dimension) {
  if (!initRow(text(tech.getNameId()), item_rules::frameForTech(), tech.getPicture(), catalogue::ObjectType::kTech,
               tech.getId(), kTechIconScale, dimension)) {
    return false;
  }
  updateWithResearch(tech, researched);
  return true;
}

void ItemComponent::updateWithResearch(const catalogue::ResearchSetting& tech, bool researched) {
  id_ = tech.getId();
  name_->setString(text(tech.getNameId()));
  row_art::setPicture(icon_.get(), tech.getPicture());
  layoutValue();
  setDetail(text(tech.getSecondTextId()));
  // Built again only when they change: the card is refreshed with the panel's updates.
  if (researched) {
    const auto gains = item_rules::gainGroups(tech);
    if (costs_ || gains_ != gains || !extra_) setGains(gains);
  } else {
    const auto costs = techCosts(tech);
    if (costs_ != costs || !extra_) setCosts(costs);
  }
}

engine::RefPtr<ItemComponent> ItemComponent::createWarTarget(const std::string& name, double value, int clanFlag,
                                                             const std::string& clanShort, float dimension) {
  auto card = engine::makeRef<ItemComponent>();
  if (!card->initWarTarget(name, value, clanFlag, clanShort, dimension)) return nullptr;
  return card;
}

bool ItemComponent::initWarTarget(const std::string& name, double value, int clanFlag, const std::string& clanShort,
                                  float dimension) {
  if (!Node::init()) return false;
  kind_ = catalogue::ObjectType::kWarTarget;
  s_ = dimension;
  buildFrame("dlg_room.png", engine::Size(kCardWidth * s_, kCardHeight * s_));
  const float w = size_.width, h = size_.height;

  name_ = zkextension::ZkNodeFactory::systemLabel("", "Droid Sans", kSystemFontSize * s_);
  name_->setAnchorPoint(engine::Vec2(0, 0.5f));
  name_->setPosition(-w / 2 + kTextLeft * s_, h / 4);
  addChild(name_, 1);

  soldierIcon_ = row_art::sprite("ico/pop/pop_soldier.png");
  soldierIcon_->setScale(kSoldierIconScale);
  soldierIcon_->setPosition(-w / 2 + kSquareCentre * s_, 0);
  addChild(soldierIcon_, 1);
  value_ = label("");
  value_->setAnchorPoint(engine::Vec2(0, 0.5f));
  value_->setPosition(-w / 2 + kTextLeft * s_, kLowerLine * s_);
  addChild(value_, 1);

  if (clanFlag > 0) {
    flag_ = row_art::sprite(catalogue::GameSettingMgr::getFlagIcon(clanFlag));
    flag_->setScale(kFlagScale);
    flag_->setPosition(w / 4, kLowerLine * s_);
    addChild(flag_, 1);
    clan_ = label(clanShort);
    clan_->setAnchorPoint(engine::Vec2(0, 0.5f));
    clan_->setPosition(w / 4 + 12 * s_, kLowerLine * s_);
    addChild(clan_, 1);
  }

  change_ = label("");
  change_->setVisible(false);
  addChild(change_, 1);
  buildWaiting();
  updateWithWarTarget(name, value);
  return true;
}

void ItemComponent::fitWarTargetName(const std::string& name) {
  // Trimmed a character at a time until it fits between the picture's square and the right margin.
  const float room = size_.width - kTextLeft * s_ - 6 * s_;
  std::string shown = name;
  name_->setString(shown);
  int length = static_cast<int>(shown.size());
  while (length > 0 && name_->getContentSize().width > room) {
    --length;
    shown = zkextension::UtilMgr::utf8SubStr(name, length);
    name_->setString(shown);
  }
}

// Leaves the flag and clan label as they were made, so a target of another clan needs a new card.
void ItemComponent::updateWithWarTarget(const std::string& name, double value) {
  fitWarTargetName(name);
  value_->setString(item_rules::shortForm(value));
}

}  // namespace screens
