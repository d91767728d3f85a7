/*
 * Reads a job arrangement row into an id, a name text id and an icon name; init's result tells
 * create whether the row was usable.
 */
#include "catalogue/PeopleArrangeSetting.h"

#include "catalogue/CatalogueColumns.h"
#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<PeopleArrangeSetting> PeopleArrangeSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<PeopleArrangeSetting>(row);
}

bool PeopleArrangeSetting::init(const rapidjson::Value& row) {
  using C = columns::Jobs;
  RowReader columns(row, C::kCount);
  id_ = columns.integer(C::kId);
  nameId_ = columns.text(C::kName);
  icon_ = columns.text(C::kIcon);
  return columns.ok();
}

}  // namespace catalogue
