#include "catalogue/ResearchSetting.h"

#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<ResearchSetting> ResearchSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<ResearchSetting>(row);
}

bool ResearchSetting::init(const rapidjson::Value& row) {
  RowReader columns(row, kColumns);
  id_ = columns.integer(0);
  nameId_ = columns.text(1);
  secondTextId_ = columns.text(2);
  picture_ = columns.text(3);
  prerequisites_ = columns.integerList(4);
  unlockedItems_ = columns.integerList(5);
  waterBonus_ = columns.integer(6);
  foodBonus_ = columns.integer(7);
  productionBonus_ = columns.integer(8);
  fourthBonus_ = columns.integer(9);
  fifthBonus_ = columns.integer(10);
  tapBonus_ = columns.integer(11);
  researchTime_ = columns.integer(12);
  foodCost_ = columns.integer(13);
  waterCost_ = columns.integer(14);
  productionCost_ = columns.integer(15);
  prayerCost_ = columns.integer(16);
  populationCost_ = columns.integer(17);
  return columns.ok();
}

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
