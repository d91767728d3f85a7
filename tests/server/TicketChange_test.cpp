// A request under a ticket another server process removed after this one last saw it: nothing of
// the request is kept, and the answer is the one every failed sender check gets. A server process
// hands out tickets it kept and confirms them inside the request's unit of work, so the change is
// found there, on either backend.
#include "server/PacketEndpoint.h"
#include "server/support/EndpointFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace servertest;

class TicketChange : public EndpointFixture {};

INSTANTIATE_TEST_SUITE_P(Backends, TicketChange, allBackends(), backendName);

TEST_P(TicketChange, ARequestUnderATicketAnotherProcessRemovedIsRefusedAndChangesNothing) {
  PacketDriver& p = player("a");
  ASSERT_EQ(p.post(status(p, 10, 0)).status, 200);
  now += 10;
  ASSERT_EQ(p.post(status(p, 11, 0)).status, 200); // a kept ticket is confirmed and still there
  const std::uint32_t reported = now;

  std::string error;
  auto other = openStorage(location, error); // another server process on the same database
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(other->removeTicketsExpiredBefore(std::numeric_limits<std::uint32_t>::max()));

  const server::HttpReply refused = server::PacketEndpoint::refusal();
  for (int post = 0; post < 2; ++post) {
    SCOPED_TRACE(post == 0 ? "first post after the removal" : "sent again");
    now += 10;
    const Reply stale = p.post(status(p, 12 + post, 0));
    EXPECT_EQ(stale.status, refused.status) << stale.text;
    EXPECT_EQ(stale.text, refused.body);
    EXPECT_EQ(other->findStatus(p.accountId)->reportedAt, reported); // nothing of it was kept
  }
}

} // namespace
