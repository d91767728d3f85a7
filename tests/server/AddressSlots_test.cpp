#include "server/AddressSlots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using server::AddressSlots;
using Place = AddressSlots::Place;

// Each address gets its share, then connections beyond it up to its ceiling, then refusals that
// hold nothing; a release makes room again, and addresses do not share their counts.
TEST(AddressSlots, AnAddressGetsItsShareThenOverThenRefusedUpToItsCeiling) {
  AddressSlots slots(2, 4);
  const std::vector<Place> expected = {Place::Within, Place::Within,  Place::Over,
                                       Place::Over,   Place::Refused, Place::Refused};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(slots.acquire("127.0.0.5"), expected[k]) << k;
  EXPECT_EQ(slots.acquire("127.0.0.6"), Place::Within);
  // The refused ones held nothing: one release frees a place beyond the share.
  slots.release("127.0.0.5");
  EXPECT_EQ(slots.acquire("127.0.0.5"), Place::Over);
  EXPECT_EQ(slots.acquire("127.0.0.5"), Place::Refused);
  // Releasing all but one brings the address back within its share.
  for (int k = 0; k < 3; ++k) slots.release("127.0.0.5");
  EXPECT_EQ(slots.acquire("127.0.0.5"), Place::Within);
}

}  // namespace
