#include "catalogue/ItemSetting.h"

#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<ItemSetting> ItemSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<ItemSetting>(row);
}

bool ItemSetting::init(const rapidjson::Value& row) {
  RowReader columns(row, kColumns);
  id_ = columns.integer(0);
  group_ = columns.integer(1);
  nameId_ = columns.text(2);
  secondTextId_ = columns.text(3);
  icon_ = columns.text(4);
  buildTime_ = columns.integer(5);
  foodCost_ = columns.integer(6);
  waterCost_ = columns.integer(7);
  productionCost_ = columns.integer(8);
  prayerCost_ = columns.integer(9);
  populationCost_ = columns.integer(10);
  for (int k = 0; k < 5; ++k) spareIntegers_[static_cast<std::size_t>(k)] = columns.integer(11 + k);
  foodLimit_ = columns.integer(16);
  waterLimit_ = columns.integer(17);
  productionLimit_ = columns.integer(18);
  prayerLimit_ = columns.integer(19);
  populationLimit_ = columns.integer(20);
  attack_ = columns.decimalFloat(21);
  hitPoint_ = columns.decimalFloat(22);
  spareDecimals_[0] = columns.decimalFloat(23);
  spareDecimals_[1] = columns.decimalFloat(24);
  pictureOffsetX_ = columns.decimalFloat(25);
  pictureOffsetY_ = columns.decimalFloat(26);
  pictureScale_ = columns.decimalFloat(27);
  pictureRotation_ = columns.decimalFloat(28);
  return columns.ok();
}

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
