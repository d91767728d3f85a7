/*
 * Builds a job arrangement record from its id, name text id and icon name; one bad column makes
 * init fail for the row.
 */
#include "catalogue/PeopleArrangeSetting.h"

#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<PeopleArrangeSetting> PeopleArrangeSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<PeopleArrangeSetting>(row);
}

bool PeopleArrangeSetting::init(const rapidjson::Value& row) {
  RowReader columns(row, 3);
  id_ = columns.integer(0);
  nameId_ = columns.text(1);
  icon_ = columns.text(2);
  return columns.ok();
}

}  // namespace catalogue
