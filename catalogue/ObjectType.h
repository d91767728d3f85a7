// Names one catalogue object for a screen row or a build-queue entry: a kind and an id. Made
// only by the factories below; reference-counted so rows and queue entries can share one.
//
// Not for: holding the object itself (look the id up in GameSettingMgr), or resources (kind 1
// exists as a value, but nothing creates it).
#pragma once

#include "engine/RefPtr.h"

namespace catalogue {

class ObjectType : public engine::Ref {
public:
  enum Kind {
    kResource = 1,
    kTech = 2,
    kArrange = 3,
    kItem = 4,
    kWarTarget = 5,
  };

  // Job arrangements 0 to 5 (kind 3).
  static engine::RefPtr<ObjectType> createFoodArrange();
  static engine::RefPtr<ObjectType> createWaterArrange();
  static engine::RefPtr<ObjectType> createProductionArrange();
  static engine::RefPtr<ObjectType> createPrayArrange();
  static engine::RefPtr<ObjectType> createSoldierArrange();
  static engine::RefPtr<ObjectType> createUnemployedArrange();
  static engine::RefPtr<ObjectType> createTech(int id);       // kind 2
  static engine::RefPtr<ObjectType> createItem(int id);       // kind 4
  static engine::RefPtr<ObjectType> createWarTarget(int id);  // kind 5

  int getType() const { return type_; }
  int getId() const { return id_; }
  bool isSame(const ObjectType& other) const { return type_ == other.type_ && id_ == other.id_; }

private:
  ObjectType(int type, int id) : type_(type), id_(id) {}
  static engine::RefPtr<ObjectType> make(int type, int id);

  int type_;
  int id_;
};

}  // namespace catalogue
