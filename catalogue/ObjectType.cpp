/*
 * Makes kind-and-id labels for catalogue objects. Each public factory fixes the kind and goes
 * through make, the one place that calls the private constructor. No id is checked against the
 * catalogue.
 */
#include "catalogue/ObjectType.h"

namespace catalogue {

engine::RefPtr<ObjectType> ObjectType::make(int type, int id) {
  return engine::RefPtr<ObjectType>::adopt(new ObjectType(type, id));
}

// The ids 0 to 5 in these six factories must match the job ids in settings section 2, since a
// label's id is used for the lookup.
engine::RefPtr<ObjectType> ObjectType::createFoodArrange() {
  return make(kArrange, 0);
}
engine::RefPtr<ObjectType> ObjectType::createWaterArrange() {
  return make(kArrange, 1);
}
engine::RefPtr<ObjectType> ObjectType::createProductionArrange() {
  return make(kArrange, 2);
}
engine::RefPtr<ObjectType> ObjectType::createPrayArrange() {
  return make(kArrange, 3);
}
engine::RefPtr<ObjectType> ObjectType::createSoldierArrange() {
  return make(kArrange, 4);
}
engine::RefPtr<ObjectType> ObjectType::createUnemployedArrange() {
  return make(kArrange, 5);
}
engine::RefPtr<ObjectType> ObjectType::createTech(int id) {
  return make(kTech, id);
}
engine::RefPtr<ObjectType> ObjectType::createItem(int id) {
  return make(kItem, id);
}
engine::RefPtr<ObjectType> ObjectType::createWarTarget(int id) {
  return make(kWarTarget, id);
}

}  // namespace catalogue
