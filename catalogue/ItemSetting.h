// One item of the catalogue (settings section 3): something the player builds or
// trains — buildings that raise store limits, troops and their weapons, tools, fortifications
// and structures. Read-only once built; reference-counted, owned by GameSettingMgr.
//
// Columns: 0 id, 1 group, 2 name text id, 3 second text id, 4 icon frame name, 5 build time of
// one unit (s), 6–10 costs per unit in food, water, production, prayer, population, 11–15 five
// spare integers, 16–20 limits raised per unit owned (food, water, production, prayer,
// population), 21 attack value, 22 hit-point value, 23–24 two spare decimals, 25–26 troop
// picture offset x, y, 27 picture scale, 28 picture rotation (degrees). Decimals are held as float.
//
// Not for: how many the player owns or has queued (the simulation keeps that).
#pragma once

#include "catalogue/CatalogueColumns.h"
#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <array>
#include <string>

namespace catalogue {

class ItemSetting : public engine::Ref {
public:
  // Item groups the rules treat specially; 0, 1 and 7 carry no rule.
  enum Group {
    kGroupBuilding = 2,
    kGroupTroop = 3,
    kGroupFoodTool = 4,
    kGroupWaterTool = 5,
    kGroupProductionTool = 6,
    kGroupStructure = 8,
  };
  static constexpr int kColumns = columns::Items::kCount;

  // Null when the row has fewer than kColumns columns or a column of the wrong type.
  static engine::RefPtr<ItemSetting> create(const rapidjson::Value& row);

  int getId() const { return id_; }
  int getGroup() const { return group_; }
  const std::string& getNameId() const { return nameId_; }
  const std::string& getSecondTextId() const { return secondTextId_; }
  const std::string& getIcon() const { return icon_; }
  int getBuildTime() const { return buildTime_; }

  int getFoodCost() const { return foodCost_; }
  int getWaterCost() const { return waterCost_; }
  int getProductionCost() const { return productionCost_; }
  int getPrayerCost() const { return prayerCost_; }
  int getPopulationCost() const { return populationCost_; }
  // Cost per unit in resource `resourceId` (0 population, 1 food, 2 production, 3 water,
  // 7 prayer); 0 for a resource an item does not cost.
  int getCost(int resourceId) const;

  // Spare integer k (0 to 4): the columns kSpare1 to kSpare5.
  int getSpareInteger(int k) const { return spareIntegers_.at(static_cast<std::size_t>(k)); }

  int getFoodLimit() const { return foodLimit_; }
  int getWaterLimit() const { return waterLimit_; }
  int getProductionLimit() const { return productionLimit_; }
  int getPrayerLimit() const { return prayerLimit_; }
  int getPopulationLimit() const { return populationLimit_; }
  // Limit of resource `resourceId` raised per unit owned (same ids as getCost); 0 otherwise.
  int getLimitRaise(int resourceId) const;

  float getAttack() const { return attack_; }
  float getHitPoint() const { return hitPoint_; }
  // Spare decimal k (0 or 1): the columns kSpare6 and kSpare7.
  float getSpareDecimal(int k) const { return spareDecimals_.at(static_cast<std::size_t>(k)); }
  float getPictureOffsetX() const { return pictureOffsetX_; }
  float getPictureOffsetY() const { return pictureOffsetY_; }
  float getPictureScale() const { return pictureScale_; }
  float getPictureRotation() const { return pictureRotation_; }

  bool init(const rapidjson::Value& row);

private:
  int id_ = 0;
  int group_ = 0;
  std::string nameId_;
  std::string secondTextId_;
  std::string icon_;
  int buildTime_ = 0;
  int foodCost_ = 0;
  int waterCost_ = 0;
  int productionCost_ = 0;
  int prayerCost_ = 0;
  int populationCost_ = 0;
  std::array<int, 5> spareIntegers_{};
  int foodLimit_ = 0;
  int waterLimit_ = 0;
  int productionLimit_ = 0;
  int prayerLimit_ = 0;
  int populationLimit_ = 0;
  float attack_ = 0;
  float hitPoint_ = 0;
  std::array<float, 2> spareDecimals_{};
  float pictureOffsetX_ = 0;
  float pictureOffsetY_ = 0;
  float pictureScale_ = 0;
  float pictureRotation_ = 0;
};

}  // namespace catalogue
