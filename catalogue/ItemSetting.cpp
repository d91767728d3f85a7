/*
 * Turns one positional settings row into an item record and answers cost and limit queries by
 * resource id. create runs init on a new object, and init reads the columns through one RowReader
 * whose final verdict decides whether the row is accepted.
 */
#include "catalogue/ItemSetting.h"

#include "catalogue/CatalogueColumns.h"
#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<ItemSetting> ItemSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<ItemSetting>(row);
}

bool ItemSetting::init(const rapidjson::Value& row) {
  using C = columns::Items;
  // The reader is given the expected column count and is asked for its verdict once, at the end.
  // No read stops the sequence, so fields may already be assigned when init returns false.
  RowReader columns(row, kColumns);
  id_ = columns.integer(C::kId);
  group_ = columns.integer(C::kGroup);
  nameId_ = columns.text(C::kName);
  secondTextId_ = columns.text(C::kDescription);
  icon_ = columns.text(C::kIcon);
  buildTime_ = columns.integer(C::kBuildTime);
  foodCost_ = columns.integer(C::kCostFood);
  waterCost_ = columns.integer(C::kCostWater);
  productionCost_ = columns.integer(C::kCostProduction);
  prayerCost_ = columns.integer(C::kCostPrayer);
  populationCost_ = columns.integer(C::kCostPopulation);
  // Braced initialisers run left to right, so index k holds column kSpare1 + k as getSpareInteger
  // expects.
  spareIntegers_ = {columns.integer(C::kSpare1), columns.integer(C::kSpare2), columns.integer(C::kSpare3),
                    columns.integer(C::kSpare4), columns.integer(C::kSpare5)};
  foodLimit_ = columns.integer(C::kLimitsFood);
  waterLimit_ = columns.integer(C::kLimitsWater);
  productionLimit_ = columns.integer(C::kLimitsProduction);
  prayerLimit_ = columns.integer(C::kLimitsPrayer);
  populationLimit_ = columns.integer(C::kLimitsPopulation);
  attack_ = columns.decimalFloat(C::kAttack);
  hitPoint_ = columns.decimalFloat(C::kHitPoints);
  spareDecimals_ = {columns.decimalFloat(C::kSpare6), columns.decimalFloat(C::kSpare7)};
  pictureOffsetX_ = columns.decimalFloat(C::kPictureX);
  pictureOffsetY_ = columns.decimalFloat(C::kPictureY);
  pictureScale_ = columns.decimalFloat(C::kPictureScale);
  pictureRotation_ = columns.decimalFloat(C::kPictureRotation);
  return columns.ok();
}

// Resource ids do not follow the column order: costs are stored food, water, production, but id 2
// is production and id 3 is water. Ids 4 to 6 fall to the default and cost 0.
int ItemSetting::getCost(int resourceId) const {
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

// Uses the same id mapping as getCost; keep the two switches in step.
int ItemSetting::getLimitRaise(int resourceId) const {
  switch (resourceId) {
    case 0:
      return populationLimit_;
    case 1:
      return foodLimit_;
    case 2:
      return productionLimit_;
    case 3:
      return waterLimit_;
    case 7:
      return prayerLimit_;
    default:
      return 0;
  }
}

}  // namespace catalogue
