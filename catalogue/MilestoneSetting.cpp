/*
 * Reads a milestone row of integers into an id and an indexed array; one wrong column makes init
 * fail for the whole row.
 */
#include "catalogue/MilestoneSetting.h"

#include "catalogue/CatalogueColumns.h"
#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<MilestoneSetting> MilestoneSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<MilestoneSetting>(row);
}

bool MilestoneSetting::init(const rapidjson::Value& row) {
  using C = columns::Milestones;
  RowReader columns(row, kColumns);
  id_ = columns.integer(C::kId);
  // This order is what getValue's index means, so getValue(2) is the amount.
  values_ = {columns.integer(C::kTechnology), columns.integer(C::kResource), columns.integer(C::kAmount),
             columns.integer(C::kRewardResource), columns.integer(C::kRewardAmount)};
  return columns.ok();
}

}  // namespace catalogue
