/*
 * Builds a milestone record from a row of six integers, read through a RowReader whose final ok()
 * decides whether the record is accepted.
 */
#include "catalogue/MilestoneSetting.h"

#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<MilestoneSetting> MilestoneSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<MilestoneSetting>(row);
}

bool MilestoneSetting::init(const rapidjson::Value& row) {
  RowReader columns(row, kColumns);
  id_ = columns.integer(0);
  for (int k = 0; k < 5; ++k) values_[static_cast<std::size_t>(k)] = columns.integer(1 + k);
  return columns.ok();
}

}  // namespace catalogue
