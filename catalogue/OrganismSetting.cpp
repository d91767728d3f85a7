/*
 * Builds an organism record from an integer id and two texts, accepted only if the RowReader found
 * all three columns well-formed.
 */
#include "catalogue/OrganismSetting.h"

#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<OrganismSetting> OrganismSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<OrganismSetting>(row);
}

bool OrganismSetting::init(const rapidjson::Value& row) {
  RowReader columns(row, kColumns);
  id_ = columns.integer(0);
  firstText_ = columns.text(1);
  secondText_ = columns.text(2);
  return columns.ok();
}

}  // namespace catalogue
