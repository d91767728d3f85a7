/*
 * Checks what each ObjectType factory produces and how two objects compare. A table of named cases
 * drives one parameterised test, and each case holds a callable, so its object is built inside the
 * test body and not while the table is set up. The arrange factories share kind 3 and differ by a
 * fixed id, while the others take their id from the argument.
 */
#include "catalogue/ObjectType.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using catalogue::ObjectType;

struct FactoryCase {
  const char* name;
  std::function<engine::RefPtr<ObjectType>()> make;
  int kind;
  int id;
};

class ObjectTypeFactory : public ::testing::TestWithParam<FactoryCase> {};

// The count of 1 shows that the local RefPtr is the sole owner; a factory that kept or leaked a
// reference would fail here. The ASSERT ends the test before a null result is dereferenced.
TEST_P(ObjectTypeFactory, MakesItsKindAndId) {
  engine::RefPtr<ObjectType> type = GetParam().make();
  ASSERT_TRUE(type);
  EXPECT_EQ(type->getType(), GetParam().kind);
  EXPECT_EQ(type->getId(), GetParam().id);
  EXPECT_EQ(type->getReferenceCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Factories, ObjectTypeFactory,
    ::testing::Values(FactoryCase{"food", [] { return ObjectType::createFoodArrange(); }, 3, 0},
                      FactoryCase{"water", [] { return ObjectType::createWaterArrange(); }, 3, 1},
                      FactoryCase{"production", [] { return ObjectType::createProductionArrange(); }, 3, 2},
                      FactoryCase{"pray", [] { return ObjectType::createPrayArrange(); }, 3, 3},
                      FactoryCase{"soldier", [] { return ObjectType::createSoldierArrange(); }, 3, 4},
                      FactoryCase{"unemployed", [] { return ObjectType::createUnemployedArrange(); }, 3, 5},
                      FactoryCase{"tech", [] { return ObjectType::createTech(11); }, 2, 11},
                      FactoryCase{"item", [] { return ObjectType::createItem(23); }, 4, 23},
                      FactoryCase{"warTarget", [] { return ObjectType::createWarTarget(123456); }, 5, 123456}),
    [](const ::testing::TestParamInfo<FactoryCase>& info) { return std::string(info.param.name); });

TEST(ObjectTypeSame, ComparesKindAndId) {
  EXPECT_TRUE(ObjectType::createItem(4)->isSame(*ObjectType::createItem(4)));
  // Both have id 4, but the kinds differ (item 4, tech 2), so the id alone must not decide.
  EXPECT_FALSE(ObjectType::createItem(4)->isSame(*ObjectType::createTech(4)));
  EXPECT_FALSE(ObjectType::createItem(4)->isSame(*ObjectType::createItem(5)));
}

}  // namespace
