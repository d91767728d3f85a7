// One technology of the catalogue (settings section 4): what it needs, what it makes
// available, the bonuses it gives once researched, and what researching it costs. Read-only once
// built; reference-counted, owned by GameSettingMgr.
//
// Columns: 0 id, 1 name text id, 2 second text id, 3 picture frame name, 4 prerequisite
// technology ids (all needed), 5 item ids it makes available, 6–10 bonuses in percent (water,
// food, production, fourth, fifth; only positive values count), 11 extra amount per tap,
// 12 research time (s), 13–17 costs in food, water, production, prayer, population.
//
// Not for: whether the player has researched it (the simulation keeps that).
#pragma once

#include "catalogue/CatalogueColumns.h"
#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace catalogue {

class ResearchSetting : public engine::Ref {
public:
  static constexpr int kColumns = columns::Technologies::kCount;

  // Null when the row has fewer than kColumns columns or a column of the wrong type.
  static engine::RefPtr<ResearchSetting> create(const rapidjson::Value& row);

  int getId() const { return id_; }
  const std::string& getNameId() const { return nameId_; }
  const std::string& getSecondTextId() const { return secondTextId_; }
  const std::string& getPicture() const { return picture_; }
  const std::vector<int>& getPrerequisites() const { return prerequisites_; }
  const std::vector<int>& getUnlockedItems() const { return unlockedItems_; }

  int getWaterBonus() const { return waterBonus_; }
  int getFoodBonus() const { return foodBonus_; }
  int getProductionBonus() const { return productionBonus_; }
  int getFourthBonus() const { return fourthBonus_; }
  int getFifthBonus() const { return fifthBonus_; }
  int getTapBonus() const { return tapBonus_; }

  int getResearchTime() const { return researchTime_; }
  int getFoodCost() const { return foodCost_; }
  int getWaterCost() const { return waterCost_; }
  int getProductionCost() const { return productionCost_; }
  int getPrayerCost() const { return prayerCost_; }
  int getPopulationCost() const { return populationCost_; }
  // Cost in resource `resourceId` (0 population, 1 food, 2 production, 3 water, 7 prayer);
  // 0 for a resource research does not cost.
  int getCost(int resourceId) const;

  bool init(const rapidjson::Value& row);

private:
  int id_ = 0;
  std::string nameId_;
  std::string secondTextId_;
  std::string picture_;
  std::vector<int> prerequisites_;
  std::vector<int> unlockedItems_;
  int waterBonus_ = 0;
  int foodBonus_ = 0;
  int productionBonus_ = 0;
  int fourthBonus_ = 0;
  int fifthBonus_ = 0;
  int tapBonus_ = 0;
  int researchTime_ = 0;
  int foodCost_ = 0;
  int waterCost_ = 0;
  int productionCost_ = 0;
  int prayerCost_ = 0;
  int populationCost_ = 0;
};

}  // namespace catalogue
