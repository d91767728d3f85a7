/*
 * Posts status reports and item lists through a signed-up player's driver and reads the storage
 * directly to see what was kept. The checks look at the stored record rather than at the reply,
 * because a refused packet must leave the last accepted one in place. The shared clock now
 * supplies the packet times, so moving it decides whether a report counts as newer than the stored
 * one.
 */
#include "server/support/EndpointFixture.h"

namespace {

using namespace servertest;

class StatusCommandsTest : public EndpointFixture {};

INSTANTIATE_TEST_SUITE_P(Backends, StatusCommandsTest, allBackends(), backendName);

TEST_P(StatusCommandsTest, APlausibleReportIsStoredWithResourcesInTheirOwnOrder) {
  PacketDriver& a = player("a");
  Reply r = a.post(status(a, {120, 11, 12, 13, 14, 15, 16, 17, 18}, {1, 2, 3, 4, 5}));
  ASSERT_EQ(r.status, 200);
  auto stored = storage->findStatus(a.accountId);
  ASSERT_TRUE(stored);
  // Resources 1 to 8 were sent as 11 to 18, each 10 more than its index, so two swapped slots
  // would show.
  for (std::size_t k = 1; k < 9; ++k) EXPECT_EQ(stored->resources[k], 10.0 + static_cast<double>(k)) << k;
  EXPECT_EQ(stored->resources[0], 120);
  EXPECT_EQ(stored->jobs[4], 5);
  EXPECT_EQ(stored->reportedAt, now);
}

TEST_P(StatusCommandsTest, ImplausibleReportsAreRefusedAndTheLastGoodOneStays) {
  PacketDriver& a = player("a");
  ASSERT_EQ(a.post(status(a, 100, 10)).status, 200);
  const auto good = storage->findStatus(a.accountId);
  ASSERT_TRUE(good);
  // The reports below carry a later time than the accepted one, so their contents are what gets
  // them refused.
  now += 10;
  struct Case {
    const char* what;
    std::array<std::uint32_t, 9> resources;
    std::array<std::uint32_t, 5> jobs;
  };
  // In the last row 3+3+3+1+1 = 11 people work while the first resource is only 10.
  const std::vector<Case> cases = {
      {"happiness above 100", {100, 1, 1, 1, 1, 101, 50, 1, 1}, {0, 0, 0, 0, 0}},
      {"morale above 100", {100, 1, 1, 1, 1, 50, 101, 1, 1}, {0, 0, 0, 0, 0}},
      {"negative gold", {100, 1, 1, 1, 1, 50, 50, 1, static_cast<std::uint32_t>(-5)}, {0, 0, 0, 0, 0}},
      {"more people at work than live", {10, 1, 1, 1, 1, 50, 50, 1, 1}, {3, 3, 3, 1, 1}},
  };
  for (const Case& c : cases) {
    a.post(status(a, c.resources, c.jobs));
    // The whole array is compared because the first three rows repeat the accepted 100 in slot 0.
    EXPECT_EQ(storage->findStatus(a.accountId)->resources, good->resources) << c.what;
  }
  // A time stamp behind the last report.
  Request old = status(a, 200, 10);
  // The clock moved on by 10, so now - 20 lies 10 before the accepted report.
  old.payload[1] = U(now - 20);
  a.post(std::move(old));
  EXPECT_EQ(storage->findStatus(a.accountId)->resources[0], 100);
  // Wrong kinds and counts.
  Request floats = status(a, 200, 10);
  floats.payload[2] = F(200.0f);
  a.post(std::move(floats));
  Request shortOne = status(a, 200, 10);
  shortOne.payload.pop_back();
  a.post(std::move(shortOne));
  EXPECT_EQ(storage->findStatus(a.accountId)->resources[0], 100);
  // Four table rows plus the old, the float and the short report make 7.
  EXPECT_EQ(endpoint->counters().refused.load(), cases.size() + 3);
  // And a good one afterwards still counts.
  a.post(status(a, 200, 10));
  EXPECT_EQ(storage->findStatus(a.accountId)->resources[0], 200);
}

TEST_P(StatusCommandsTest, ItemListsReplaceTheStoredItemsWhenEveryEntryIsValid) {
  PacketDriver& a = player("a");
  auto items = [&](MsgPack::ElementVector rows) { return Request{78, V(U(a.accountId), U(now), A(std::move(rows)))}; };
  a.post(items(V(A(V(I(4), F(3.0f))), A(V(I(16), F(1.5f))))));
  EXPECT_EQ(storage->items(a.accountId), (std::vector<server::ItemAmount>{{4, 3.0}, {16, 1.5}}));

  std::vector<std::pair<const char*, MsgPack::ElementVector>> bad;
  bad.emplace_back("negative amount", V(A(V(I(4), F(-1.0f)))));
  bad.emplace_back("negative id", V(A(V(I(-4), F(1.0f)))));
  bad.emplace_back("id beyond the catalogue range", V(A(V(I(100000), F(1.0f)))));
  bad.emplace_back("repeated id", V(A(V(I(4), F(1.0f))), A(V(I(4), F(2.0f)))));
  bad.emplace_back("amount as an integer", V(A(V(I(4), U(1)))));
  bad.emplace_back("entry with three fields", V(A(V(I(4), F(1.0f), F(1.0f)))));
  bad.emplace_back("entry not an array", V(I(4)));
  for (auto& [what, rows] : bad) {
    a.post(items(std::move(rows)));
    // A one-entry list taken by mistake would leave one item, not two.
    EXPECT_EQ(storage->items(a.accountId).size(), 2u) << what;
  }
  MsgPack::ElementVector tooMany;
  // Ids 0 to 256 are all different, so no entry is a repeat and the length of 257 is what is
  // tried.
  for (int k = 0; k < 257; ++k) tooMany.push_back(A(V(I(k), F(1.0f))));
  a.post(items(std::move(tooMany)));
  EXPECT_EQ(storage->items(a.accountId).size(), 2u);
}

}  // namespace
