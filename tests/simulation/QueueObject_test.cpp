/*
 * Checks that a queue entry's key joins its first two numbers and leaves out the rest.
 */
#include "simulation/QueueObject.h"

#include <gtest/gtest.h>

namespace {

using simulation::QueueObject;

TEST(QueueObjectKey, IsTypeUnderscoreId) {
  EXPECT_EQ(QueueObject::makeKey(4, 7), "4_7");
  EXPECT_EQ(QueueObject::makeKey(3, 0), "3_0");
  EXPECT_EQ(QueueObject(4, 23, 5, 150.0f, 150.0f, false).key(), "4_23");
}

}  // namespace
