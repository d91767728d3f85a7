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
  ASSERT_EQ(p.post(status(p, 11, 0)).status, 200);  // a kept ticket is confirmed and still there
  const std::uint32_t reported = now;

  std::string error;
  auto other = openStorage(location, error);  // another server process on the same database
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(other->removeTicketsExpiredBefore(std::numeric_limits<std::uint32_t>::max()));

  const server::HttpReply refused = server::PacketEndpoint::refusal();
  for (int post = 0; post < 2; ++post) {
    SCOPED_TRACE(post == 0 ? "first post after the removal" : "sent again");
    now += 10;
    const Reply stale = p.post(status(p, 12 + post, 0));
    EXPECT_EQ(stale.status, refused.status) << stale.text;
    EXPECT_EQ(stale.text, refused.body);
    EXPECT_EQ(other->findStatus(p.accountId)->reportedAt, reported);  // nothing of it was kept
  }
}

}  // namespace

namespace {

// A kept ticket is handed out for a packet only when it acts for the account the packet names;
// for any other account the database is read, as for a ticket never issued (so that a refusal
// under another account's live ticket takes the same time as one under a ticket never issued).
// Shown by a change the keeping process did not see: the read finds it, the kept copy does not.
TEST_P(TicketChange, AKeptTicketIsHandedOutOnlyForItsOwnAccount) {
  PacketDriver& a = player("a");
  PacketDriver& b = player("b");
  ASSERT_EQ(a.post(status(a, 10, 0)).status, 200);  // the ticket is kept now
  std::string error;
  auto other = openStorage(location, error);
  ASSERT_TRUE(other) << error;
  ASSERT_TRUE(other->putTicket({a.ticket, b.accountId, "moved", now + 100}));

  const auto kept = storage->findTicketFor(a.ticket, a.accountId);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->accountId, a.accountId);  // the kept copy, confirmed later in the unit of work
  const auto read = storage->findTicketFor(a.ticket, b.accountId);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->accountId, b.accountId);
  EXPECT_EQ(read->deviceKey, "moved");
}

}  // namespace
