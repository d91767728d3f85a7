/*
 * Turns one positional settings row into a technology record, including its two id lists, and
 * answers cost queries by resource id. create runs init, which reads the columns through one
 * RowReader and reports success only at the end.
 */
#include "catalogue/ResearchSetting.h"

#include "catalogue/CatalogueColumns.h"
#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<ResearchSetting> ResearchSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<ResearchSetting>(row);
}

bool ResearchSetting::init(const rapidjson::Value& row) {
  using C = columns::Technologies;
  RowReader columns(row, kColumns);
  id_ = columns.integer(C::kId);
  nameId_ = columns.text(C::kName);
  secondTextId_ = columns.text(C::kDescription);
  picture_ = columns.text(C::kIcon);
  // These two columns hold lists of ids, not single integers; the ids are stored without checking
  // that such technologies or items exist.
  prerequisites_ = columns.integerList(C::kRequires);
  unlockedItems_ = columns.integerList(C::kUnlocks);
  waterBonus_ = columns.integer(C::kBonusWater);
  foodBonus_ = columns.integer(C::kBonusFood);
  productionBonus_ = columns.integer(C::kBonusProduction);
  fourthBonus_ = columns.integer(C::kBonusFaith);
  fifthBonus_ = columns.integer(C::kBonusPopulation);
  tapBonus_ = columns.integer(C::kTapBonus);
  researchTime_ = columns.integer(C::kResearchTime);
  foodCost_ = columns.integer(C::kCostFood);
  waterCost_ = columns.integer(C::kCostWater);
  productionCost_ = columns.integer(C::kCostProduction);
  prayerCost_ = columns.integer(C::kCostPrayer);
  populationCost_ = columns.integer(C::kCostPopulation);
  return columns.ok();
}

// Takes the same resource ids as ItemSetting::getCost, so id 3 returns water although water is the
// second cost column.
int ResearchSetting::getCost(int resourceId) const {
  switch (resourceId) {
    case 0:
      return populationCost_;
    case 1:
      return foodCost_;
    case 2:
      return productionCost_;
    case 3:
      return waterCost_;
    case 7:
      return prayerCost_;
    default:
      return 0;
  }
}

}  // namespace catalogue
